#include "modules/Modules.h"

#include "modules/CropProduction.h"

namespace quillon {

void RegisterModuleClasses() {
    RegisterCropModuleClasses();
}

} // namespace quillon

#pragma once

namespace quillon {

// Registers the classes of every module kind with the element registry; calling it again does
// nothing more.
void RegisterModuleClasses();

} // namespace quillon

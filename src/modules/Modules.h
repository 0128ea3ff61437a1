#pragma once

namespace quillon {

// Registers the classes of every module kind and the row classes of the emission modules with
// their registries; calling it again does nothing more.
void RegisterModuleClasses();

} // namespace quillon

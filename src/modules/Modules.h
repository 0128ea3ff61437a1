#pragma once

namespace quillon {

// Registers the classes of every module kind and row class with the element registry; calling it
// again does nothing more.
void RegisterModuleClasses();

} // namespace quillon

#pragma once

namespace quillon {

// Registers every module class and row class of the emission modules, and how modules read the
// period of their month; calling it again does nothing more.
void RegisterModuleClasses();

} // namespace quillon

#pragma once

namespace quillon {

// Registers every module class and row class of the emission modules (called once at start).
void RegisterModuleClasses();

} // namespace quillon

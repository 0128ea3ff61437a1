#pragma once

#include <CLI/CLI.hpp>

#include <ostream>

namespace quillon::cli {

// Registers "defaults info [FILE]"; the command writes to out and reports faults on err.
void AddDefaultsCommands(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode);

} // namespace quillon::cli

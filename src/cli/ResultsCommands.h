#pragma once

#include <CLI/CLI.hpp>

#include <ostream>

namespace quillon::cli {

// Registers "results PROJECT...", "convert IN -o OUT" and "new OUT": the chain results of project
// files as a table or as JSON, the rewriting of a project file in the current format with its
// protection changed, and a new project drawn from the ready-made chains of the defaults.
void AddResultsCommands(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode);

} // namespace quillon::cli

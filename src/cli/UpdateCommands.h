#pragma once

#include <CLI/CLI.hpp>

#include <ostream>

namespace quillon::cli {

// Registers "check-updates": the two start-up checks (newer defaults, newer version) run once,
// reporting what the application would do; only --install-defaults changes anything.
void AddUpdateCommands(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode);

} // namespace quillon::cli

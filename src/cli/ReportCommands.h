#pragma once

#include <CLI/CLI.hpp>

#include <ostream>

namespace quillon::cli {

// The "report" command family, made on first use; each report adds its subcommand to it.
CLI::App& ReportFamily(CLI::App& app);

// Registers "report monthly --year CODE --month CODE [-o FILE] [--force] PROJECT...": writes the
// monthly CSV file of the month over the projects (the first one's scheme and company type rule),
// prints each project's status and the warning when information is missing. An existing file is
// replaced only with --force.
void AddMonthlyReportCommand(CLI::App& report, std::ostream& out, std::ostream& err, int& exitCode);

// Registers "import-csv PROJECT --year CODE --month CODE --csv FILE [-o OUT]": adds a fuel chain
// per line of the monthly CSV file to that month (which must exist), prints each failing line and
// saves the project (over itself unless OUT is given).
void AddImportCsvCommand(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode);

} // namespace quillon::cli

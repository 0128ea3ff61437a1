#pragma once

#include <CLI/CLI.hpp>

#include <ostream>

namespace quillon::cli {

// Registers "annual --year CODE [-o FILE.xls] [--tables] [--defaults FILE] PROJECT..." under the
// report command: the year overview of the projects, written as a spreadsheet workbook
// (to FILE, or beside the first project as "Year overview YEAR.xls" when neither -o nor
// --tables is given) and, with --tables, printed as text.
void AddAnnualReportCommand(CLI::App& report, std::ostream& out, std::ostream& err, int& exitCode);

} // namespace quillon::cli

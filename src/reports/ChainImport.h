#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TElemMonth;

// A line of a monthly CSV file that could not be imported: its zero-based line number in the
// file and the reason.
struct ChainImportError {
    int lineNumber = 0;
    std::string message;
};

// The text shown for a line that failed: "Error while reading CSV file at line ", the number, a
// line break and the reason.
std::string ChainImportErrorText(const ChainImportError& error);

// The row height of the diagram that imported chains are stacked by: the module picture height
// and one grid step.
inline constexpr int kImportRowHeight = 75 + 25;

// Turns every data line of a monthly CSV file (text in UTF-8) into a new fuel chain module of
// month, placed one row per file line below the month's modules, then re-applies the month's
// defaults. A line that fails adds nothing and is returned; the others are imported.
std::vector<ChainImportError> ImportChainsFromCSV(TElemMonth& month, std::string_view text);

} // namespace quillon

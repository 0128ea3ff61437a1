#pragma once

#include "reports/MonthlyCSV.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// One data line of a monthly CSV file: its zero-based line number in the file and the text of
// every column of the file's layout (other columns empty).
struct MonthlyCSVLine {
    int lineNumber = 0;
    MonthlyCSVRow values;
};

// A monthly CSV file as read: its layout, whether its first line was a header, and its data
// lines.
struct MonthlyCSVFile {
    Tflds layout;
    bool hasHeader = false;
    std::vector<MonthlyCSVLine> lines;
};

// A label made comparable: upper case, only the letters A to Z and the digits kept.
std::string NormaliseMonthlyCSVLabel(std::string_view label);

// The column a header field names, looked up in label set 2 then set 1; -1 when none.
int MonthlyCSVColumnOfLabel(std::string_view label);

// The layout named by a first line when every non-empty field of it is a label (and one is not
// empty); false when the line is data.
bool ParseMonthlyCSVHeader(std::string_view line, Tflds& layout);

// Splits a data line into the columns of layout: each field ends at the next comma (also inside
// quotes), a field that begins with a double quote is unquoted, and blanks and tabs at both ends
// go. Missing fields are empty; fields beyond the layout are ignored.
MonthlyCSVRow SplitMonthlyCSVLine(std::string_view line, const Tflds& layout);

// Reads the text of a file (UTF-8): lines are trimmed of blanks and tabs, empty lines skipped,
// the first line decides the layout (a header of labels, or the 11 columns of periods 0 and 1).
MonthlyCSVFile ReadMonthlyCSVText(std::string_view text);

} // namespace quillon

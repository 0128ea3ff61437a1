#include "reports/MonthlyCSVReader.h"

#include "util/Text.h"

#include <algorithm>

namespace quillon {
namespace {

std::string TrimBlanks(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The next field of rest (up to the comma, which goes with it), unquoted and trimmed.
std::string TakeField(std::string_view& rest) {
    size_t comma = rest.find(',');
    std::string_view field = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    std::string_view trimmedStart =
        field.substr(std::min(field.find_first_not_of(" \t"), field.size()));
    if (!trimmedStart.empty() && trimmedStart.front() == '"') {
        std::string text;
        size_t i = 1;
        while (i < trimmedStart.size()) {
            char c = trimmedStart[i];
            if (c == '"') {
                if (i + 1 < trimmedStart.size() && trimmedStart[i + 1] == '"') {
                    text += '"';
                    i += 2;
                    continue;
                }
                break;
            }
            text += c;
            ++i;
        }
        return TrimBlanks(text);
    }
    return TrimBlanks(field);
}

std::vector<std::string> AllFields(std::string_view line) {
    std::vector<std::string> fields;
    std::string_view rest = line;
    do
        fields.push_back(TakeField(rest));
    while (!rest.empty());
    return fields;
}

} // namespace

std::string NormaliseMonthlyCSVLabel(std::string_view label) {
    std::string text;
    for (char c : UpperCase(label))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            text += c;
    return text;
}

int MonthlyCSVColumnOfLabel(std::string_view label) {
    std::string wanted = NormaliseMonthlyCSVLabel(label);
    if (wanted.empty())
        return -1;
    for (int set : {2, 1})
        for (int f = 0; f < kMonthlyCSVFieldCount; ++f)
            if (NormaliseMonthlyCSVLabel(MonthlyCSVLabel(TMonthlyCSVField(f), set)) == wanted)
                return f;
    return -1;
}

bool ParseMonthlyCSVHeader(std::string_view line, Tflds& layout) {
    Tflds found;
    for (const std::string& field : AllFields(line)) {
        if (field.empty())
            continue;
        int column = MonthlyCSVColumnOfLabel(field);
        if (column < 0)
            return false;
        found.push_back(TMonthlyCSVField(column));
    }
    if (found.empty())
        return false;
    layout = std::move(found);
    return true;
}

MonthlyCSVRow SplitMonthlyCSVLine(std::string_view line, const Tflds& layout) {
    MonthlyCSVRow row;
    std::string_view rest = line;
    for (TMonthlyCSVField field : layout) {
        if (rest.empty())
            break;
        row[field] = TakeField(rest);
    }
    return row;
}

MonthlyCSVFile ReadMonthlyCSVText(std::string_view text) {
    MonthlyCSVFile file;
    std::vector<std::string> lines = SplitLines(text);
    bool first = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = TrimBlanks(lines[i]);
        if (line.empty())
            continue;
        if (first) {
            first = false;
            file.hasHeader = ParseMonthlyCSVHeader(line, file.layout);
            if (file.hasHeader)
                continue;
            file.layout = MonthlyCSVLayout(0);
        }
        file.lines.push_back({static_cast<int>(i), SplitMonthlyCSVLine(line, file.layout)});
    }
    return file;
}

} // namespace quillon

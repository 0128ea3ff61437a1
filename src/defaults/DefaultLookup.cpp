#include "defaults/Defaults.h"
#include "defaults/Escapes.h"
#include "util/InPlaceBuffer.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <unordered_map>

namespace quillon {
namespace {

// The broken bar (code 166) that separates the cells of a details text.
constexpr std::string_view kBrokenBar = "\xC2\xA6";

// Splits at every separator into views of text (no trimming; "" gives one empty part).
std::vector<std::string_view> SplitView(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Unescapes only when the text holds an escape, which most values do not.
std::string Unescaped(std::string_view text) {
    if (text.find('\\') == std::string_view::npos)
        return std::string(text);
    return UnescapeDefaults(text);
}

int IntOr(std::string_view text, int fallback) {
    long long v;
    if (!TryParseInt(text, v) || v < INT32_MIN || v > INT32_MAX)
        return fallback;
    return static_cast<int>(v);
}

std::string_view KeyOf(std::string_view line) {
    return line.substr(0, line.find('='));
}

std::string_view ValueOf(std::string_view line) {
    auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

// A cell of a module default: value | magnitude | reference | detail.
DefaultText SplitCell(std::string_view cell) {
    DefaultText out;
    auto bar1 = cell.find('|');
    out.value = Unescaped(cell.substr(0, bar1));
    out.reference = "-1";
    if (bar1 == std::string_view::npos)
        return out;
    std::string_view rest = cell.substr(bar1 + 1);
    auto bar2 = rest.find('|');
    out.magnitude = std::string(rest.substr(0, bar2));
    if (bar2 == std::string_view::npos)
        return out;
    rest = rest.substr(bar2 + 1);
    auto bar3 = rest.find('|');
    int reference = IntOr(rest.substr(0, bar3), -1);
    out.reference = std::to_string(reference);
    if (bar3 != std::string_view::npos)
        out.detail = Unescaped(rest.substr(bar3 + 1));
    return out;
}

// True when a key alternative of a module default matches the key tokens: token by token, "*"
// on either side matches, else the texts must be equal; a shorter alternative matches the rest.
bool AlternativeMatches(std::string_view alternative, std::span<const std::string_view> key) {
    std::size_t start = 0;
    for (std::string_view token : key) {
        if (start > alternative.size())
            return true;
        std::size_t at = alternative.find(',', start);
        std::string_view mine = alternative.substr(
            start, at == std::string_view::npos ? std::string_view::npos : at - start);
        start = at == std::string_view::npos ? alternative.size() + 1 : at + 1;
        if (mine != "*" && token != "*" && mine != token)
            return false;
    }
    return true;
}

// Calls visit with each part of text between separators (no trimming; "" gives one empty part)
// until it returns true; true when one did.
template <typename Visit> bool AnyPart(std::string_view text, char separator, Visit visit) {
    for (std::size_t start = 0;;) {
        std::size_t at = text.find(separator, start);
        if (visit(text.substr(start, at == std::string_view::npos ? at : at - start)))
            return true;
        if (at == std::string_view::npos)
            return false;
        start = at + 1;
    }
}

// The part of text at index between separators; false when there are fewer parts.
bool PartAt(std::string_view text, char separator, std::size_t index, std::string_view& part) {
    std::size_t n = 0;
    return AnyPart(text, separator, [&](std::string_view p) {
        if (n++ != index)
            return false;
        part = p;
        return true;
    });
}

// The tokens of TDefProperty::FilterKey, written into buffers instead of one text.
class FilterKeyTokens {
public:
    explicit FilterKeyTokens(const FilterRows& rows) {
        Add(rows[0]);
        Add(rows[1]);
        Add(rows[2]);
        if (rows[3] >= 0 || rows[4] >= 0)
            Add(rows[3]);
        if (rows[4] >= 0)
            Add(rows[4]);
    }
    std::span<const std::string_view> Tokens() const { return {m_tokens.data(), m_count}; }

private:
    void Add(int row) {
        if (row < 0) {
            m_tokens[m_count++] = "*";
            return;
        }
        char* first = m_buffers[m_count].data();
        auto end = std::to_chars(first, first + m_buffers[m_count].size(), row).ptr;
        m_tokens[m_count++] = std::string_view(first, static_cast<std::size_t>(end - first));
    }

    std::array<std::array<char, 12>, 5> m_buffers{};
    std::array<std::string_view, 5> m_tokens{};
    std::size_t m_count = 0;
};

} // namespace

// ---- Value tables

std::string_view TDefLookup::LineKey(std::string_view line) {
    return KeyOf(line);
}

LookupLineValue TDefLookup::LineValue(std::string_view line) {
    LookupLineValue out;
    std::string_view value = ValueOf(line);
    auto bar1 = value.find('|');
    out.value = Unescaped(value.substr(0, bar1));
    if (bar1 == std::string_view::npos)
        return out;
    std::string_view rest = value.substr(bar1 + 1);
    auto bar2 = rest.find('|');
    out.reference = IntOr(rest.substr(0, bar2), -1);
    if (bar2 != std::string_view::npos)
        out.detail = Unescaped(rest.substr(bar2 + 1));
    return out;
}

const std::string& TDefLookup::LookupText(TDefMaps& maps, const std::vector<std::string>& names,
                                          const std::vector<std::string>& guids) const {
    static const std::string none;
    const std::size_t n = FilterLists.size();
    if (n == 0 || names.size() != n || guids.size() != n)
        return none;
    // The rows of the keys, in place for the few code lists a table is keyed by.
    InPlaceBuffer<int, 8> rows(n);
    int* k = rows.data();
    std::fill(k, k + n, -2);
    for (std::size_t i = 0; i < n; ++i) {
        auto it = std::find_if(FilterLists.begin(), FilterLists.end(),
                               [&](const std::string& f) { return SameText(f, names[i]); });
        if (it == FilterLists.end())
            return none;
        auto p = static_cast<std::size_t>(it - FilterLists.begin());
        if (k[p] != -2)
            return none;
        k[p] = maps.RowOfGuidIn(names[i], guids[i]);
    }
    std::string key = ";";
    for (std::size_t i = 0; i < n; ++i) {
        if (k[i] < 0)
            return none;
        if (i > 0)
            key += ',';
        key += std::to_string(k[i]);
    }
    key += ';';
    // Every module of every chain asks the same few keys: remember the answers.
    if (m_foundStamp != Lines.Stamp()) {
        m_found.clear();
        m_foundStamp = Lines.Stamp();
    }
    auto known = m_found.find(key);
    if (known != m_found.end())
        return known->second;
    std::string value;
    std::string framed;
    for (std::string_view line : Lines) {
        framed.assign(";");
        framed += KeyOf(line);
        framed += ';';
        if (framed.find(key) != std::string::npos) {
            value = LineValue(line).value;
            break;
        }
    }
    return m_found.emplace(std::move(key), std::move(value)).first->second;
}

bool TDefLookup::LookupFloat(TDefMaps& maps, const std::vector<std::string>& names,
                             const std::vector<std::string>& guids, long double& number) const {
    const std::string& text = LookupText(maps, names, guids);
    auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return false;
    std::string_view trimmed(text);
    trimmed = trimmed.substr(b, text.find_last_not_of(" \t") - b + 1);
    return TryParseFloat(trimmed, number);
}

void TDefLookup::BuildIndex(TDefMaps& maps, std::string_view valueMapIdent,
                            const std::vector<std::string>& names) {
    Index.clear();
    TDefMap* valueList = valueMapIdent.empty() ? nullptr : maps.FindOrAddMap(valueMapIdent);
    const std::size_t n = FilterLists.size();
    if (n == 0 || names.size() != n)
        return;
    std::vector<std::size_t> pos(n);
    for (std::size_t j = 0; j < n; ++j) {
        auto it = std::find_if(names.begin(), names.end(),
                               [&](const std::string& s) { return SameText(s, FilterLists[j]); });
        if (it == names.end())
            return;
        pos[j] = static_cast<std::size_t>(it - names.begin());
    }
    // The first row of each item text of the value list, found once instead of once per line.
    std::unordered_map<std::string, int> rowOfItem;
    if (valueList)
        for (int r = valueList->Count() - 1; r >= 0; --r)
            rowOfItem[UpperCase(valueList->Cell(r, 0))] = r;

    for (std::size_t i = 0; i < Lines.size(); ++i) {
        std::string_view line = Lines[i];
        int v = static_cast<int>(i);
        if (valueList) {
            std::string item = Trim(LineValue(line).value);
            auto it = item.empty() ? rowOfItem.end() : rowOfItem.find(UpperCase(item));
            v = it == rowOfItem.end() ? -1 : it->second;
        }
        if (v < 0)
            continue;
        for (std::string_view alternative : SplitView(KeyOf(line), ';')) {
            std::vector<int> row(n + 1, -1);
            row[0] = v;
            auto tokens = SplitView(alternative, ',');
            for (std::size_t j = 0; j < n; ++j)
                if (j < tokens.size())
                    row[pos[j] + 1] = IntOr(tokens[j], -1);
            Index.push_back(std::move(row));
        }
    }
}

bool TDefLookup::RowMatches(int indexRow, const std::vector<int>& values) const {
    if (indexRow < 0 || static_cast<std::size_t>(indexRow) >= Index.size())
        return false;
    const std::vector<int>& row = Index[static_cast<std::size_t>(indexRow)];
    if (row.size() != values.size() + 1)
        return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != -1 && row[i + 1] != -1 && row[i + 1] != values[i])
            return false;
    return true;
}

void TDefLookup::EnsureIndex(TDefMaps& maps, std::string_view valueMapIdent,
                             const std::vector<std::string>& names) {
    if (Index.empty())
        BuildIndex(maps, valueMapIdent, names);
}

std::vector<int> TDefLookup::DistinctValues(TDefMaps& maps, std::string_view valueMapIdent,
                                            const std::vector<int>& values,
                                            const std::vector<std::string>& names) {
    EnsureIndex(maps, valueMapIdent, names);
    std::vector<int> out;
    for (std::size_t r = 0; r < Index.size(); ++r) {
        if (!RowMatches(static_cast<int>(r), values))
            continue;
        int v = Index[r][0];
        if (std::find(out.begin(), out.end(), v) == out.end())
            out.push_back(v);
    }
    return out;
}

int TDefLookup::IndexRowOfValue(TDefMaps& maps, std::string_view valueMapIdent, int value,
                                const std::vector<int>& values,
                                const std::vector<std::string>& names) {
    EnsureIndex(maps, valueMapIdent, names);
    for (std::size_t r = 0; r < Index.size(); ++r)
        if (Index[r][0] == value && RowMatches(static_cast<int>(r), values))
            return static_cast<int>(r);
    return -1;
}

int TDefLookup::FirstMatch(TDefMaps& maps, std::string_view valueMapIdent,
                           const std::vector<int>& values, const std::vector<std::string>& names,
                           int& value) {
    EnsureIndex(maps, valueMapIdent, names);
    value = -1;
    for (std::size_t r = 0; r < Index.size(); ++r)
        if (RowMatches(static_cast<int>(r), values)) {
            value = Index[r][0];
            return static_cast<int>(r);
        }
    return -1;
}

// ---- Module defaults

std::string TDefProperty::FilterKey(const FilterRows& rows) {
    std::string key;
    // The tokens lie in this object: it must outlive the loop over them.
    const FilterKeyTokens tokens(rows);
    for (std::string_view token : tokens.Tokens()) {
        if (!key.empty())
            key += ',';
        key += token;
    }
    return key;
}

std::string TDefProperty::LineKey(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= Lines.size())
        return {};
    return std::string(KeyOf(Lines[static_cast<std::size_t>(i)]));
}

DefaultText SplitDefaultCell(std::string_view cell) {
    return SplitCell(cell);
}

DefaultText TDefProperty::LineValue(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= Lines.size())
        return {};
    std::string_view value = ValueOf(Lines[static_cast<std::size_t>(i)]);
    if (HasColumns)
        return {std::string(value), {}, {}, {}};
    return SplitCell(value.substr(0, value.find(';')));
}

std::size_t TDefProperty::FoundKeyHash::operator()(const FoundKey& k) const {
    // Every look-up hashes its key: the five rows are mixed as two words and a half instead of
    // one by one.
    static_assert(sizeof(k.rows) == 5 * sizeof(std::uint32_t));
    std::uint64_t a, b;
    std::uint32_t c;
    std::memcpy(&a, k.rows.data(), sizeof a);
    std::memcpy(&b, k.rows.data() + 2, sizeof b);
    std::memcpy(&c, k.rows.data() + 4, sizeof c);
    std::uint64_t last =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.valueRow)) << 32 | c) ^
        static_cast<std::uint64_t>(k.column) << 48;
    std::uint64_t h =
        a * 0x9E3779B97F4A7C15ull ^ b * 0xC2B2AE3D27D4EB4Full ^ last * 0x165667B19E3779F9ull;
    return static_cast<std::size_t>(h ^ h >> 29);
}

FoundDefault::FoundDefault(DefaultText texts) : DefaultText(std::move(texts)) {
    referenceIndex = static_cast<int>(ParseIntOr(reference, -1));
    valueIsRow = TryParseInt(TrimmedView(value), valueRow);
    valueIsNumber = TryParseFloat(value, number);
}

DefaultText TDefProperty::LookupDefault(std::string_view columnName, const FilterRows& rows,
                                        int valueRow) const {
    return FindDefault(columnName, rows, valueRow);
}

const FoundDefault& TDefProperty::FindDefault(std::string_view columnName, const FilterRows& rows,
                                              int valueRow) const {
    // One per thread: its slot for shared texts is written by the properties that apply it.
    thread_local const FoundDefault kNone;
    if (m_foundEpoch == 0 || m_foundStamp != Lines.Stamp() || m_foundHasColumns != HasColumns ||
        m_foundColumns != Columns.Stamp()) {
        m_found.clear();
        m_columnOfName.clear();
        m_foundStamp = Lines.Stamp();
        m_foundHasColumns = HasColumns;
        m_foundColumns = Columns.Stamp();
        // Never 0 and never given twice, in whichever thread.
        static std::atomic<std::uint64_t> lastEpoch{0};
        m_foundEpoch = ++lastEpoch;
    }
    std::size_t d = 0;
    if (valueRow >= 0) {
        if (!columnName.empty() && HasColumns) {
            int column = ColumnPosition(columnName);
            if (column < 0)
                return kNone;
            d = static_cast<std::size_t>(column);
        } else if (columnName.empty() && HasColumns) {
            return kNone;
        }
    }
    FoundKey key{rows, valueRow < 0 ? -1 : valueRow, valueRow < 0 ? 0 : d};
    auto known = m_found.find(key);
    if (known == m_found.end())
        known =
            m_found.emplace(key, FoundDefault(FindUncached(key.column, rows, key.valueRow))).first;
    return known->second;
}

int TDefProperty::ColumnPosition(std::string_view name) const {
    for (const auto& [asked, column] : m_columnOfName)
        if (asked == name)
            return column;
    auto it = std::find_if(Columns.begin(), Columns.end(),
                           [&](const std::string& c) { return SameText(c, name); });
    int column = it == Columns.end() ? -1 : static_cast<int>(it - Columns.begin());
    constexpr std::size_t kMostNames = 32;
    if (m_columnOfName.size() < kMostNames)
        m_columnOfName.emplace_back(std::string(name), column);
    return column;
}

DefaultText TDefProperty::FindUncached(std::size_t d, const FilterRows& rows, int valueRow) const {
    const FilterKeyTokens key(rows);
    std::string_view found;
    bool matched = false;
    for (std::string_view line : Lines) {
        matched = AnyPart(KeyOf(line), ';', [&](std::string_view alternative) {
            return AlternativeMatches(alternative, key.Tokens());
        });
        if (matched) {
            found = ValueOf(line);
            break;
        }
    }
    if (!matched)
        return {};

    if (valueRow >= 0) {
        std::string_view cellRow;
        if (!PartAt(found, ';', static_cast<std::size_t>(valueRow), cellRow))
            return {};
        if (!HasColumns)
            return SplitCell(cellRow);
        std::string_view cell;
        if (!PartAt(cellRow, ',', d, cell))
            return {};
        return SplitCell(cell);
    }

    std::vector<std::string_view> valueRows = SplitView(found, ';');
    DefaultText table;
    table.value = Join(Columns, ",") + "|";
    for (std::size_t r = 0; r < valueRows.size(); ++r) {
        if (r > 0) {
            table.value += ';';
            table.magnitude += ';';
            table.reference += ';';
            table.detail += '|';
        }
        std::vector<std::string_view> cells = SplitView(valueRows[r], ',');
        for (std::size_t c = 0; c < cells.size(); ++c) {
            DefaultText cell = SplitCell(cells[c]);
            if (c > 0) {
                table.value += ',';
                table.magnitude += ',';
                table.reference += ',';
                table.detail += kBrokenBar;
            }
            table.value += cell.value;
            table.magnitude += cell.magnitude;
            table.reference += cell.reference;
            table.detail += cell.detail;
        }
    }
    return table;
}

// ---- Versions

TDefValues* TDefVersion::FindModuleValues(std::string_view moduleName, int occurrence) {
    TDefModule* module = Modules().FindOrAddModule(moduleName);
    int n = occurrence > 0 && module->Count() >= occurrence ? occurrence : 1;
    return module->ValuesByNumber(n, false);
}

int TDefVersion::ModuleValuesCount(std::string_view moduleName) {
    return Modules().FindOrAddModule(moduleName)->Count();
}

bool TDefVersion::ResolveFilterRows(const TFilterGUID& filter, FilterRows& rows) {
    rows.fill(-1);
    const std::string* guids[5] = {&filter.Country, &filter.FuelTypeProduced, &filter.FeedstockType,
                                   &filter.ConvProduct, &filter.ProcessType};
    static const char* const kLists[5] = {"Country", "FuelTypeProduced", "FeedstockType",
                                          "convproduct", "processType"};
    // Every module of every chain asks this: the code lists are found by name once for the
    // version's code lists as they stand (found lazily, as a missing one is added when asked).
    if (m_filterListsStamp != Maps().ChildrenStamp()) {
        m_filterLists.fill(nullptr);
        m_filterListsStamp = Maps().ChildrenStamp();
    }
    for (std::size_t i = 0; i < 5; ++i) {
        if (guids[i]->empty())
            continue;
        if (!m_filterLists[i]) {
            m_filterLists[i] = Maps().FindOrAddMap(kLists[i]);
            // Adding a missing list changes the stamp; the lists found so far stay those of
            // their names.
            m_filterListsStamp = Maps().ChildrenStamp();
        }
        int row = m_filterLists[i]->RowOfGuid(*guids[i]);
        if (row < 0)
            return false;
        rows[i] = row;
    }
    return true;
}

} // namespace quillon

#include "defaults/Defaults.h"
#include "util/Text.h"

#include <algorithm>

namespace quillon {
namespace {

// The base letter of a Latin-1 letter (code points 0xC0 to 0xFF), upper case; 0 for the signs.
const char* LatinBase(char32_t cp) {
    static const char* const kBase[64] = {
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
        "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS",
        "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
        "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "Y"};
    return kBase[cp - 0xC0];
}

// A key that orders texts as a reader expects them in a list: letters without regard to case
// and with accented letters beside their base letters.
std::string SortKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            ++i;
            continue;
        }
        // Two-byte sequences of the Latin-1 letters; everything else is kept as it stands.
        if ((c == 0xC3) && i + 1 < text.size()) {
            char32_t cp = 0xC0 + (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            const char* base = LatinBase(cp);
            if (*base) {
                key += base;
                i += 2;
                continue;
            }
        }
        key += static_cast<char>(c);
        ++i;
    }
    return key;
}

// The order of a choice list's entries before the special ones are moved: by sort key, then by
// text without regard to case (equal entries keep their row order).
bool SortsBefore(const std::string& keyA, std::string_view textA, const std::string& keyB,
                 std::string_view textB) {
    if (int c = keyA.compare(keyB))
        return c < 0;
    return CompareText(textA, textB) < 0;
}

// Puts entries in the order of a choice list: sorted, the "unknown" entry first, "Other" last.
void OrderChoiceList(std::vector<MapItem>& items) {
    std::vector<std::pair<std::string, MapItem>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items)
        keyed.emplace_back(SortKey(item.text), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return SortsBefore(a.first, a.second.text, b.first, b.second.text);
    });
    items.clear();
    for (auto& k : keyed)
        items.push_back(std::move(k.second));

    auto other = std::find_if(items.begin(), items.end(),
                              [](const MapItem& i) { return SameText(i.text, "Other"); });
    if (other != items.end() && other + 1 != items.end())
        std::rotate(other, other + 1, items.end());

    for (const char* unknown : {"-", "Unknown", "U/K"}) {
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const MapItem& i) { return SameText(i.text, unknown); });
        if (it == items.end())
            continue;
        std::rotate(items.begin(), it, it + 1);
        break;
    }
}

} // namespace

int TDefMap::DefaultChoiceRow(int column, const MapItemAccept& accept) const {
    ForgetIfChanged();
    if (!accept) {
        auto known = m_defaultChoiceRow.find(column);
        if (known != m_defaultChoiceRow.end())
            return known->second;
    }
    // Modules ask for this for every list without a default, so the first entry is found in one
    // pass instead of sorting the whole list: the first "-", else "Unknown", else "U/K" entry in
    // row order (equal texts sort by row), else the smallest entry unless it is an "Other" that
    // the list moves to its end.
    constexpr const char* kUnknowns[3] = {"-", "Unknown", "U/K"};
    int unknownRow[3] = {-1, -1, -1};
    struct Entry {
        int row = -1;
        std::string key;
        std::string text;
    };
    Entry first, second;
    int count = 0;
    auto before = [](const Entry& a, const Entry& b) {
        return b.row < 0 || SortsBefore(a.key, a.text, b.key, b.text);
    };
    for (int row = 0; row < Count(); ++row) {
        std::string text = Cell(row, column);
        if (accept && !accept(*this, row, text))
            continue;
        ++count;
        for (int u = 0; u < 3; ++u)
            if (unknownRow[u] < 0 && SameText(text, kUnknowns[u]))
                unknownRow[u] = row;
        Entry entry{row, SortKey(text), std::move(text)};
        if (before(entry, first)) {
            second = std::move(first);
            first = std::move(entry);
        } else if (before(entry, second)) {
            second = std::move(entry);
        }
    }
    int row = -1;
    for (int u : unknownRow)
        if (row < 0)
            row = u;
    if (row < 0 && count > 0)
        row = count > 1 && SameText(first.text, "Other") ? second.row : first.row;
    if (!accept)
        m_defaultChoiceRow[column] = row;
    return row;
}

int TDefMaps::RowOfGuidIn(std::string_view mapIdent, std::string_view guid) {
    return FindOrAddMap(mapIdent)->RowOfGuid(guid);
}

int TDefVersion::FillMapItems(std::string_view mapIdent, int column, const MapItemAccept& accept,
                              std::vector<MapItem>& list) {
    const TDefMap& map = *Maps().FindOrAddMap(mapIdent);
    list.clear();
    for (int row = 0; row < map.Count(); ++row) {
        std::string text = map.Cell(row, column);
        if (!accept || accept(map, row, text))
            list.push_back({std::move(text), row});
    }
    OrderChoiceList(list);
    return static_cast<int>(list.size());
}

int TDefVersion::FillMapItemsOfRows(std::string_view mapIdent, int column,
                                    const std::vector<int>& rows, std::vector<MapItem>& list) {
    const TDefMap& map = *Maps().FindOrAddMap(mapIdent);
    list.clear();
    for (int row : rows)
        if (row >= 0 && row < map.Count())
            list.push_back({map.Cell(row, column), row});
    OrderChoiceList(list);
    return static_cast<int>(list.size());
}

std::string TDefVersion::DefaultMapItemGuid(std::string_view mapIdent, int column,
                                            const MapItemAccept& accept) {
    return MapRowGuid(mapIdent, Maps().FindOrAddMap(mapIdent)->DefaultChoiceRow(column, accept));
}

std::string TDefVersion::MapRowGuid(std::string_view mapIdent, int row) {
    if (row < 0)
        return {};
    return Maps().FindOrAddMap(mapIdent)->Cell(row, -1);
}

int TDefVersion::MapRowOfGuid(std::string_view mapIdent, std::string_view guid) {
    if (guid.empty())
        return -1;
    return Maps().RowOfGuidIn(mapIdent, guid);
}

std::string TDefVersion::MapCellByGuid(std::string_view mapIdent, std::string_view guid,
                                       int column) {
    int row = MapRowOfGuid(mapIdent, guid);
    if (row < 0)
        return {};
    return Maps().FindOrAddMap(mapIdent)->Cell(row, column);
}

} // namespace quillon

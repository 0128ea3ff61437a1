#include "model/properties/TVYRList.h"

#include "defaults/Defaults.h"
#include "util/Error.h"
#include "util/Text.h"

#include <mutex>
#include <typeinfo>
#include <unordered_map>

namespace quillon {

TDefMap* TVYRList::CodeList() const {
    TDefVersion* version = Owner() ? Owner()->GetDefaultsVersion() : nullptr;
    return version ? &CodeListIn(*version) : nullptr;
}

namespace {

// Every list of a class names the same code list, so the class holds the one it last found
// while the version's code lists stay the same, instead of each list holding it or finding it by
// name each time. A version freed and another made in its place has code lists of another stamp.
// The classes are few: each thread keeps them in a table of plain records, placed by the address
// of the class's type information and, on a clash, in the next free places; the first two places
// are looked at without a call. A class that finds the table full finds its code list by name
// each time.
struct FoundCodeList {
    const std::type_info* type;
    const TDefVersion* version;
    std::uint64_t stamp;
    TDefMap* map;
};

constexpr std::size_t kFoundPlaces = 256;
thread_local FoundCodeList foundCodeLists[kFoundPlaces];

std::size_t FirstPlaceOf(const std::type_info* type) {
    return static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 56);
}

bool Holds(const FoundCodeList& found, const std::type_info* type, TDefVersion& version) {
    return found.type == type && found.version == &version &&
           found.stamp == version.Maps().ChildrenStamp();
}

} // namespace

TDefMap& TVYRList::CodeListIn(TDefVersion& version) const {
    static_assert(kFoundPlaces == 256, "FirstPlaceOf keeps eight bits");
    const std::type_info* type = &typeid(*this);
    std::size_t place = FirstPlaceOf(type);
    if (const FoundCodeList& found = foundCodeLists[place]; Holds(found, type, version)) [[likely]]
        return *found.map;
    if (const FoundCodeList& next = foundCodeLists[(place + 1) % kFoundPlaces];
        Holds(next, type, version))
        return *next.map;
    return FindCodeListIn(version);
}

TDefMap& TVYRList::FindCodeListIn(TDefVersion& version) const {
    const std::type_info* type = &typeid(*this);
    std::size_t place = FirstPlaceOf(type);
    for (std::size_t tried = 0; tried < kFoundPlaces; ++tried, place = (place + 1) % kFoundPlaces) {
        FoundCodeList& found = foundCodeLists[place];
        if (found.type && found.type != type)
            continue;
        if (found.type != type || found.version != &version ||
            found.stamp != version.Maps().ChildrenStamp()) {
            found.map = version.Maps().FindOrAddMap(GetMapIdent());
            found.type = type;
            found.version = &version;
            // Read after the look-up, which may have added the code list.
            found.stamp = version.Maps().ChildrenStamp();
        }
        return *found.map;
    }
    return *version.Maps().FindOrAddMap(GetMapIdent());
}

std::string TVYRList::GetDefaultValueAsString(const NumberFormat&) const {
    std::string guid = CurrentDefault();
    TDefMap* map = guid.empty() ? nullptr : CodeList();
    return map ? map->Cell(map->RowOfGuid(guid), 0) : std::string();
}

void TVYRList::ApplyDefaultValue(std::string_view text, std::string_view magnitude, bool force,
                                 int referenceIndex, std::string_view detail) {
    if (!IsDefault() && !force)
        return;
    // A forced default replaces the actual value, as it does for every other type.
    MakeDefault();
    SetDefaultSource(magnitude, detail, referenceIndex);
    long long row;
    TDefMap* map = CodeList();
    std::string_view guid;
    if (map && TryParseInt(text, row) && row >= 0 && row < map->Count())
        guid = map->Cell(static_cast<int>(row), -1);
    // Stored once, the GUID or nothing, and told by the text stored.
    StoreDefault(guid);
    SetHasDefault(!guid.empty());
    NotifyDependants();
}

std::string TVYRList::GetDisplayText(bool, const NumberFormat&) const {
    return IsNoneValue() ? "-" : ValueText();
}

int TVYRList::FillItems(ChoiceList& list, const ItemFilter& filter) const {
    list.clear();
    TDefVersion* version = Owner() ? Owner()->GetDefaultsVersion() : nullptr;
    if (!version)
        return 0;
    return Owner()->FillCodeList(*version, GetMapIdent(), filter ? filter : GetItemFilter(), list);
}

namespace {

// The item filters of the few lists that have one of their own (the fuel chain's fuel type and
// region), held apart so that every other list keeps no room for one; a list knows whether it
// has one, so the others never look. Never freed: a list may be destroyed after static
// destruction has begun.
struct OwnFilters {
    std::mutex mutex;
    std::unordered_map<const TVYRList*, ItemFilter> byList;
};

OwnFilters& Filters() {
    static OwnFilters* filters = new OwnFilters;
    return *filters;
}

} // namespace

// The flag of an own filter lives in the room after the remembered row, so a list stays within
// its block of the allocator.
static_assert(sizeof(void*) != 8 || sizeof(TVYRList) <= 88);

TVYRList::~TVYRList() {
    if (!m_hasOwnFilter)
        return;
    OwnFilters& filters = Filters();
    std::lock_guard lock(filters.mutex);
    filters.byList.erase(this);
}

void TVYRList::SetItemFilter(ItemFilter filter) {
    OwnFilters& filters = Filters();
    std::lock_guard lock(filters.mutex);
    m_hasOwnFilter = static_cast<bool>(filter);
    if (m_hasOwnFilter)
        filters.byList[this] = std::move(filter);
    else
        filters.byList.erase(this);
}

const ItemFilter& TVYRList::GetItemFilter() const {
    static const ItemFilter none;
    if (!m_hasOwnFilter)
        return none;
    OwnFilters& filters = Filters();
    std::lock_guard lock(filters.mutex);
    auto at = filters.byList.find(this);
    return at == filters.byList.end() ? none : at->second;
}

void TVYRList::SelectFirstItem() {
    ChoiceList list;
    if (FillItems(list) > 0)
        SetValueByRow(list.front().object);
}

void TVYRList::SetValueByRow(int row) {
    TDefMap* map = CodeList();
    if (map)
        SetText(row < 0 ? std::string() : map->Cell(row, -1));
}

void TVYRList::SelectItemByText(std::string_view text) {
    TDefMap* map = CodeList();
    if (!map)
        throw Error(Ident() + ": no defaults version to choose an item from");
    std::string wanted = Trim(text);
    if (!wanted.empty() && map->RowOfGuid(wanted) >= 0) {
        SetValueAsString(map->Cell(map->RowOfGuid(wanted), -1), {});
        return;
    }
    ChoiceList items;
    FillItems(items);
    for (const ChoiceItem& item : items)
        if (SameText(Trim(item.text), wanted)) {
            SetValueAsString(map->Cell(item.object, -1), {});
            return;
        }
    std::vector<std::string> names;
    for (const ChoiceItem& item : items)
        names.push_back("\"" + item.text + "\"");
    throw Error(Ident() + ": \"" + std::string(text) + "\" is not an item of the list" +
                (names.empty() ? std::string(", which offers none here")
                               : "; the items are " + Join(names, ", ")));
}

int TVYRList::RowOfValue() const {
    return RowOfValueIn(CodeList());
}

int TVYRList::RowOfValueIn(const TDefMap* map) const {
    // Read where it is held when it can be, since this is asked for many times per calculation.
    std::string computed;
    std::string_view guid = TextView(computed);
    if (!map || guid.empty())
        return -1;
    // Remembered for the lines of the code list and the value, so a changed value or code list
    // is looked up again. A stored default is held as a shared copy: when it is the very copy
    // remembered, the texts are equal without comparing them.
    if (m_rowStamp == map->Rows.Stamp() && guid.data() == m_rowGuid.Str().data() &&
        guid.size() == m_rowGuid.Str().size())
        return m_row;
    if (m_rowGuid.Empty() || m_rowStamp != map->Rows.Stamp() || m_rowGuid.Str() != guid) {
        m_row = map->RowOfGuid(guid);
        m_rowStamp = map->Rows.Stamp();
        m_rowGuid = guid;
    }
    return m_row;
}

const std::string& TVYRList::ValueText() const {
    static const std::string none;
    TDefMap* map = CodeList();
    return map ? map->Cell(RowOfValueIn(map), 0) : none;
}

bool TVYRList::IsNoneValue() const {
    const std::string& text = ValueText();
    return SameText(text, "-") || SameText(text, "Unknown") || SameText(text, "U/K");
}

const std::string& TVYRList::ValidValue() const {
    // The value as the remembered row holds it: the shared copy of the very text looked up.
    return RowOfValue() < 0 ? SharedText::kEmpty : m_rowGuid.Str();
}

const std::string& TVYRList::ColumnOfValue(std::string_view column) const {
    static const std::string none;
    TDefMap* map = CodeList();
    int row = RowOfValueIn(map);
    // Cell is empty for an unknown column.
    return row >= 0 ? map->Cell(row, map->ColumnIndex(column)) : none;
}

long double TVYRList::NumberOfValue(std::string_view column) const {
    TDefMap* map = CodeList();
    int row = RowOfValueIn(map);
    return row >= 0 ? map->NumberCell(row, map->ColumnIndex(column)) : 0;
}

int TVYRList::RowWhere(std::string_view column, std::string_view text) const {
    TDefMap* map = CodeList();
    if (!map)
        return -1;
    int row = map->RowWhereColumnEquals(column, text);
    if (row < 0 && text == "-")
        row = map->RowWhereColumnEquals(column, "U/K");
    return row;
}

} // namespace quillon

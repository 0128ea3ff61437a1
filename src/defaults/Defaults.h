#pragma once

#include "defaults/BaseElem.h"
#include "defaults/DefChains.h"
#include "util/DateTime.h"
#include "util/RecentFinds.h"
#include "util/Text.h"
#include "util/TextLines.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillon {

class TDefMap;
class TDefMaps;
class TDefVersion;

// The keys (GUID column values) of a module's chain context; empty means not given.
struct TFilterGUID {
    std::string Country;
    std::string FuelTypeProduced;
    std::string FeedstockType;
    std::string ConvProduct;
    std::string ProcessType;
};

// The row numbers of a chain filter in the code lists "Country", "FuelTypeProduced",
// "FeedstockType", "convproduct" and "processType", in this order; -1 means not given.
using FilterRows = std::array<int, 5>;

// The parts of a default found in the defaults: for a single value the value, its magnitude code,
// its reference number as decimal text ("-1" when absent) and its detail; for a table the rows
// text (columns, "|" and the rows), the magnitudes, the references and the details texts.
struct DefaultText {
    std::string value;
    std::string magnitude;
    std::string reference;
    std::string detail;
};

// A default as TDefProperty::FindDefault keeps it: its texts, what they give that every
// property taking it would read again (the reference number; whether the value is a row number,
// and which), and a slot where the property that applies it keeps the shared copy of its source
// texts (TVYRProperty::ApplyFoundDefault). It lives as long as the property's lines and columns
// stay the same, and the slot is only used while its value text is the one applied.
struct FoundDefault : DefaultText {
    FoundDefault() = default;
    explicit FoundDefault(DefaultText texts);
    int referenceIndex = -1;
    bool valueIsRow = false;
    long long valueRow = 0;
    bool valueIsNumber = false;
    long double number = 0;
    mutable const std::array<std::string, 3>* source = nullptr;
};

// The value part of a value-table line: the value, the reference number (-1 when absent) and
// the detail.
struct LookupLineValue {
    std::string value;
    int reference = -1;
    std::string detail;
};

// A cell of a module default split into value, magnitude, reference number ("-1" when absent) and
// detail, the value and detail unescaped.
DefaultText SplitDefaultCell(std::string_view cell);

// One entry of an ordered choice list: the text shown and the code-list row it stands for.
struct MapItem {
    std::string text;
    int row = -1;
};

// The test a code-list row must pass to be offered in a choice list: the code list, the row and
// its text.
using MapItemAccept =
    std::function<bool(const TDefMap& codeList, int row, const std::string& text)>;

// A list of texts read as a vector, with a number that changes whenever the list is set and
// that no other list ever had: what was derived from the texts holds while the number stays.
class StampedTexts {
public:
    StampedTexts() : m_stamp(NewStamp()) {}
    StampedTexts(const StampedTexts& other) : m_texts(other.m_texts), m_stamp(NewStamp()) {}
    StampedTexts& operator=(const StampedTexts& other) { return *this = other.m_texts; }
    StampedTexts& operator=(std::vector<std::string> texts) {
        m_texts = std::move(texts);
        m_stamp = NewStamp();
        return *this;
    }
    void clear() { *this = std::vector<std::string>(); }

    std::size_t size() const { return m_texts.size(); }
    bool empty() const { return m_texts.empty(); }
    const std::string& operator[](std::size_t i) const { return m_texts[i]; }
    std::vector<std::string>::const_iterator begin() const { return m_texts.begin(); }
    std::vector<std::string>::const_iterator end() const { return m_texts.end(); }
    operator const std::vector<std::string>&() const { return m_texts; }
    bool operator==(const std::vector<std::string>& texts) const { return m_texts == texts; }

    std::uint64_t Stamp() const { return m_stamp; }

private:
    static std::uint64_t NewStamp();

    std::vector<std::string> m_texts;
    std::uint64_t m_stamp;
};

// A code list of the defaults: rows "GUID=" + one skipped character + "Item|sub1|sub2...".
class TDefMap : public TBaseElem {
public:
    using TBaseElem::TBaseElem;
    static constexpr const char* kTag = "map";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefMap"; }
    void Reset() override;
    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node parent) override;

    int Count() const { return static_cast<int>(Rows.size()); }

    // Column -1 is the GUID, 0 the Item, k >= 1 sub-column k-1; empty outside the rows or fields.
    // Held by the code list until its rows change.
    const std::string& Cell(int row, int column) const;

    // Cell read as a number, blanks at both ends ignored; 0 when it is not a number. Each cell
    // is read once for the rows it was read from.
    long double NumberCell(int row, int column) const;

    // "GUID" -> -1, "Item" -> 0, a sub-column -> its position + 1, unknown -> -2.
    int ColumnIndex(std::string_view name) const;

    std::string CellByColumnName(int row, std::string_view name) const;

    // The first row whose GUID equals guid (without regard to case), -1 when none.
    int RowOfGuid(std::string_view guid) const;

    // The first row whose Item equals the trimmed text, -1 when none or the text is empty.
    int RowOfItemText(std::string_view text) const;

    // The first row whose cell in the named column equals text, -1 when none or unknown column.
    int RowWhereColumnEquals(std::string_view name, std::string_view text) const;

    std::string CellByGuid(std::string_view guid, std::string_view name,
                           std::string_view fallback) const;
    std::string CellByRow(int row, std::string_view name, std::string_view fallback) const;

    // The row of the first entry of column's choice list (see TDefVersion::FillMapItems) among
    // the rows accept passes (all when none is given); -1 when none. Remembered for the current
    // rows when every row is offered.
    int DefaultChoiceRow(int column, const MapItemAccept& accept) const;

    std::string SubColumnsText() const;
    void SetSubColumnsText(std::string_view text);

    TextLines Rows;
    StampedTexts SubColumns;

private:
    // Drops what was derived from the rows when they have changed since.
    void ForgetIfChanged() const;

    // Cell without the cells read before.
    std::string CutCell(int row, int column) const;

    // Derived from the rows of stamp m_derivedStamp: the first row of each GUID (without regard to
    // case), the default choice row of each column with every row offered, and the cells read
    // as texts and as numbers, by row and column.
    mutable std::uint64_t m_derivedStamp = 0;
    mutable std::unordered_map<std::string, int, CaseHash, CaseEqual> m_rowOfGuid;
    mutable RecentFinds<int> m_recentRows;
    mutable std::unordered_map<int, int> m_defaultChoiceRow;
    mutable std::unordered_map<std::uint64_t, std::string> m_cells;
    mutable std::unordered_map<std::uint64_t, long double> m_numbers;
    // The column indexes of the names asked for (as asked), for the sub-columns of stamp
    // m_columnsStamp.
    mutable std::uint64_t m_columnsStamp = 0;
    mutable std::vector<std::pair<std::string, int>> m_columnOfName;
};

// A value table keyed by rows of several code lists.
class TDefLookup : public TBaseElem {
public:
    using TBaseElem::TBaseElem;
    static constexpr const char* kTag = "lookup";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefLookup"; }
    void Reset() override;
    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node parent) override;

    // The value of the first line whose key holds exactly the rows of the guids in the code lists
    // named (names in any order, each of FilterLists once); empty when nothing matches. Held by
    // the table until its lines change.
    const std::string& LookupText(TDefMaps& maps, const std::vector<std::string>& names,
                                  const std::vector<std::string>& guids) const;

    // LookupText read as a number ("." decimal separator); false when empty or not a number.
    bool LookupFloat(TDefMaps& maps, const std::vector<std::string>& names,
                     const std::vector<std::string>& guids, long double& number) const;

    // The value part of a line: value and detail unescaped, the reference -1 when not a number.
    static LookupLineValue LineValue(std::string_view line);

    // The key part of a line (the text before the first "=").
    static std::string_view LineKey(std::string_view line);

    // Rebuilds Index: one row per key alternative of each line, column 0 the row of the line's
    // value in the code list valueMapIdent (or the line number when none is named), then the key
    // rows in the order of names; stays empty when names do not match FilterLists.
    void BuildIndex(TDefMaps& maps, std::string_view valueMapIdent,
                    const std::vector<std::string>& names);

    // True when index row indexRow has one key column per value and each value is -1, the key
    // column is -1 or both are equal.
    bool RowMatches(int indexRow, const std::vector<int>& values) const;

    // Column 0 of every matching index row, each value once, in index order.
    std::vector<int> DistinctValues(TDefMaps& maps, std::string_view valueMapIdent,
                                    const std::vector<int>& values,
                                    const std::vector<std::string>& names);

    // The first matching index row whose column 0 is value; -1 when none.
    int IndexRowOfValue(TDefMaps& maps, std::string_view valueMapIdent, int value,
                        const std::vector<int>& values, const std::vector<std::string>& names);

    // The first matching index row (returned) and its column 0 in value; -1 (and value -1) when
    // none.
    int FirstMatch(TDefMaps& maps, std::string_view valueMapIdent, const std::vector<int>& values,
                   const std::vector<std::string>& names, int& value);

    std::vector<std::string> FilterLists;
    TextLines Lines;
    // Rows of integers built on first use by the default lookup; empty after reading.
    std::vector<std::vector<int>> Index;

private:
    void EnsureIndex(TDefMaps& maps, std::string_view valueMapIdent,
                     const std::vector<std::string>& names);

    // The values LookupText found for the Lines of stamp m_foundStamp, by key text.
    mutable std::uint64_t m_foundStamp = 0;
    mutable std::unordered_map<std::string, std::string> m_found;
};

// The defaults of one property of a module (or of one of its row tables).
class TDefProperty : public TBaseElem {
public:
    using TBaseElem::TBaseElem;
    static constexpr const char* kTag = "prop";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefProperty"; }
    void Reset() override;
    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node parent) override;

    // The default for the filter rows: with valueRow >= 0 the cell of the named column (no name
    // for a property without columns) in that value row of the first matching line; with
    // valueRow < 0 the whole table as four texts. Empty parts when nothing matches.
    DefaultText LookupDefault(std::string_view columnName, const FilterRows& rows,
                              int valueRow) const;
    // The same, kept by the property: valid until the next change of its lines or columns.
    const FoundDefault& FindDefault(std::string_view columnName, const FilterRows& rows,
                                    int valueRow) const;

    // What the defaults FindDefault keeps are known by: a number no other property and no
    // other state of this one's lines and columns has, 0 before the first look-up.
    std::uint64_t FoundEpoch() const { return m_foundEpoch; }
    // True while the defaults FindDefault kept under epoch are still kept (the lines and
    // columns are those they were found in), so a reference to one of them is still valid.
    bool KeepsFound(std::uint64_t epoch) const {
        return epoch != 0 && epoch == m_foundEpoch && m_foundStamp == Lines.Stamp() &&
               m_foundHasColumns == HasColumns && m_foundColumns == Columns.Stamp();
    }

    // The key of line i; empty outside the lines.
    std::string LineKey(int i) const;

    // The value of line i: the raw value part when the property has columns, else its first cell
    // split into value, magnitude, reference and detail; empty outside the lines.
    DefaultText LineValue(int i) const;

    // The key of the lookup for the filter rows: country, fuel type and feedstock ("*" for -1),
    // the conversion product when it or the process is given, the process when given.
    static std::string FilterKey(const FilterRows& rows);

    bool HasColumns = false;
    StampedTexts Columns;
    TextLines Lines;

private:
    DefaultText FindUncached(std::size_t column, const FilterRows& rows, int valueRow) const;
    // The position of the first column of that name (without regard to case), -1 for none.
    int ColumnPosition(std::string_view name) const;

    // Every module of a kind asks the same few filter rows: the defaults found, by filter rows,
    // value row and column position, for the lines of stamp m_foundStamp and the columns of stamp
    // m_foundColumns (HasColumns in m_foundHasColumns).
    struct FoundKey {
        FilterRows rows;
        int valueRow;
        std::size_t column;
        bool operator==(const FoundKey&) const = default;
    };
    struct FoundKeyHash {
        std::size_t operator()(const FoundKey& k) const;
    };
    mutable std::uint64_t m_foundStamp = 0;
    mutable bool m_foundHasColumns = false;
    mutable std::uint64_t m_foundColumns = 0;
    mutable std::uint64_t m_foundEpoch = 0;
    mutable std::unordered_map<FoundKey, FoundDefault, FoundKeyHash> m_found;
    // The position of each column name asked for (as asked; -1 for none), for the columns of
    // stamp m_foundColumns.
    mutable std::vector<std::pair<std::string, int>> m_columnOfName;
};

// The property defaults for one occurrence number of a module kind in a chain.
class TDefValues : public TBaseElemList {
public:
    using TBaseElemList::TBaseElemList;
    static constexpr const char* kTag = "values";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefValues"; }
    std::string ChildTagName() const override { return TDefProperty::kTag; }
    std::unique_ptr<TBaseElem> CreateChild() override;
    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node parent) override;

    TDefProperty* Property(int i) const { return static_cast<TDefProperty*>(ChildAt(i)); }
    // The property with that ident (without regard to case); added, with the name made an
    // identifier, when missing.
    TDefProperty* FindOrAddProperty(std::string_view name);
};

// The default value sets of one module kind, by occurrence number.
class TDefModule : public TBaseElemList {
public:
    using TBaseElemList::TBaseElemList;
    static constexpr const char* kTag = "module";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefModule"; }
    std::string ChildTagName() const override { return TDefValues::kTag; }
    std::unique_ptr<TBaseElem> CreateChild() override;
    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node parent) override;

    TDefValues* Values(int i) const { return static_cast<TDefValues*>(ChildAt(i)); }
    // The set whose Ident is exactly the decimal text of n; added when missing and add is set,
    // else null.
    TDefValues* ValuesByNumber(int n, bool add);
};

// The module default sets of a version.
class TDefModules : public TBaseElemList {
public:
    using TBaseElemList::TBaseElemList;
    static constexpr const char* kTag = "modules";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefModules"; }
    std::string ChildTagName() const override { return TDefModule::kTag; }
    std::unique_ptr<TBaseElem> CreateChild() override;

    TDefModule* Module(int i) const { return static_cast<TDefModule*>(ChildAt(i)); }
    // The module with that ident; added, with the name made an identifier, when missing.
    TDefModule* FindOrAddModule(std::string_view name);
};

// The code lists of a version, ordered by ident.
class TDefMaps : public TBaseElemList {
public:
    using TBaseElemList::TBaseElemList;
    static constexpr const char* kTag = "maps";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefMaps"; }
    std::string ChildTagName() const override { return TDefMap::kTag; }
    std::unique_ptr<TBaseElem> CreateChild() override;
    std::string SortKey(int index) const override { return ChildAt(index)->Ident(); }

    TDefMap* Map(int i) const { return static_cast<TDefMap*>(ChildAt(i)); }
    // The code list with that ident; a new empty one is added when missing.
    TDefMap* FindOrAddMap(std::string_view ident);
    // The row of guid in the code list mapIdent (added empty when missing); -1 when absent.
    int RowOfGuidIn(std::string_view mapIdent, std::string_view guid);
};

// The value tables of a version, ordered by ident.
class TDefLookups : public TBaseElemList {
public:
    using TBaseElemList::TBaseElemList;
    static constexpr const char* kTag = "lookups";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefLookups"; }
    std::string ChildTagName() const override { return TDefLookup::kTag; }
    std::unique_ptr<TBaseElem> CreateChild() override;
    std::string SortKey(int index) const override { return ChildAt(index)->Ident(); }

    TDefLookup* Lookup(int i) const { return static_cast<TDefLookup*>(ChildAt(i)); }
    // The value table with that ident; a new empty one is added when missing.
    TDefLookup* FindOrAddLookup(std::string_view ident);
};

// One dated version of the methodology with its code lists, tables, module defaults and chains.
class TDefVersion : public TBaseElem {
public:
    explicit TDefVersion(TBaseElem* parent = nullptr);
    ~TDefVersion() override;
    static constexpr const char* kTag = "version";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefVersion"; }
    void Reset() override;
    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node parent) override;

    // The date from which the version applies (its Ident); 0 when malformed.
    TDateTime VersionDate() const;
    // The last modification of the document that holds this version; 0 when none.
    TDateTime DocumentLastModified() const;
    // The methodology period 0..5 of the version's date.
    int MethodologyPeriod() const;
    // The methodology period 0..5 of a year code.
    static int PeriodOfYearCode(int yearCode);
    // Reference line i, empty outside the lines.
    std::string ReferenceText(int i) const;

    // Fills list with the ordered choice list of a code list: the rows that accept passes (all
    // when none is given) with the text of column, sorted by text, the "unknown" entry ("-",
    // "Unknown" or "U/K") first and "Other" last; returns the count.
    int FillMapItems(std::string_view mapIdent, int column, const MapItemAccept& accept,
                     std::vector<MapItem>& list);

    // The same for the listed rows only (rows outside the code list are skipped).
    int FillMapItemsOfRows(std::string_view mapIdent, int column, const std::vector<int>& rows,
                           std::vector<MapItem>& list);

    // The GUID of the first entry of the choice list; empty when the list is empty.
    std::string DefaultMapItemGuid(std::string_view mapIdent, int column,
                                   const MapItemAccept& accept);

    // The GUID of a row of the code list; empty for a row outside it.
    std::string MapRowGuid(std::string_view mapIdent, int row);

    // The row of a GUID in the code list; -1 for an empty or unknown GUID.
    int MapRowOfGuid(std::string_view mapIdent, std::string_view guid);

    // The cell of a GUID's row in column; empty for an empty or unknown GUID.
    std::string MapCellByGuid(std::string_view mapIdent, std::string_view guid, int column);

    // The default values set of a module kind for an occurrence number (set "1" when the kind
    // has fewer sets); null when there is none.
    TDefValues* FindModuleValues(std::string_view moduleName, int occurrence);
    // The number of default values sets of a module kind.
    int ModuleValuesCount(std::string_view moduleName);

    // Turns the filter GUIDs into code-list rows; false at the first GUID that is not found
    // (rows looked up so far are kept, the rest stay -1).
    bool ResolveFilterRows(const TFilterGUID& filter, FilterRows& rows);

    // Whether the version has a code list of that ident (without regard to case) with rows, a
    // value table of that ident, and ready-made chains: answered without reading the version's
    // content when it is not read yet.
    bool HasFilledMap(std::string_view ident) const;
    bool HasLookup(std::string_view ident) const;
    bool HasChains() const;

    int MinAppVersionMajor = 1;
    int MinAppVersionMinor = 0;
    TextLines References;
    // The content of a version read from a file is read on first use: a command reads the one or
    // two versions of its projects' dates, not all of the file.
    TDefModules& Modules() { return ReadContent(), *m_modules; }
    TDefMaps& Maps() { return ReadContent(), *m_maps; }
    TDefLookups& Lookups() { return ReadContent(), *m_lookups; }
    TDefChains& Chains() { return ReadContent(), *m_chains; }
    const TDefModules& Modules() const { return ReadContent(), *m_modules; }
    const TDefMaps& Maps() const { return ReadContent(), *m_maps; }
    const TDefLookups& Lookups() const { return ReadContent(), *m_lookups; }
    const TDefChains& Chains() const { return ReadContent(), *m_chains; }

private:
    // Reads the code lists, value tables, module defaults and chains when they are still to read.
    void ReadContent() const {
        if (m_contentPending.load(std::memory_order_acquire))
            ReadPendingContent();
    }
    void ReadPendingContent() const;
    void ReadContentFrom(const pugi::xml_node& element);
    // Forgets the content still to read.
    void DropPendingContent();
    // Calls ask with the outline of the content still to read, made on first use; false (and
    // ask not called) when the content is read.
    struct ContentOutline;
    bool AskOutline(const std::function<void(const ContentOutline&)>& ask) const;

    // While m_contentPending: the version's element in the document that holds it, kept alive.
    mutable std::atomic<bool> m_contentPending{false};
    mutable std::mutex m_contentMutex;
    std::shared_ptr<const pugi::xml_document> m_contentDocument;
    pugi::xml_node m_contentElement;
    mutable std::unique_ptr<ContentOutline> m_outline;

    std::unique_ptr<TDefModules> m_modules;
    std::unique_ptr<TDefMaps> m_maps;
    std::unique_ptr<TDefLookups> m_lookups;
    std::unique_ptr<TDefChains> m_chains;
    // The code lists of the filter rows, in their order, found for the code lists of stamp
    // m_filterListsStamp.
    std::array<TDefMap*, 5> m_filterLists{};
    std::uint64_t m_filterListsStamp = 0;
};

// The versions of the defaults, newest first.
class TDefVersions : public TBaseElemList {
public:
    using TBaseElemList::TBaseElemList;
    static constexpr const char* kTag = "versions";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefVersions"; }
    std::string ChildTagName() const override { return TDefVersion::kTag; }
    std::unique_ptr<TBaseElem> CreateChild() override;
    int CompareChildren(int a, int b) const override;
    void Reset() override;
    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node parent) override;

    // Lastmodification as a date, 0 when empty or invalid.
    TDateTime LastModified() const;
    TDefVersion* VersionByIndex(int i) const { return static_cast<TDefVersion*>(ChildAt(i)); }
    // The version with that ident (without regard to case); the newest when ident is empty;
    // null when absent.
    TDefVersion* VersionByIdent(std::string_view ident) const;
    // The newest version not dated after date; the oldest when all are; the newest for date <= 0.
    TDefVersion* VersionForDate(TDateTime date) const;

    std::string Lastmodification;
    std::string UpgradeURL;
    std::string DefaultsURL;
};

// The defaults document of one reporting scheme (root element VYR).
class TDefDefaults : public TBaseProject {
public:
    explicit TDefDefaults(std::string fileName = {});
    static constexpr const char* kTag = "VYR";
    std::string GetTagName() const override { return kTag; }
    std::string ClassName() const override { return "TDefDefaults"; }
    void Reset() override;
    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node root) override;

    // True when some version needs a newer application than major.minor.
    bool RequiresNewerApp(int major, int minor) const;
    // True when other is null or was modified before this document.
    bool IsNewerThan(const TDefDefaults* other) const;

    TDefVersions& Versions() { return *m_versions; }
    const TDefVersions& Versions() const { return *m_versions; }
    const std::string& SourceName() const { return m_sourceName; }

private:
    std::string m_sourceName;
    std::unique_ptr<TDefVersions> m_versions;
};

// What a version lacks for the modules to compute, one name each ("code list Country", "table
// SOCST"): the code lists every fuel chain reads, and, in a version that offers ready-made
// chains, the code lists and tables their modules read. Empty when nothing is missing.
std::vector<std::string> MissingForCalculation(const TDefVersion& version);

// Throws Error when the document has no version or a version lacks what the modules need,
// naming the version and what it lacks: results computed on it would be 0 without a sign.
void CheckDefaultsForCalculation(const TDefDefaults& defaults);

} // namespace quillon

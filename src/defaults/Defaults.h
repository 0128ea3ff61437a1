#pragma once

#include "defaults/BaseElem.h"
#include "defaults/DefChains.h"
#include "util/DateTime.h"
#include "util/TextLines.h"

#include <memory>
#include <string>
#include <vector>

namespace quillon {

class TDefVersion;

// The keys (GUID column values) of a module's chain context; empty means not given.
struct TFilterGUID {
    std::string Country;
    std::string FuelTypeProduced;
    std::string FeedstockType;
    std::string ConvProduct;
    std::string ProcessType;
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
    std::string Cell(int row, int column) const;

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

    std::string SubColumnsText() const;
    void SetSubColumnsText(std::string_view text);

    TextLines Rows;
    std::vector<std::string> SubColumns;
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

    std::vector<std::string> FilterLists;
    TextLines Lines;
    // Rows of integers built on first use by the default lookup; empty after reading.
    std::vector<std::vector<int>> Index;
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

    bool HasColumns = false;
    std::vector<std::string> Columns;
    TextLines Lines;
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

    int MinAppVersionMajor = 1;
    int MinAppVersionMinor = 0;
    TextLines References;
    TDefModules& Modules() { return *m_modules; }
    TDefMaps& Maps() { return *m_maps; }
    TDefLookups& Lookups() { return *m_lookups; }
    TDefChains& Chains() { return *m_chains; }
    const TDefModules& Modules() const { return *m_modules; }
    const TDefMaps& Maps() const { return *m_maps; }
    const TDefLookups& Lookups() const { return *m_lookups; }
    const TDefChains& Chains() const { return *m_chains; }

private:
    std::unique_ptr<TDefModules> m_modules;
    std::unique_ptr<TDefMaps> m_maps;
    std::unique_ptr<TDefLookups> m_lookups;
    std::unique_ptr<TDefChains> m_chains;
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

} // namespace quillon

#include "defaults/Defaults.h"

#include "defaults/Escapes.h"
#include "defaults/SchemeCodes.h"
#include "util/Error.h"
#include "util/Numbers.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <atomic>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace quillon {
namespace {

std::vector<std::string> SplitAttr(const pugi::xml_node& element, const char* name, bool& present) {
    pugi::xml_attribute a = element.attribute(name);
    if (!a)
        a = AttrNoCase(element, name);
    present = static_cast<bool>(a);
    if (!a || !*a.value())
        return {};
    return Split(a.value(), ',');
}

std::vector<std::string> SplitAttr(const pugi::xml_node& element, const char* name) {
    bool present;
    return SplitAttr(element, name, present);
}

void SetLinesText(pugi::xml_node node, const TextLines& lines) {
    std::string text;
    for (auto line : lines) {
        text += line;
        text += "\r\n";
    }
    if (!text.empty())
        node.text().set(text.c_str());
}

void SetAttrIfAny(pugi::xml_node node, const char* name, const std::string& value) {
    if (!value.empty())
        node.append_attribute(name) = value.c_str();
}

// The text unescaped, then split into lines (a text without escapes is split as it stands).
void ReadUnescapedLines(const char* text, TextLines& lines) {
    std::string_view view(text);
    if (view.find('\\') == std::string_view::npos)
        lines.AssignText(std::string(view));
    else
        lines.AssignText(UnescapeDefaults(view));
}

} // namespace

// ---- TDefMap

std::uint64_t StampedTexts::NewStamp() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TDefMap::Reset() {
    TBaseElem::Reset();
    Rows.clear();
    SubColumns.clear();
}

bool TDefMap::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseElem::ReadFromXml(element))
        return false;
    m_ident = AttrText(element, "ident");
    SubColumns = SplitAttr(element, "subcols");
    ReadUnescapedLines(element.text().get(), Rows);
    return true;
}

pugi::xml_node TDefMap::WriteToXml(pugi::xml_node parent) {
    pugi::xml_node self = TBaseElem::WriteToXml(parent);
    SetAttrIfAny(self, "ident", m_ident);
    SetAttrIfAny(self, "subcols", SubColumnsText());
    SetLinesText(self, Rows);
    return self;
}

namespace {

// The key of a cell in the cells read.
std::uint64_t CellKey(int row, int column) {
    return (static_cast<std::uint64_t>(row) << 32) | static_cast<std::uint32_t>(column + 1);
}

} // namespace

const std::string& TDefMap::Cell(int row, int column) const {
    static const std::string none;
    if (row < 0 || row >= Count() || column < -1)
        return none;
    // Modules read the same few cells of every chain's choices: each is cut out and unescaped
    // once for the rows it was read from.
    ForgetIfChanged();
    auto key = CellKey(row, column);
    auto known = m_cells.find(key);
    if (known == m_cells.end())
        known = m_cells.emplace(key, CutCell(row, column)).first;
    return known->second;
}

long double TDefMap::NumberCell(int row, int column) const {
    if (row < 0 || row >= Count() || column < -1)
        return 0;
    // Hooks read the same few numbers for every chain: each is read from its text once.
    ForgetIfChanged();
    auto key = CellKey(row, column);
    auto known = m_numbers.find(key);
    if (known == m_numbers.end())
        known = m_numbers.emplace(key, ParseFloatOr(TrimmedView(Cell(row, column)), 0.0L)).first;
    return known->second;
}

std::string TDefMap::CutCell(int row, int column) const {
    std::string_view r = Rows[static_cast<std::size_t>(row)];
    if (column == -1)
        return std::string(r.substr(0, r.find('=')));
    if (column < 0)
        return {};
    // Only the wanted field is cut out: cells are read far more often than whole rows.
    auto eq = r.find('=');
    if (eq == std::string_view::npos || eq + 1 >= r.size())
        return {};
    std::string_view fields = r.substr(eq + 2);
    std::size_t start = 0;
    for (int k = 0; k < column; ++k) {
        auto bar = fields.find('|', start);
        if (bar == std::string_view::npos)
            return {};
        start = bar + 1;
    }
    auto end = fields.find('|', start);
    return UnescapeDefaults(
        fields.substr(start, end == std::string_view::npos ? end : end - start));
}

int TDefMap::ColumnIndex(std::string_view name) const {
    // The few names that modules ask for are remembered as they were asked, for the sub-columns
    // they were found in.
    if (m_columnsStamp != SubColumns.Stamp()) {
        m_columnOfName.clear();
        m_columnsStamp = SubColumns.Stamp();
    }
    for (const auto& [asked, column] : m_columnOfName)
        if (asked == name)
            return column;
    int column = -2;
    if (SameText(name, "GUID"))
        column = -1;
    else if (SameText(name, "Item"))
        column = 0;
    else
        for (std::size_t i = 0; i < SubColumns.size(); ++i)
            if (SameText(SubColumns[i], name)) {
                column = static_cast<int>(i) + 1;
                break;
            }
    constexpr std::size_t kMostNames = 32;
    if (m_columnOfName.size() < kMostNames)
        m_columnOfName.emplace_back(std::string(name), column);
    return column;
}

std::string TDefMap::CellByColumnName(int row, std::string_view name) const {
    int column = ColumnIndex(name);
    return column == -2 ? std::string() : Cell(row, column);
}

void TDefMap::ForgetIfChanged() const {
    if (m_derivedStamp == Rows.Stamp())
        return;
    m_rowOfGuid.clear();
    m_recentRows.Clear();
    m_defaultChoiceRow.clear();
    m_cells.clear();
    m_numbers.clear();
    m_derivedStamp = Rows.Stamp();
}

int TDefMap::RowOfGuid(std::string_view guid) const {
    // Chains ask for the rows of the same few GUIDs over and over: an index instead of a scan.
    ForgetIfChanged();
    if (m_rowOfGuid.empty())
        for (int i = Count() - 1; i >= 0; --i) {
            std::string_view r = Rows[static_cast<std::size_t>(i)];
            m_rowOfGuid[std::string(r.substr(0, r.find('=')))] = i;
        }
    if (const int* recent = m_recentRows.Find(guid))
        return *recent;
    auto found = m_rowOfGuid.find(guid);
    int row = found == m_rowOfGuid.end() ? -1 : found->second;
    m_recentRows.Remember(guid, row);
    return row;
}

int TDefMap::RowOfItemText(std::string_view text) const {
    std::string t(text);
    std::size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos)
        return -1;
    t = t.substr(b, t.find_last_not_of(" \t") - b + 1);
    for (int i = 0; i < Count(); ++i)
        if (SameText(Cell(i, 0), t))
            return i;
    return -1;
}

int TDefMap::RowWhereColumnEquals(std::string_view name, std::string_view text) const {
    int column = ColumnIndex(name);
    if (column == -2)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (SameText(Cell(i, column), text))
            return i;
    return -1;
}

std::string TDefMap::CellByGuid(std::string_view guid, std::string_view name,
                                std::string_view fallback) const {
    int column = ColumnIndex(name);
    int row = RowOfGuid(guid);
    if (column == -2 || row < 0)
        return std::string(fallback);
    return Cell(row, column);
}

std::string TDefMap::CellByRow(int row, std::string_view name, std::string_view fallback) const {
    int column = ColumnIndex(name);
    if (column == -2)
        return std::string(fallback);
    return Cell(row, column);
}

std::string TDefMap::SubColumnsText() const {
    return Join(SubColumns, ",");
}

void TDefMap::SetSubColumnsText(std::string_view text) {
    SubColumns = text.empty() ? std::vector<std::string>{} : Split(text, ',');
}

// ---- TDefLookup

void TDefLookup::Reset() {
    TBaseElem::Reset();
    FilterLists.clear();
    Lines.clear();
    Index.clear();
}

bool TDefLookup::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseElem::ReadFromXml(element))
        return false;
    m_ident = AttrText(element, "ident");
    FilterLists = SplitAttr(element, "FilterLists");
    Lines.AssignText(element.text().get());
    return true;
}

pugi::xml_node TDefLookup::WriteToXml(pugi::xml_node parent) {
    pugi::xml_node self = TBaseElem::WriteToXml(parent);
    SetAttrIfAny(self, "ident", m_ident);
    SetAttrIfAny(self, "FilterLists", Join(FilterLists, ","));
    SetLinesText(self, Lines);
    return self;
}

// ---- TDefProperty

void TDefProperty::Reset() {
    TBaseElem::Reset();
    HasColumns = false;
    Columns.clear();
    Lines.clear();
}

bool TDefProperty::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseElem::ReadFromXml(element))
        return false;
    m_ident = AttrText(element, "ident");
    Columns = SplitAttr(element, "cols", HasColumns);
    Lines.AssignText(element.text().get());
    return true;
}

pugi::xml_node TDefProperty::WriteToXml(pugi::xml_node parent) {
    pugi::xml_node self = TBaseElem::WriteToXml(parent);
    SetAttrIfAny(self, "ident", m_ident);
    if (HasColumns)
        self.append_attribute("cols") = Join(Columns, ",").c_str();
    SetLinesText(self, Lines);
    return self;
}

// ---- TDefValues, TDefModule, TDefModules

std::unique_ptr<TBaseElem> TDefValues::CreateChild() {
    return std::make_unique<TDefProperty>(this);
}

bool TDefValues::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseElemList::ReadFromXml(element))
        return false;
    m_ident = AttrText(element, "ident");
    return true;
}

pugi::xml_node TDefValues::WriteToXml(pugi::xml_node parent) {
    pugi::xml_node self = TBaseElemList::WriteToXml(parent);
    self.append_attribute("ident") = m_ident.c_str();
    return self;
}

TDefProperty* TDefValues::FindOrAddProperty(std::string_view name) {
    int i = IndexWhere([&](const TBaseElem& e) { return SameText(e.Ident(), name); });
    if (i >= 0)
        return Property(i);
    auto* p = static_cast<TDefProperty*>(NewChild());
    p->SetIdent(MakeIdentifier(name));
    return p;
}

std::unique_ptr<TBaseElem> TDefModule::CreateChild() {
    return std::make_unique<TDefValues>(this);
}

bool TDefModule::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseElemList::ReadFromXml(element))
        return false;
    m_ident = AttrText(element, "ident");
    return true;
}

pugi::xml_node TDefModule::WriteToXml(pugi::xml_node parent) {
    pugi::xml_node self = TBaseElemList::WriteToXml(parent);
    self.append_attribute("ident") = m_ident.c_str();
    return self;
}

TDefValues* TDefModule::ValuesByNumber(int n, bool add) {
    std::string key = std::to_string(n);
    int i = IndexWhere([&](const TBaseElem& e) { return e.Ident() == key; });
    if (i >= 0)
        return Values(i);
    if (!add)
        return nullptr;
    auto* v = static_cast<TDefValues*>(NewChild());
    v->SetIdent(key);
    return v;
}

std::unique_ptr<TBaseElem> TDefModules::CreateChild() {
    return std::make_unique<TDefModule>(this);
}

TDefModule* TDefModules::FindOrAddModule(std::string_view name) {
    if (TBaseElem* found = FindByIdent(name))
        return static_cast<TDefModule*>(found);
    auto* m = static_cast<TDefModule*>(NewChild());
    m->SetIdent(MakeIdentifier(name));
    return m;
}

// ---- TDefMaps, TDefLookups

std::unique_ptr<TBaseElem> TDefMaps::CreateChild() {
    return std::make_unique<TDefMap>(this);
}

TDefMap* TDefMaps::FindOrAddMap(std::string_view ident) {
    // Asked for on every property access: through the index of the idents.
    if (TBaseElem* found = FindByIdent(ident))
        return static_cast<TDefMap*>(found);
    auto* m = static_cast<TDefMap*>(NewChild());
    m->SetIdent(std::string(ident));
    return m;
}

std::unique_ptr<TBaseElem> TDefLookups::CreateChild() {
    return std::make_unique<TDefLookup>(this);
}

TDefLookup* TDefLookups::FindOrAddLookup(std::string_view ident) {
    if (TBaseElem* found = FindByIdent(ident))
        return static_cast<TDefLookup*>(found);
    auto* l = static_cast<TDefLookup*>(NewChild());
    l->SetIdent(std::string(ident));
    return l;
}

// ---- TDefVersion

TDefVersion::TDefVersion(TBaseElem* parent)
    : TBaseElem(parent), m_modules(std::make_unique<TDefModules>(this)),
      m_maps(std::make_unique<TDefMaps>(this)), m_lookups(std::make_unique<TDefLookups>(this)),
      m_chains(std::make_unique<TDefChains>(this)) {}

void TDefVersion::Reset() {
    TBaseElem::Reset();
    DropPendingContent();
    m_ident.clear();
    MinAppVersionMajor = 1;
    MinAppVersionMinor = 0;
    References.clear();
    m_modules->Reset();
    m_maps->Reset();
    m_lookups->Reset();
    m_chains->Reset();
}

bool TDefVersion::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseElem::ReadFromXml(element))
        return false;
    m_ident = AttrText(element, "ident");
    if (pugi::xml_node refs = ChildNoCase(element, "References"))
        ReadUnescapedLines(refs.text().get(), References);
    DropPendingContent();
    if (std::shared_ptr<const pugi::xml_document> document = DocumentBeingRead()) {
        // The element stays valid while its document lives; the content is read on first use.
        m_contentDocument = std::move(document);
        m_contentElement = element;
        m_contentPending.store(true, std::memory_order_release);
    } else {
        ReadContentFrom(element);
    }
    MinAppVersionMajor = static_cast<int>(ParseIntOr(AttrText(element, "MinAppVersionMajor"), 1));
    MinAppVersionMinor = static_cast<int>(ParseIntOr(AttrText(element, "MinAppVersionMinor"), 0));
    return true;
}

void TDefVersion::ReadContentFrom(const pugi::xml_node& element) {
    if (pugi::xml_node n = ChildNoCase(element, TDefMaps::kTag))
        m_maps->ReadFromXml(n);
    if (pugi::xml_node n = ChildNoCase(element, TDefLookups::kTag))
        m_lookups->ReadFromXml(n);
    if (pugi::xml_node n = ChildNoCase(element, TDefModules::kTag))
        m_modules->ReadFromXml(n);
    if (pugi::xml_node n = ChildNoCase(element, TDefChains::kTag))
        m_chains->ReadFromXml(n);
}

void TDefVersion::ReadPendingContent() const {
    // Readers on several threads read it once; the content is the version's own, only its
    // moment of reading is deferred.
    std::lock_guard<std::mutex> lock(m_contentMutex);
    if (!m_contentPending.load(std::memory_order_relaxed))
        return;
    auto* self = const_cast<TDefVersion*>(this);
    self->ReadContentFrom(m_contentElement);
    self->m_contentElement = {};
    self->m_contentDocument.reset();
    m_outline.reset();
    m_contentPending.store(false, std::memory_order_release);
}

void TDefVersion::DropPendingContent() {
    std::lock_guard<std::mutex> lock(m_contentMutex);
    m_contentPending.store(false, std::memory_order_relaxed);
    m_contentElement = {};
    m_contentDocument.reset();
    m_outline.reset();
}

// What the calculation check asks of content still to read, from the version's element: the code
// lists by ident (how many, and whether the only one has rows), the value tables and the chains.
struct TDefVersion::ContentOutline {
    struct Lists {
        int count = 0;
        bool filled = false;
    };
    std::unordered_map<std::string, Lists, CaseHash, CaseEqual> maps;
    std::unordered_set<std::string, CaseHash, CaseEqual> lookups;
    bool chains = false;

    explicit ContentOutline(const pugi::xml_node& version) {
        // The children as the lists read them: elements of the child tag in any letter case.
        auto forEach = [](const pugi::xml_node& list, const char* tag, auto f) {
            for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element && SameText(c.name(), tag))
                    f(c);
        };
        forEach(ChildNoCase(version, TDefMaps::kTag), TDefMap::kTag,
                [&](const pugi::xml_node& map) {
                    Lists& lists = maps[AttrText(map, "ident")];
                    ++lists.count;
                    // The rows are the lines of the unescaped text.
                    std::string_view text = map.text().get();
                    lists.filled = text.find('\\') == std::string_view::npos
                                       ? !text.empty()
                                       : !UnescapeDefaults(text).empty();
                });
        forEach(ChildNoCase(version, TDefLookups::kTag), TDefLookup::kTag,
                [&](const pugi::xml_node& lookup) { lookups.insert(AttrText(lookup, "ident")); });
        pugi::xml_node chainsElement = ChildNoCase(version, TDefChains::kTag);
        chains = chainsElement && !NodeText(chainsElement).empty();
    }
};

TDefVersion::~TDefVersion() = default;

bool TDefVersion::AskOutline(const std::function<void(const ContentOutline&)>& ask) const {
    if (!m_contentPending.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> lock(m_contentMutex);
    if (!m_contentPending.load(std::memory_order_relaxed))
        return false;
    if (!m_outline)
        m_outline = std::make_unique<ContentOutline>(m_contentElement);
    ask(*m_outline);
    return true;
}

bool TDefVersion::HasFilledMap(std::string_view ident) const {
    // Of several lists of one ident the sorted order decides, which takes the reading.
    std::optional<bool> answer;
    AskOutline([&](const ContentOutline& outline) {
        auto found = outline.maps.find(ident);
        if (found == outline.maps.end())
            answer = false;
        else if (found->second.count == 1)
            answer = found->second.filled;
    });
    if (answer)
        return *answer;
    for (int i = 0; i < Maps().Count(); ++i) {
        const TDefMap* map = Maps().Map(i);
        if (SameText(map->Ident(), ident))
            return map->Count() > 0;
    }
    return false;
}

bool TDefVersion::HasLookup(std::string_view ident) const {
    bool found = false;
    if (AskOutline([&](const ContentOutline& outline) {
            found = outline.lookups.find(ident) != outline.lookups.end();
        }))
        return found;
    for (int i = 0; i < Lookups().Count(); ++i)
        if (SameText(Lookups().Lookup(i)->Ident(), ident))
            return true;
    return false;
}

bool TDefVersion::HasChains() const {
    bool chains = false;
    if (AskOutline([&](const ContentOutline& outline) { chains = outline.chains; }))
        return chains;
    return !Chains().Lines.empty();
}

pugi::xml_node TDefVersion::WriteToXml(pugi::xml_node parent) {
    ReadContent();
    pugi::xml_node self = TBaseElem::WriteToXml(parent);
    self.append_attribute("MinAppVersionMajor") = MinAppVersionMajor;
    self.append_attribute("MinAppVersionMinor") = MinAppVersionMinor;
    SetAttrIfAny(self, "ident", m_ident);
    if (!References.empty()) {
        std::vector<std::string> escaped;
        for (auto r : References)
            escaped.push_back(EscapeDefaults(r));
        self.append_child("References").text().set(Join(escaped, "\r\n").c_str());
    }
    if (m_maps->Count())
        m_maps->WriteToXml(self);
    if (m_lookups->Count())
        m_lookups->WriteToXml(self);
    if (!m_chains->Lines.empty())
        m_chains->WriteToXml(self);
    if (m_modules->Count())
        m_modules->WriteToXml(self);
    return self;
}

TDateTime TDefVersion::VersionDate() const {
    return ParseCompactDateTime(m_ident);
}

TDateTime TDefVersion::DocumentLastModified() const {
    if (auto* versions = dynamic_cast<const TDefVersions*>(m_parent))
        return versions->LastModified();
    return 0;
}

int TDefVersion::PeriodOfYearCode(int code) {
    if (code < 20100)
        return 0;
    if (code <= 20109)
        return 1;
    if (code <= 20114)
        return 2;
    if (code <= 20129)
        return 3;
    if (code <= 20209)
        return 4;
    return 5;
}

int TDefVersion::MethodologyPeriod() const {
    std::string_view id = m_ident;
    int y = static_cast<int>(ParseIntOr(id.substr(0, 4), 0)) * 10;
    if (y == 20110 && id.size() >= 6 && id.substr(4, 2) == "12" &&
        ParseIntOr(id.substr(6, 2), 0) >= 15)
        y = kLate2011YearCode;
    return PeriodOfYearCode(y);
}

std::string TDefVersion::ReferenceText(int i) const {
    if (i < 0 || i >= static_cast<int>(References.size()))
        return {};
    return std::string(References[static_cast<std::size_t>(i)]);
}

// ---- TDefVersions

std::unique_ptr<TBaseElem> TDefVersions::CreateChild() {
    return std::make_unique<TDefVersion>(this);
}

int TDefVersions::CompareChildren(int a, int b) const {
    return -CompareText(ChildAt(a)->Ident(), ChildAt(b)->Ident());
}

void TDefVersions::Reset() {
    TBaseElemList::Reset();
    Lastmodification.clear();
    UpgradeURL.clear();
    DefaultsURL.clear();
}

bool TDefVersions::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseElemList::ReadFromXml(element))
        return false;
    Lastmodification = AttrText(element, "Lastmodification");
    DefaultsURL = AttrText(element, "DefaultsURL");
    UpgradeURL = AttrText(element, "UpgradeURL");
    return true;
}

pugi::xml_node TDefVersions::WriteToXml(pugi::xml_node parent) {
    pugi::xml_node self = TBaseElemList::WriteToXml(parent);
    // The file records when it was written, never the time it was read with.
    std::string stamp = FormatDateTime("yyyymmddhhnnss", Now());
    self.append_attribute("Lastmodification") = stamp.c_str();
    SetAttrIfAny(self, "UpgradeURL", UpgradeURL);
    SetAttrIfAny(self, "DefaultsURL", DefaultsURL);
    return self;
}

TDateTime TDefVersions::LastModified() const {
    return ParseCompactDateTime(Lastmodification);
}

TDefVersion* TDefVersions::VersionByIdent(std::string_view ident) const {
    if (ident.empty())
        return VersionByIndex(0);
    return static_cast<TDefVersion*>(FindByIdent(ident));
}

TDefVersion* TDefVersions::VersionForDate(TDateTime date) const {
    if (Count() == 0)
        return nullptr;
    if (date <= 0)
        return VersionByIndex(0);
    for (int i = 0; i < Count() - 1; ++i)
        if (VersionByIndex(i)->VersionDate() <= date)
            return VersionByIndex(i);
    return VersionByIndex(Count() - 1);
}

// ---- TDefDefaults

TDefDefaults::TDefDefaults(std::string fileName)
    : TBaseProject(fileName), m_sourceName(std::move(fileName)),
      m_versions(std::make_unique<TDefVersions>(this)) {}

void TDefDefaults::Reset() {
    TBaseProject::Reset();
    if (m_versions)
        m_versions->Reset();
}

bool TDefDefaults::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseProject::ReadFromXml(element))
        return false;
    if (pugi::xml_node n = ChildNoCase(element, TDefVersions::kTag))
        m_versions->ReadFromXml(n);
    return true;
}

pugi::xml_node TDefDefaults::WriteToXml(pugi::xml_node root) {
    m_versions->WriteToXml(root);
    return root;
}

bool TDefDefaults::RequiresNewerApp(int major, int minor) const {
    for (int i = 0; i < m_versions->Count(); ++i) {
        const TDefVersion* v = m_versions->VersionByIndex(i);
        if (v->MinAppVersionMajor * 1000 + v->MinAppVersionMinor > major * 1000 + minor)
            return true;
    }
    return false;
}

bool TDefDefaults::IsNewerThan(const TDefDefaults* other) const {
    return !other || other->Versions().LastModified() < m_versions->LastModified();
}

// ---- What a calculation needs

namespace {

// The code lists every fuel chain head reads (the GHG data type only from the versions of 15
// December 2011 on, which is why it is not among them).
const char* const kChainLists[] = {"FuelTypeProduced", "FeedstockType", "Country",
                                   "processType",      "LandUse301105", "NUTS2Region",
                                   "PlantInOp",        "Standard"};
// The code lists and tables the modules of ready-made chains read.
const char* const kModuleLists[] = {"ChemicalType",        "CoproductType",
                                    "CoproductUse",        "FertType",
                                    "Fueltype",            "Mode",
                                    "OtherType",           "ResidueUse",
                                    "convproduct",         "R09LUClimateRegion",
                                    "R09LUContinent",      "R09LUCropInput",
                                    "R09LUCropManagement", "R09LUDomain",
                                    "R09LUEcologicalZone", "R09LULandUse",
                                    "R09LULandUseType",    "R09LUSoilType"};
const char* const kModuleTables[] = {"CVEG",
                                     "CoproductCredit",
                                     "Feedsk2R09LU",
                                     "FluFmgFI",
                                     "LU3011052R09LU",
                                     "R09CropManagement2R09CropInput",
                                     "R09LU2R09Continent",
                                     "R09LU2R09CropManagement",
                                     "R09LU2R09EcoZone",
                                     "RED09Chain",
                                     "SOCST"};

} // namespace

std::vector<std::string> MissingForCalculation(const TDefVersion& version) {
    std::vector<std::string> missing;
    for (const char* ident : kChainLists)
        if (!version.HasFilledMap(ident))
            missing.push_back(std::string("code list ") + ident);
    if (!version.HasChains())
        return missing;
    for (const char* ident : kModuleLists)
        if (!version.HasFilledMap(ident))
            missing.push_back(std::string("code list ") + ident);
    for (const char* ident : kModuleTables)
        if (!version.HasLookup(ident))
            missing.push_back(std::string("table ") + ident);
    return missing;
}

void CheckDefaultsForCalculation(const TDefDefaults& defaults) {
    const TDefVersions& versions = defaults.Versions();
    if (versions.Count() == 0)
        throw Error("the defaults file holds no version");
    std::vector<std::string> faults;
    for (int i = 0; i < versions.Count(); ++i) {
        const TDefVersion* version = versions.VersionByIndex(i);
        std::vector<std::string> missing = MissingForCalculation(*version);
        if (missing.empty())
            continue;
        constexpr std::size_t kShown = 6;
        std::string list;
        for (std::size_t j = 0; j < missing.size() && j < kShown; ++j)
            list += (j ? ", " : "") + missing[j];
        if (missing.size() > kShown)
            list += " and " + std::to_string(missing.size() - kShown) + " more";
        faults.push_back("version " + version->Ident() + " lacks " + list);
    }
    if (!faults.empty())
        throw Error("the defaults file cannot be used for calculations: " + Join(faults, "; "));
}

} // namespace quillon

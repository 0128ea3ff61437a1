#include "model/elements/TArrayElement.h"

#include "model/properties/PropertyEscape.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRfloat.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <atomic>
#include <deque>
#include <optional>

namespace quillon {
namespace {

template <class Row> RowClassInfo MakeRowClass(const char* name, const char* title) {
    return {name, title, [](TVYRElement* owner) -> std::unique_ptr<TArrayElement> {
                // The row classes have protected constructors; the factory lives with them.
                struct Made : Row {
                    Made(const RowClassInfo& info, TVYRElement* o) : Row(info, o) {}
                };
                return std::make_unique<Made>(*FindRowClass(Row::kElementName), owner);
            }};
}

} // namespace

std::vector<RowClassInfo>& RowClasses() {
    static std::vector<RowClassInfo> classes = [] {
        std::vector<RowClassInfo> c;
        c.push_back(MakeRowClass<TvyrChemical>("Chemical", "Chemicals"));
        c.push_back(MakeRowClass<TvyrCoproduct>("CoProduct", "co-products"));
        c.push_back(MakeRowClass<TvyrFertiliser>("Fertiliser", "Fertilisers"));
        c.push_back(MakeRowClass<TvyrFuelperbiofuel>("Fuelperbiofuel", "Fuels per biofuel"));
        c.push_back(MakeRowClass<TvyrFuelperhectare>("Fuelperhectare", "Fuels per hectare"));
        c.push_back(
            MakeRowClass<TvyrFuelpertfeedstock>("Fuelpertfeedstock", "Fuels per feedstock"));
        c.push_back(MakeRowClass<TvyrOtherInput>("OtherInput", "Other inputs"));
        c.push_back(MakeRowClass<TvyrResidue>("Residue", "Residues"));
        c.push_back(MakeRowClass<TvyrTransportFuel>("TransportFuel", "Transports fuel"));
        return c;
    }();
    return classes;
}

RowClassInfo* FindRowClass(std::string_view elementName) {
    // The modules name their row classes as they are registered: the same letters first.
    for (RowClassInfo& info : RowClasses())
        if (info.elementName == elementName)
            return &info;
    // A name in another case (from a file): an ASCII name is compared only with names of its
    // length.
    bool ascii = IsAscii(elementName);
    for (RowClassInfo& info : RowClasses())
        if ((!ascii || info.elementName.size() == elementName.size()) &&
            SameText(info.elementName, elementName))
            return &info;
    return nullptr;
}

std::string TArrayElement::ColumnTitle(int column) const {
    auto columns = GridColumns();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return {};
    return columns[static_cast<std::size_t>(column)].title;
}

int TArrayElement::ColumnKind(int column) const {
    auto columns = GridColumns();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return -1;
    const GridColumn& c = columns[static_cast<std::size_t>(column)];
    if (!c.property)
        return 0;
    if (c.unit)
        return 4;
    if (dynamic_cast<const TVYRList*>(c.property))
        return 1;
    return dynamic_cast<const TVYRfloat*>(c.property) ? 3 : 2;
}

TVYRProperty* TArrayElement::ColumnProperty(int column) const {
    auto columns = GridColumns();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return nullptr;
    return columns[static_cast<std::size_t>(column)].property;
}

namespace {

// The row whose properties Add is making on this thread: the properties of the model row it
// copies (none when it is made anew), where the properties made are listed, the place of the
// next one and whether every one so far was copied.
struct RowBeingMade {
    const TArrayElement* row = nullptr;
    const std::vector<TVYRProperty*>* model = nullptr;
    std::vector<TVYRProperty*>* made = nullptr;
    std::size_t next = 0;
    bool allCopied = true;
};

thread_local RowBeingMade t_making;

std::atomic<bool> g_copyingModelRows{true};

// A model row: one per row class, row type and scheme, on each thread; row is null when rows
// of that kind are made anew.
struct ModelRow {
    const RowClassInfo* rowClass;
    const std::type_info* type;
    SchemeCode scheme;
    std::unique_ptr<TArrayElement> row;
};

// True when a copy of every property of row is what a new row of its kind has: the properties
// are all registered ones made by Add in that order, their links name places in the row only
// and no list holds an item filter of its own; the row has no tables.
bool CanServeAsModel(const TArrayElement& row, const std::vector<TVYRProperty*>& made) {
    if (made != row.Properties() || !row.Arrays().empty())
        return false;
    for (TVYRProperty* p : made) {
        if (p->HasOwnLinks())
            return false;
        if (TVYRList* list = p->AsList(); list && list->GetItemFilter())
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<TArrayElement>& TArrayElement::ModelFor(const TArrayElement& row,
                                                        const RowClassInfo& rowClass,
                                                        TVYRElement* owner) {
    thread_local std::deque<ModelRow> models;
    // The scheme decides some units (the module's scheme, as the row has not yet any cells).
    const SchemeCode scheme = row.GetScheme();
    const std::type_info& type = typeid(row);
    for (ModelRow& model : models)
        if (model.rowClass == &rowClass && (model.type == &type || *model.type == type) &&
            model.scheme == scheme)
            return model.row;
    std::unique_ptr<TArrayElement> model = rowClass.create(owner);
    model->m_rowClass = &rowClass;
    std::vector<TVYRProperty*> made;
    model->MakeProperties(nullptr, &made);
    // The model outlives the module it was made for.
    model->m_parent = nullptr;
    if (typeid(*model) != type || !CanServeAsModel(*model, made))
        model.reset();
    models.push_back({&rowClass, &type, scheme, std::move(model)});
    return models.back().row;
}

bool TArrayElement::MakeProperties(const TArrayElement* model, std::vector<TVYRProperty*>* made) {
    ReserveAsClass();
    RowBeingMade outer = t_making;
    t_making = {this, model ? &model->Properties() : nullptr, made, 0, true};
    CreateProperties();
    bool copied = model && t_making.allCopied && t_making.next == model->Properties().size() &&
                  Properties().size() == model->Properties().size();
    t_making = outer;
    if (model && !copied)
        return false;
    // A copy holds the links of its model already.
    if (!model)
        LinkProperties();
    RememberAsClass();
    return true;
}

const TVYRProperty* TArrayElement::ModelOfNext(
    const std::type_info& type, std::pair<std::string_view, std::string_view> names) const {
    const RowBeingMade& making = t_making;
    if (making.row != this || !making.model || making.next >= making.model->size())
        return nullptr;
    const TVYRProperty* model = (*making.model)[making.next];
    return typeid(*model) == type && model->Caption() == names.first &&
                   model->Ident() == names.second
               ? model
               : nullptr;
}

void TArrayElement::NoteMade(TVYRProperty& property, bool copied) {
    RowBeingMade& making = t_making;
    if (making.row != this)
        return;
    ++making.next;
    making.allCopied = making.allCopied && copied;
    if (making.made)
        making.made->push_back(&property);
}

void TArrayElement::SetCopyingModelRows(bool copying) {
    g_copyingModelRows.store(copying, std::memory_order_relaxed);
}

std::unique_ptr<TArrayElement> TArrayElement::Create(const RowClassInfo& rowClass,
                                                     TVYRElement* owner) {
    std::unique_ptr<TArrayElement> row = rowClass.create(owner);
    row->m_rowClass = &rowClass;
    if (!g_copyingModelRows.load(std::memory_order_relaxed)) {
        row->MakeProperties(nullptr, nullptr);
        return row;
    }
    std::unique_ptr<TArrayElement>& model = ModelFor(*row, rowClass, owner);
    if (model) {
        if (row->MakeProperties(model.get(), nullptr))
            return row;
        // A row that makes other properties than its model: its kind is made anew from now on.
        model.reset();
        row = rowClass.create(owner);
        row->m_rowClass = &rowClass;
    }
    row->MakeProperties(nullptr, nullptr);
    return row;
}

pugi::xml_node TArrayElement::SaveToXml(pugi::xml_node parent, XmlFlags flags,
                                        const std::vector<std::string>* linkFilter) {
    pugi::xml_node node = TVYRElement::SaveToXml(parent, flags, linkFilter);
    for (TVYRProperty* p : Properties()) {
        if (!p->IsDefault() || p->HasCalcDefault() || p->Ident().empty() ||
            node.attribute(p->Ident().c_str()))
            continue;
        auto* number = dynamic_cast<TVYRfloat*>(p);
        std::string text =
            EscapeValueText(number ? FormatGeneral(number->Value()) : p->GetXmlText());
        if (text.empty())
            continue;
        if (text.size() <= 50) {
            node.append_attribute(p->Ident().c_str()) = text.c_str();
            continue;
        }
        pugi::xml_node prop = node.child("prop");
        if (!prop)
            prop = node.append_child("prop");
        prop.append_child(p->Ident().c_str()).text().set(text.c_str());
    }
    return node;
}

void TArrayElement::ClearModified() {
    if (m_parent)
        m_parent->ClearModified();
}

void TArrayElement::SetModified() {
    if (m_parent)
        m_parent->SetModified();
}

TDefVersion* TArrayElement::GetDefaultsVersion() const {
    return m_parent ? m_parent->GetDefaultsVersion() : nullptr;
}

SchemeCode TArrayElement::GetScheme() const {
    return m_parent ? m_parent->GetScheme() : SchemeCode::Uk;
}

long double TArrayElement::GetConversionFactor(int kind, long double fallback) {
    return m_parent ? m_parent->GetConversionFactor(kind, fallback) : fallback;
}

TFilterGUID TArrayElement::GetFilterGuids() {
    return m_parent ? m_parent->GetFilterGuids() : PropertyOwner::GetFilterGuids();
}

TArrayElement::CellPlan::CellPlan(const TVYRElement& row,
                                 std::span<const std::string_view> columnNames) {
    const auto& properties = row.Properties();
    m_idents.reserve(properties.size());
    for (std::size_t p = 0; p < properties.size(); ++p) {
        m_idents.push_back(&properties[p]->Ident());
        for (std::size_t c = 0; c < columnNames.size(); ++c)
            if (SameText(columnNames[c], properties[p]->Ident())) {
                m_cells.push_back({p, c});
                break;
            }
    }
}

bool TArrayElement::CellPlan::Fits(const TVYRElement& row) const {
    const auto& properties = row.Properties();
    if (properties.size() != m_idents.size())
        return false;
    for (std::size_t p = 0; p < properties.size(); ++p) {
        const std::string& ident = properties[p]->Ident();
        if (&ident != m_idents[p] && ident != *m_idents[p])
            return false;
    }
    return true;
}

void TArrayElement::ApplyDefaultRow(std::span<const std::string_view> columnNames,
                                    std::span<const std::string_view> cells, bool force,
                                    std::span<const int> references,
                                    std::span<const std::string_view> details,
                                    std::span<const std::string_view> magnitudes,
                                    const CellPlan* plan) {
    auto at = [](std::span<const std::string_view> v, std::size_t i) {
        return i < v.size() ? v[i] : std::string_view();
    };
    DependantRefreshScope refreshes; // each dependant once, after all of the row's cells
    std::optional<CellPlan> own;
    if (!plan || !plan->Fits(*this))
        plan = &own.emplace(*this, columnNames);
    for (const CellPlan::Cell& cell : plan->Cells()) {
        std::size_t i = cell.column;
        int reference = i < references.size() ? references[i] : -1;
        Properties()[cell.property]->ApplyDefaultValue(at(cells, i), at(magnitudes, i), force,
                                                       reference, at(details, i));
    }
}

} // namespace quillon

#include "model/elements/TVYRArray.h"

#include "util/Text.h"

#include <algorithm>

namespace quillon {
namespace {

// The broken bar (code 166) between the cells of a details text.
constexpr std::string_view kBrokenBar = "\xC2\xA6";

using Cells = std::vector<std::string_view>;

// The parts of text between the separators: one for a text without any.
Cells Pieces(std::string_view text, std::string_view separator) {
    Cells pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// Splits text into rows at rowSep and each row into cells at cellSep; an empty text has no rows.
// The cells are views of text.
std::vector<Cells> SplitTable(std::string_view text, char rowSep, std::string_view cellSep) {
    std::vector<Cells> table;
    if (text.empty())
        return table;
    for (std::string_view row : Pieces(text, std::string_view(&rowSep, 1)))
        table.push_back(Pieces(row, cellSep));
    return table;
}

const Cells& RowOf(const std::vector<Cells>& table, std::size_t row) {
    static const Cells kNone;
    return row < table.size() ? table[row] : kNone;
}

} // namespace

void TVYRArray::AddRelatedProperty(const std::string& name, TVYRProperty* property) {
    bool listed = std::any_of(RelatedProperties.begin(), RelatedProperties.end(),
                              [&](const auto& p) { return p.second == property; });
    if (!listed)
        RelatedProperties.emplace_back(name, property);
}

TArrayElement* TVYRArray::AddRow() {
    m_rows.push_back(TArrayElement::Create(*m_rowClass, m_owner));
    return m_rows.back().get();
}

bool TVYRArray::DeleteRow(int index) {
    if (index < 0 || index >= Count())
        return false;
    m_rows.erase(m_rows.begin() + index);
    return true;
}

TArrayElement* TVYRArray::Row(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_rows[static_cast<std::size_t>(index)].get();
}

void TVYRArray::BuildRows(bool force, bool wasDefault) {
    std::string_view rowsText = DefaultRowsText;
    std::size_t bar = rowsText.find('|');
    Cells columns;
    std::string_view body;
    if (bar != std::string_view::npos) {
        if (bar > 0)
            columns = Pieces(rowsText.substr(0, bar), ",");
        body = rowsText.substr(bar + 1);
    }
    auto cells = SplitTable(body, ';', ",");
    auto references = SplitTable(DefaultReferencesText, ';', ",");
    auto details = SplitTable(DefaultDetailsText, '|', kBrokenBar);
    auto magnitudes = SplitTable(DefaultMagnitudesText, ';', ",");

    for (std::size_t i = 0; i < cells.size(); ++i) {
        TArrayElement* row = Row(static_cast<int>(i));
        if (!row) {
            if (!force && !wasDefault)
                continue;
            row = AddRow();
        }
        std::vector<int> refs;
        for (std::string_view r : RowOf(references, i))
            refs.push_back(static_cast<int>(ParseIntOr(r, -1)));
        row->ApplyDefaultRow(columns, cells[i], force, refs, RowOf(details, i),
                             RowOf(magnitudes, i));
    }
}

bool TVYRArray::ApplyDefaultRows(const std::string& rowsText, bool force,
                                 const std::string& referencesText, const std::string& detailsText,
                                 const std::string& magnitudesText) {
    bool wasDefault = IsDefault;
    DefaultRowsText = rowsText;
    DefaultReferencesText = referencesText;
    DefaultDetailsText = detailsText;
    DefaultMagnitudesText = magnitudesText;
    if (force || IsDefault)
        m_rows.clear();
    BuildRows(force, wasDefault);
    if (force) {
        IsDefault = true;
        IsCalcDefault = false;
    }
    NotifyDependants();
    return !wasDefault;
}

bool TVYRArray::ResetToDefault() {
    bool wasActual = !IsDefault;
    IsDefault = true;
    IsCalcDefault = false;
    m_rows.clear();
    BuildRows(true, true);
    if (wasActual && m_owner)
        m_owner->SetModified();
    NotifyDependants();
    return wasActual;
}

void TVYRArray::NotifyDependants() {
    for (TVYRProperty* p : Dependants)
        p->RefreshStoredDefault();
}

void TVYRArray::AddDependant(TVYRProperty* property) {
    if (property && std::find(Dependants.begin(), Dependants.end(), property) == Dependants.end())
        Dependants.push_back(property);
}

bool TVYRArray::HasWarning() const {
    if (RelatedProperties.empty())
        return false;
    if (OnCheckRelated)
        return OnCheckRelated(*this);
    return IsDefault &&
           std::any_of(RelatedProperties.begin(), RelatedProperties.end(),
                       [](const auto& p) { return p.second && !p.second->IsDefault(); });
}

std::string TVYRArray::GetWarningText() const {
    if (!HasWarning())
        return {};
    std::vector<std::string> names;
    for (const auto& p : RelatedProperties)
        names.push_back(p.first);
    return "please also provide actual data for \"" + Join(names, ", ") + "\"";
}

std::string TVYRArray::GetCellText(int index, std::string_view ident, bool shortName,
                                   const NumberFormat& format) const {
    TArrayElement* row = Row(index);
    if (!row)
        return {};
    TVYRProperty* p = row->FindProperty(ident);
    return p ? p->GetDisplayText(shortName, format) : std::string();
}

} // namespace quillon

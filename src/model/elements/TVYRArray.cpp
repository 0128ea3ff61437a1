#include "model/elements/TVYRArray.h"

#include "util/Text.h"

#include <algorithm>
#include <span>

namespace quillon {
namespace {

// The broken bar (code 166) between the cells of a details text.
constexpr std::string_view kBrokenBar = "\xC2\xA6";

// The number of times separator occurs in text.
std::size_t Occurrences(std::string_view text, std::string_view separator) {
    std::size_t n = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, at + separator.size()))
        ++n;
    return n;
}

// The cells of a table text: rows at rowSep and each row's cells at cellSep, as views of the
// text held in one list; an empty text has no rows.
class TableCells {
public:
    TableCells(std::string_view text, char rowSep, std::string_view cellSep) {
        if (text.empty())
            return;
        const std::string_view rowSeparator(&rowSep, 1);
        m_rowStarts.reserve(Occurrences(text, rowSeparator) + 2);
        m_cells.reserve(Occurrences(text, rowSeparator) + Occurrences(text, cellSep) + 1);
        for (std::size_t rowStart = 0;;) {
            std::size_t rowEnd = std::min(text.find(rowSep, rowStart), text.size());
            std::string_view row = text.substr(rowStart, rowEnd - rowStart);
            m_rowStarts.push_back(m_cells.size());
            for (std::size_t start = 0;;) {
                std::size_t at = row.find(cellSep, start);
                if (at == std::string_view::npos) {
                    m_cells.push_back(row.substr(start));
                    break;
                }
                m_cells.push_back(row.substr(start, at - start));
                start = at + cellSep.size();
            }
            if (rowEnd == text.size())
                break;
            rowStart = rowEnd + 1;
        }
        m_rowStarts.push_back(m_cells.size());
    }

    std::size_t Rows() const { return m_rowStarts.empty() ? 0 : m_rowStarts.size() - 1; }
    // The cells of a row; none outside the rows.
    std::span<const std::string_view> Row(std::size_t row) const {
        if (row >= Rows())
            return {};
        return std::span(m_cells).subspan(m_rowStarts[row],
                                          m_rowStarts[row + 1] - m_rowStarts[row]);
    }
    // Where the cells of a row start in Cells(), and where they end.
    std::pair<std::size_t, std::size_t> Bounds(std::size_t row) const {
        if (row >= Rows())
            return {0, 0};
        return {m_rowStarts[row], m_rowStarts[row + 1]};
    }
    const std::vector<std::string_view>& Cells() const { return m_cells; }

private:
    std::vector<std::string_view> m_cells;
    std::vector<std::size_t> m_rowStarts;
};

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

std::string_view TVYRArray::DefaultText(DefaultTextKind kind) const {
    std::size_t begin = kind == kRows ? 0 : m_defaultTextEnds[kind - 1];
    std::size_t end = kind == kMagnitudes ? m_defaultTexts.size() : m_defaultTextEnds[kind];
    return std::string_view(m_defaultTexts).substr(begin, end - begin);
}

void TVYRArray::BuildRows(bool force, bool wasDefault) {
    std::string_view rowsText = DefaultText(kRows);
    std::size_t bar = rowsText.find('|');
    std::string_view header;
    std::string_view body;
    if (bar != std::string_view::npos) {
        header = rowsText.substr(0, bar);
        body = rowsText.substr(bar + 1);
    }
    // The column names are one row (none for an empty header, which holds no "|").
    const TableCells columns(header, '|', ",");
    const TableCells cells(body, ';', ",");
    const TableCells references(DefaultText(kReferences), ';', ",");
    const TableCells details(DefaultText(kDetails), '|', kBrokenBar);
    const TableCells magnitudes(DefaultText(kMagnitudes), ';', ",");
    std::vector<int> referenceNumbers;
    referenceNumbers.reserve(references.Cells().size());
    for (std::string_view r : references.Cells())
        referenceNumbers.push_back(static_cast<int>(ParseIntOr(r, -1)));

    for (std::size_t i = 0; i < cells.Rows(); ++i) {
        TArrayElement* row = Row(static_cast<int>(i));
        if (!row) {
            if (!force && !wasDefault)
                continue;
            row = AddRow();
        }
        auto [refsBegin, refsEnd] = references.Bounds(i);
        row->ApplyDefaultRow(columns.Row(0), cells.Row(i), force,
                             std::span(referenceNumbers).subspan(refsBegin, refsEnd - refsBegin),
                             details.Row(i), magnitudes.Row(i));
    }
}

bool TVYRArray::ApplyDefaultRows(const std::string& rowsText, bool force,
                                 const std::string& referencesText, const std::string& detailsText,
                                 const std::string& magnitudesText) {
    bool wasDefault = IsDefault;
    std::string texts;
    texts.reserve(rowsText.size() + referencesText.size() + detailsText.size() +
                  magnitudesText.size());
    texts += rowsText;
    m_defaultTextEnds[kRows] = texts.size();
    texts += referencesText;
    m_defaultTextEnds[kReferences] = texts.size();
    texts += detailsText;
    m_defaultTextEnds[kDetails] = texts.size();
    texts += magnitudesText;
    m_defaultTexts = std::move(texts);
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

#include "model/elements/TVYRArray.h"

#include "util/Text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>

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

TVYRArray::Links& TVYRArray::EnsureLinks() {
    if (!m_links)
        m_links = std::make_unique<Links>();
    return *m_links;
}

const std::vector<TVYRProperty*>& TVYRArray::Dependants() const {
    static const std::vector<TVYRProperty*> none;
    return m_links ? m_links->dependants : none;
}

const std::vector<std::pair<std::string, TVYRProperty*>>& TVYRArray::RelatedProperties() const {
    static const std::vector<std::pair<std::string, TVYRProperty*>> none;
    return m_links ? m_links->related : none;
}

void TVYRArray::SetOnCheckRelated(std::function<bool(const TVYRArray&)> check) {
    if (check || m_links)
        EnsureLinks().onCheckRelated = std::move(check);
}

void TVYRArray::AddRelatedProperty(const std::string& name, TVYRProperty* property) {
    auto& related = EnsureLinks().related;
    bool listed = std::any_of(related.begin(), related.end(),
                              [&](const auto& p) { return p.second == property; });
    if (!listed)
        related.emplace_back(name, property);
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

// A record holds its four texts one after the other in one string, its cells are views of that
// string, and it is never moved once made.
class TVYRArray::DefaultRows {
public:
    using Texts = std::array<std::string_view, 4>;

    explicit DefaultRows(const Texts& texts)
        : m_starts(Starts(texts)), m_texts(Joined(texts)),
          m_columns(Header(Text(kRows)), '|', ","), m_cells(Body(Text(kRows)), ';', ","),
          m_references(Text(kReferences), ';', ","), m_details(Text(kDetails), '|', kBrokenBar),
          m_magnitudes(Text(kMagnitudes), ';', ",") {
        m_referenceNumbers.reserve(m_references.Cells().size());
        for (std::string_view r : m_references.Cells())
            m_referenceNumbers.push_back(static_cast<int>(ParseIntOr(r, -1)));
    }
    DefaultRows(const DefaultRows&) = delete;
    DefaultRows& operator=(const DefaultRows&) = delete;

    ~DefaultRows() { delete m_plan.load(); }

    // The one record of these texts (rows, references, details, magnitudes).
    static const DefaultRows& Find(const Texts& texts) {
        // Each thread remembers the records it found last in slots chosen by the lengths and a
        // few letters of the texts, each checked against the texts: the tables of many chains
        // that take the same texts of the defaults find their record without hashing the texts
        // or taking the lock.
        thread_local std::array<const DefaultRows*, 64> seen{};
        const DefaultRows*& slot = seen[SlotOf(texts) % seen.size()];
        if (slot && slot->Holds(texts))
            return *slot;

        static std::mutex mutex;
        static std::unordered_map<Texts, std::unique_ptr<DefaultRows>, TextsHash> records;
        std::lock_guard<std::mutex> lock(mutex);
        auto it = records.find(texts);
        if (it == records.end()) {
            auto record = std::make_unique<DefaultRows>(texts);
            // Keyed by views of the record's own copy of the texts.
            it = records.emplace(record->OwnTexts(), std::move(record)).first;
        }
        slot = it->second.get();
        return *slot;
    }

    std::size_t Rows() const { return m_cells.Rows(); }

    // Gives the default row at index to row.
    void ApplyTo(TArrayElement& row, std::size_t index, bool force) const {
        auto [refsBegin, refsEnd] = m_references.Bounds(index);
        row.ApplyDefaultRow(m_columns.Row(0), m_cells.Row(index), force,
                            std::span(m_referenceNumbers).subspan(refsBegin, refsEnd - refsBegin),
                            m_details.Row(index), m_magnitudes.Row(index), &PlanFor(row));
    }

private:
    enum TextKind { kRows, kReferences, kDetails, kMagnitudes };

    struct TextsHash {
        std::size_t operator()(const Texts& texts) const {
            std::size_t h = 0;
            for (std::string_view t : texts)
                h = h * 31 + std::hash<std::string_view>()(t);
            return h;
        }
    };

    static std::size_t SlotOf(const Texts& texts) {
        std::size_t slot = 0;
        for (std::string_view t : texts)
            slot = slot * 7 + t.size();
        std::string_view rows = texts[kRows];
        if (!rows.empty())
            slot = slot * 31 + static_cast<unsigned char>(rows[rows.size() / 2]) * 5 +
                   static_cast<unsigned char>(rows.back());
        return slot;
    }
    static std::array<std::size_t, 5> Starts(const Texts& texts) {
        std::array<std::size_t, 5> starts{};
        for (std::size_t i = 0; i < texts.size(); ++i)
            starts[i + 1] = starts[i] + texts[i].size();
        return starts;
    }
    static std::string Joined(const Texts& texts) {
        std::string joined;
        joined.reserve(texts[0].size() + texts[1].size() + texts[2].size() + texts[3].size());
        for (std::string_view t : texts)
            joined += t;
        return joined;
    }
    // The rows text is the column names, "|" and the rows; one without "|" holds neither.
    static std::string_view Header(std::string_view rows) {
        std::size_t bar = rows.find('|');
        return bar == std::string_view::npos ? std::string_view() : rows.substr(0, bar);
    }
    static std::string_view Body(std::string_view rows) {
        std::size_t bar = rows.find('|');
        return bar == std::string_view::npos ? std::string_view() : rows.substr(bar + 1);
    }

    std::string_view Text(TextKind kind) const {
        return std::string_view(m_texts).substr(m_starts[kind], m_starts[kind + 1] - m_starts[kind]);
    }
    Texts OwnTexts() const {
        return {Text(kRows), Text(kReferences), Text(kDetails), Text(kMagnitudes)};
    }
    bool Holds(const Texts& texts) const { return OwnTexts() == texts; }

    // The plan made from the first row given these rows; a row of another shape makes its own.
    const TArrayElement::CellPlan& PlanFor(const TArrayElement& row) const {
        if (const TArrayElement::CellPlan* plan = m_plan.load(std::memory_order_acquire))
            return *plan;
        auto made = std::make_unique<TArrayElement::CellPlan>(row, m_columns.Row(0));
        const TArrayElement::CellPlan* expected = nullptr;
        if (m_plan.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
            return *made.release();
        return *expected;
    }

    std::array<std::size_t, 5> m_starts;
    std::string m_texts;
    // The column names are one row (none for an empty header).
    TableCells m_columns;
    TableCells m_cells;
    TableCells m_references;
    TableCells m_details;
    TableCells m_magnitudes;
    std::vector<int> m_referenceNumbers;
    mutable std::atomic<const TArrayElement::CellPlan*> m_plan{nullptr};
};

void TVYRArray::BuildRows(bool force, bool wasDefault) {
    if (!m_defaults)
        return;
    if (force || wasDefault)
        m_rows.reserve(m_defaults->Rows());
    for (std::size_t i = 0; i < m_defaults->Rows(); ++i) {
        TArrayElement* row = Row(static_cast<int>(i));
        if (!row) {
            if (!force && !wasDefault)
                continue;
            row = AddRow();
        }
        m_defaults->ApplyTo(*row, i, force);
    }
}

bool TVYRArray::ApplyDefaultRows(const std::string& rowsText, bool force,
                                 const std::string& referencesText, const std::string& detailsText,
                                 const std::string& magnitudesText) {
    bool wasDefault = IsDefault;
    m_defaults = &DefaultRows::Find({rowsText, referencesText, detailsText, magnitudesText});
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
    for (TVYRProperty* p : Dependants())
        p->RefreshStoredDefault();
}

void TVYRArray::AddDependant(TVYRProperty* property) {
    if (!property)
        return;
    auto& dependants = EnsureLinks().dependants;
    if (std::find(dependants.begin(), dependants.end(), property) == dependants.end())
        dependants.push_back(property);
}

bool TVYRArray::HasWarning() const {
    if (RelatedProperties().empty())
        return false;
    if (m_links->onCheckRelated)
        return m_links->onCheckRelated(*this);
    return IsDefault &&
           std::any_of(m_links->related.begin(), m_links->related.end(),
                       [](const auto& p) { return p.second && !p.second->IsDefault(); });
}

std::string TVYRArray::GetWarningText() const {
    if (!HasWarning())
        return {};
    std::vector<std::string> names;
    for (const auto& p : RelatedProperties())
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

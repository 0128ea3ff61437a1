#pragma once

#include "model/elements/TArrayElement.h"
#include "util/ObjectPool.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

// A table of rows of one row class, owned by a module: default rows from the defaults file or
// actual rows entered by the user or filled by a calculation.
class TVYRArray : public PropertyArray {
public:
    // An empty default table of rowClass for owner.
    TVYRArray(TVYRElement* owner, const RowClassInfo& rowClass)
        : m_owner(owner), m_rowClass(&rowClass) {}

    // Tables live in the model's storage, like their rows.
    static void* operator new(std::size_t size) { return ModelStorage::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        ModelStorage::Free(block, size);
    }

    PropertyOwner* ArrayOwner() const override { return m_owner; }
    bool RowsAreDefault() const override { return IsDefault; }
    void AddRelatedProperty(const std::string& name, TVYRProperty* property) override;

    // Appends a new row of the row class (owned by the table) and returns it.
    TArrayElement* AddRow();
    // Deletes all rows.
    void Clear() { m_rows.clear(); }
    // Deletes the row at index; false outside the rows.
    bool DeleteRow(int index);
    int Count() const { return static_cast<int>(m_rows.size()); }
    // The row at index, or null outside the rows.
    TArrayElement* Row(int index) const;

    // Takes default rows: rowsText is the column names, "|" and the rows (";" between rows, ","
    // between cells); references and magnitudes by ";" and ","; details by "|" and the broken
    // bar. Rows of a default table (or all rows with force) are replaced; true when the table
    // was actual.
    bool ApplyDefaultRows(const std::string& rowsText, bool force,
                          const std::string& referencesText, const std::string& detailsText,
                          const std::string& magnitudesText);
    // Makes the table default and rebuilds its rows from the stored default texts; true when it
    // was actual (the owner is then marked changed).
    bool ResetToDefault();
    // Refreshes the stored default of every dependant property.
    void NotifyDependants();
    // Lists a property whose stored default follows the rows, once.
    void AddDependant(TVYRProperty* property);
    // True when related properties hold actual data that the default rows do not match.
    bool HasWarning() const;
    // "please also provide actual data for "..."" when HasWarning, else empty.
    std::string GetWarningText() const;
    // The text of property ident of row index; empty outside the rows or for an unknown ident.
    std::string GetCellText(int index, std::string_view ident, bool shortName,
                            const NumberFormat& format = {}) const;

    TVYRElement* Owner() const { return m_owner; }
    const RowClassInfo& RowClass() const { return *m_rowClass; }

    // The properties whose stored default follows the rows.
    const std::vector<TVYRProperty*>& Dependants() const;
    // The properties whose actual data belong with the rows, each with the name the warning
    // gives it.
    const std::vector<std::pair<std::string, TVYRProperty*>>& RelatedProperties() const;
    // Replaces the check of the related properties that HasWarning makes.
    void SetOnCheckRelated(std::function<bool(const TVYRArray&)> check);

    bool IsDefault = true;
    bool IsCalcDefault = false;

private:
    // The default rows read from their four texts: tables given the same texts share one record,
    // kept to the end of the process, instead of each holding and reading its own copy.
    class DefaultRows;

    // What few tables have, held apart and made when first set, so that the many tables without
    // them stay small.
    struct Links {
        std::vector<TVYRProperty*> dependants;
        std::vector<std::pair<std::string, TVYRProperty*>> related;
        std::function<bool(const TVYRArray&)> onCheckRelated;
    };
    Links& EnsureLinks();

    void BuildRows(bool force, bool wasDefault);

    TVYRElement* m_owner;
    const RowClassInfo* m_rowClass;
    std::vector<std::unique_ptr<TArrayElement>> m_rows;
    // The default rows last given; null before any.
    const DefaultRows* m_defaults = nullptr;
    std::unique_ptr<Links> m_links;
};

} // namespace quillon

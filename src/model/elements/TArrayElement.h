#pragma once

#include "model/elements/TVYRElement.h"

#include <functional>
#include <span>

namespace quillon {

class TArrayElement;

// A row class: the element name of its rows in the file, the title of its tables and how a row
// is made. Module code may replace create with its own row class.
struct RowClassInfo {
    std::string elementName;
    std::string title;
    std::function<std::unique_ptr<TArrayElement>(TVYRElement* owner)> create;
};

// The row classes, searched before the element kinds when a file names an element.
std::vector<RowClassInfo>& RowClasses();

// The row class with that element name (without regard to case), or null.
RowClassInfo* FindRowClass(std::string_view elementName);

// One row of a table of a module: its properties are the row's cells.
class TArrayElement : public TVYRElement {
public:
    // Creates the row of rowClass for the module owner (not yet in any table).
    static std::unique_ptr<TArrayElement> Create(const RowClassInfo& rowClass, TVYRElement* owner);

    void ClearModified() override;
    void SetModified() override;
    TDefVersion* GetDefaultsVersion() const override;
    SchemeCode GetScheme() const override;
    long double GetConversionFactor(int kind, long double fallback) override;
    TFilterGUID GetFilterGuids() override;
    std::string GetElementType() const override { return m_rowClass->elementName; }
    const RowClassInfo* GetRowClass() const override { return m_rowClass; }
    // Writes the row with every cell, also those still on their default (only cells whose
    // default is computed from other cells are left out), so that a row of an actual table reads
    // back as it was instead of taking the cells of whichever default row has its index.
    pugi::xml_node SaveToXml(pugi::xml_node parent, XmlFlags flags,
                             const std::vector<std::string>* linkFilter) override;

    // One grid column: its title, the property it shows (null for a computed column) and
    // whether it shows that property's unit instead of its number.
    struct GridColumn {
        const char* title;
        TVYRProperty* property;
        bool unit;
    };

    // The grid columns in order; none for the base.
    virtual std::vector<GridColumn> GridColumns() const { return {}; }
    // The number of grid columns.
    int ColumnCount() const { return static_cast<int>(GridColumns().size()); }
    // The title of a grid column; empty outside the columns.
    std::string ColumnTitle(int column) const;
    // The editor kind of a grid column: 0 read-only (a computed column), 1 a choice of the code
    // list, 2 a text, 3 a number, 4 a unit; -1 outside the columns.
    virtual int ColumnKind(int column) const;
    // The property shown in a grid column (for a unit column the property whose unit it shows);
    // null for a computed column or outside the columns.
    virtual TVYRProperty* ColumnProperty(int column) const;
    // The text of a grid column; empty for the base.
    virtual std::string GetCellText(int column) const { return {}; }
    // Which columns of a default table the properties of a row take: for each property that a
    // column names (without regard to case), in the order of the properties, the property's
    // place and the first such column. Made from one row, it serves every row that has the same
    // properties in the same order.
    class CellPlan {
    public:
        CellPlan(const TVYRElement& row, std::span<const std::string_view> columnNames);
        // True when row has the properties the plan was made from, in the same order.
        bool Fits(const TVYRElement& row) const;

        struct Cell {
            std::size_t property;
            std::size_t column;
        };
        const std::vector<Cell>& Cells() const { return m_cells; }

    private:
        std::vector<std::string> m_idents;
        std::vector<Cell> m_cells;
    };

    // Applies one default row: each property named by a column takes its cell with force, the
    // reference index, the detail and the magnitude of that column, in the order of the
    // properties. plan, when given and fitting the row, says which column each property takes.
    void ApplyDefaultRow(std::span<const std::string_view> columnNames,
                         std::span<const std::string_view> cells, bool force,
                         std::span<const int> references, std::span<const std::string_view> details,
                         std::span<const std::string_view> magnitudes,
                         const CellPlan* plan = nullptr);

protected:
    TArrayElement(const RowClassInfo& rowClass, TVYRElement* owner)
        : TVYRElement(owner), m_rowClass(&rowClass) {}

private:
    const RowClassInfo* m_rowClass;
};

// A row of chemicals used by a process.
class TvyrChemical : public TArrayElement {
public:
    static constexpr const char* kElementName = "Chemical";
    using TArrayElement::TArrayElement;
};

// A row of co-products.
class TvyrCoproduct : public TArrayElement {
public:
    static constexpr const char* kElementName = "CoProduct";
    using TArrayElement::TArrayElement;
};

// A row of fertilisers applied per hectare.
class TvyrFertiliser : public TArrayElement {
public:
    static constexpr const char* kElementName = "Fertiliser";
    using TArrayElement::TArrayElement;
};

// A row of fuels used per tonne of biofuel.
class TvyrFuelperbiofuel : public TArrayElement {
public:
    static constexpr const char* kElementName = "Fuelperbiofuel";
    using TArrayElement::TArrayElement;
};

// A row of fuels used per hectare.
class TvyrFuelperhectare : public TArrayElement {
public:
    static constexpr const char* kElementName = "Fuelperhectare";
    using TArrayElement::TArrayElement;
};

// A row of fuels used per tonne of feedstock.
class TvyrFuelpertfeedstock : public TArrayElement {
public:
    static constexpr const char* kElementName = "Fuelpertfeedstock";
    using TArrayElement::TArrayElement;
};

// A row of other inputs.
class TvyrOtherInput : public TArrayElement {
public:
    static constexpr const char* kElementName = "OtherInput";
    using TArrayElement::TArrayElement;
};

// A row of residues.
class TvyrResidue : public TArrayElement {
public:
    static constexpr const char* kElementName = "Residue";
    using TArrayElement::TArrayElement;
};

// A row of transport fuels.
class TvyrTransportFuel : public TArrayElement {
public:
    static constexpr const char* kElementName = "TransportFuel";
    using TArrayElement::TArrayElement;
};

} // namespace quillon

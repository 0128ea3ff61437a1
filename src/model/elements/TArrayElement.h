#pragma once

#include "model/elements/TVYRElement.h"

#include <functional>
#include <span>
#include <type_traits>
#include <typeinfo>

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
    // Creates the row of rowClass for the module owner (not yet in any table). The rows of one
    // class and one row type under modules of one scheme are made alike, so each but the first
    // copies the properties of a model row made once for them (names, links by place, values
    // and state as a new row has them) instead of making and linking them anew. A row class
    // whose LinkProperties binds anything but the row's own properties with each other, or
    // whose properties are not all made by Add, is made anew every time.
    static std::unique_ptr<TArrayElement> Create(const RowClassInfo& rowClass, TVYRElement* owner);
    // Whether Create copies model rows (on at start); off, every row is made anew as a model
    // row is, which is what a copy must equal.
    static void SetCopyingModelRows(bool copying);

    // Creates a property of class P owned by the row and registers it: while the row copies a
    // model row, a copy of the property made at the same place when it is of class P with the
    // same caption and ident (the first two arguments of every property class).
    template <class P, class... Args> P* Add(NameText caption, NameText ident, Args&&... args) {
        if constexpr (std::is_constructible_v<P, PropertyOwner*, const P&>) {
            if (const TVYRProperty* model =
                    ModelOfNext(typeid(P), {caption.View(), ident.View()})) {
                P* copy = static_cast<P*>(
                    AddProperty(std::make_unique<P>(this, static_cast<const P&>(*model))));
                NoteMade(*copy, true);
                return copy;
            }
        }
        P* made = TVYRElement::Add<P>(caption, ident, std::forward<Args>(args)...);
        NoteMade(*made, false);
        return made;
    }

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
        // The shared idents of the row's properties, which live to the end of the process: a
        // row whose properties hold the same copies fits without comparing a text.
        std::vector<const std::string*> m_idents;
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
    // The model row of the row class, the type and the scheme of row, made when first asked;
    // it holds null when rows of that kind cannot be copied.
    static std::unique_ptr<TArrayElement>& ModelFor(const TArrayElement& row,
                                                    const RowClassInfo& rowClass,
                                                    TVYRElement* owner);
    // Makes and links the properties, or copies those of model when given; made, when given,
    // receives the properties in the order Add made them. False when the row did not make the
    // properties of model in its order and classes: it is then unfinished.
    bool MakeProperties(const TArrayElement* model, std::vector<TVYRProperty*>* made);
    // The property of the model row at the place of the next Add when it is of class type and
    // has those names; null when the row copies none or that property is another.
    const TVYRProperty* ModelOfNext(const std::type_info& type,
                                    std::pair<std::string_view, std::string_view> names) const;
    // Counts a property made by Add, copied or made anew.
    void NoteMade(TVYRProperty& property, bool copied);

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

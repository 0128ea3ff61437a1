#pragma once

#include "defaults/Defaults.h"
#include "defaults/SchemeCodes.h"
#include "model/properties/ChoiceList.h"
#include "util/SharedText.h"

#include <functional>
#include <string>
#include <string_view>

namespace quillon {

class PropertyArray;
class TVYRProperty;

// One thing a property found from constant arguments of its constructor (a float's number shape,
// its unit description), with the arguments it was found from: the property made at the same
// place by the next element of the class takes it when its arguments are the same.
struct PropertyMemo {
    const void* from = nullptr;
    long long number = 0;
    std::string text;
    const void* found = nullptr;

    // True when the memo was found from these arguments.
    bool Holds(const void* from, long long number, std::string_view text) const {
        return found && this->from == from && this->number == number && this->text == text;
    }
    // Remembers what was found from these arguments.
    void Keep(const void* from, long long number, std::string_view text, const void* found) {
        this->from = from;
        this->number = number;
        this->text = text;
        this->found = found;
    }
};

// What the property made at one place of an element class found while being made.
struct PropertySlot {
    // The shared record of its identifier and caption, and the literal texts of the program
    // that hold them when it was given those (else null).
    const SharedTexts<2>::Record* names = nullptr;
    const char* literalIdent = nullptr;
    const char* literalCaption = nullptr;
    // A float's number shape (from its precision and tolerance).
    PropertyMemo shape;
    // A float's unit description (from its unit class and description).
    PropertyMemo unit;
};

// The test a code-list entry must pass to be offered in a choice list: the code list, the row and
// its text; the data a filter needs is captured by the closure.
using ItemFilter = std::function<bool(const TDefMap& codeList, int row, const std::string& text)>;

// What a typed property needs from the element that owns it (a module, a table row, a month, a
// year or the project): its defaults, its scheme and its physical factors. The element classes
// implement it.
class PropertyOwner {
public:
    virtual ~PropertyOwner() = default;

    // The defaults version that governs the element, or null when there is none.
    virtual TDefVersion* GetDefaultsVersion() const = 0;

    // A physical factor for unit conversions (0 density, 1 and 3 heating value, 2 energy per
    // litre); the base answer is fallback.
    virtual long double GetConversionFactor(int kind, long double fallback) { return fallback; }

    // The shared record of a new property's identifier and caption (SharedTexts<2>::Intern);
    // an element may answer from what the last element of its class made.
    virtual const SharedTexts<2>::Record& PropertyNames(std::string_view ident,
                                                        std::string_view caption) {
        return SharedTexts<2>::Intern({ident, caption});
    }
    // While the element is being made, the slot of the property that PropertyNames named last,
    // where its class keeps what the next property made at that place may take; null when the
    // element keeps none. Valid until the next property is named.
    virtual PropertySlot* SlotOfNamedProperty() { return nullptr; }
    // Marks the element as changed since it was last saved.
    virtual void SetModified() = 0;

    // The reporting scheme that applies to the element.
    virtual SchemeCode GetScheme() const = 0;

    // The module's default values set in version, or null (rows and containers have none).
    virtual TDefValues* FindDefaultsFor(TDefVersion& version) { return nullptr; }

    // The chain context of default lookups: country of origin, biofuel type, feedstock,
    // conversion product and process type; the base is "INV", "INV", "INV", "", "".
    virtual TFilterGUID GetFilterGuids() { return {"INV", "INV", "INV", "", ""}; }

    // Reads the default text of one property (ident) from its defaults in version for the filter
    // (the GUIDs turned into filter rows, then the property's cell); false when any step finds
    // nothing. The base finds nothing.
    virtual bool ReadDefaultCell(TDefVersion& version, const TFilterGUID& filter,
                                 TDefProperty& defaults, const std::string& ident,
                                 std::string& text) {
        return false;
    }

    // The place of one of the element's own properties, which stays the same while the element
    // lives, so that links between properties can be kept as places shared by every element of
    // a class; -1 for a property it does not hold. The base keeps no places.
    virtual int PropertyPosition(const TVYRProperty& property) const { return -1; }

    // The property at a place that PropertyPosition gave.
    virtual TVYRProperty* PropertyAtPosition(int position) const { return nullptr; }

    // The place of one of the element's row tables, likewise; -1 for one it does not hold.
    virtual int ArrayPosition(const PropertyArray& array) const { return -1; }

    // The row table at a place that ArrayPosition gave.
    virtual PropertyArray* ArrayAtPosition(int position) const { return nullptr; }

    // Fills list with the ordered choice list of a code list of version, each entry with its row
    // (the code-list fill of the defaults lookup), offering only what filter accepts; returns the
    // count. The base offers nothing.
    virtual int FillCodeList(TDefVersion& version, const std::string& mapIdent,
                             const ItemFilter& filter, ChoiceList& list) {
        list.clear();
        return 0;
    }
};

// What a typed property needs from a table of rows of the same element that it is related to.
// The row-table class implements it.
class PropertyArray {
public:
    virtual ~PropertyArray() = default;

    // The element that owns the table.
    virtual PropertyOwner* ArrayOwner() const = 0;

    // True while the rows are default data.
    virtual bool RowsAreDefault() const = 0;

    // Lists (name, property) among the table's related properties.
    virtual void AddRelatedProperty(const std::string& name, TVYRProperty* property) = 0;
};

} // namespace quillon

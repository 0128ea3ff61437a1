#pragma once

#include "model/properties/ChoiceList.h"
#include "model/properties/PropertyOwner.h"
#include "model/properties/TVYRString.h"

#include <cstdint>
#include <memory>

namespace quillon {

class TDefMap;

// A choice from a code list of the defaults (a country, a fuel type, a feedstock): the value is
// the GUID of a row of the code list. Each concrete class names its code list.
class TVYRList : public TVYRString {
public:
    using TVYRString::TVYRString;
    // A list of owner alike to from in all but its owner (an item filter of its own, which
    // few lists have, is not copied).
    TVYRList(PropertyOwner* owner, const TVYRList& from) : TVYRString(owner, from) {}
    ~TVYRList() override;

    TVYRList* AsList() override { return this; }

    // The Item text of the current default GUID; empty without a default or defaults version.
    std::string GetDefaultValueAsString(const NumberFormat& format) const override;

    // Clears the value and the stored default and, for an integer text, stores the GUID of that
    // row of the code list as the default; only on a default property or with force.
    void ApplyDefaultValue(std::string_view text, std::string_view magnitude, bool force,
                           int referenceIndex, std::string_view detail) override;

    // "-" for a value that means unknown, else the Item text of the current GUID.
    std::string GetDisplayText(bool shortName, const NumberFormat& format) const override;

    // The identifier of the code list: the class name without its first four letters.
    virtual std::string GetMapIdent() const = 0;

    // Fills list with the code list's choice list, each entry with its row, through filter or,
    // when none is given, the property's own item filter; returns the count (0 without a
    // defaults version).
    int FillItems(ChoiceList& list, const ItemFilter& filter = {}) const;

    // Sets the value to the first item offered, if any.
    void SelectFirstItem();

    // Sets the value to the GUID of a row of the code list.
    void SetValueByRow(int row);

    // Sets the value to the item that text names: the GUID of a row of the code list, or the
    // text of one of the items offered (any case). Throws Error naming the items offered when
    // none matches, so a mistyped item is never stored.
    void SelectItemByText(std::string_view text);

    // The row of the current GUID, or -1.
    int RowOfValue() const;

    // The Item text of the current GUID, empty when unknown; held by the code list until its
    // rows change.
    const std::string& ValueText() const;

    // True when the Item text of the current GUID is "-", "Unknown" or "U/K" (any case).
    bool IsNoneValue() const;

    // The current GUID when it is a row of the code list, else empty; a shared copy that lives
    // until the program ends, so it stays valid when the value changes.
    const std::string& ValidValue() const;

    // True when the current GUID is a row of the code list (ValidValue is not empty).
    bool HasValidValue() const { return RowOfValue() >= 0; }

    // The text in another column of the current GUID's row, empty when unknown; held by the code
    // list until its rows change.
    const std::string& ColumnOfValue(std::string_view column) const;

    // That text read as a number, blanks at both ends ignored; 0 when unknown or not a number.
    long double NumberOfValue(std::string_view column) const;

    // The row whose column equals text (any case); for "-" also the row whose column is "U/K".
    int RowWhere(std::string_view column, std::string_view text) const;

    // Sets the filter that FillItems applies when it is given none.
    void SetItemFilter(ItemFilter filter);

    // The property's own item filter.
    const ItemFilter& GetItemFilter() const;

    // The code list of the class in version (added empty when the version has none).
    TDefMap& CodeListIn(TDefVersion& version) const;

protected:
    // The code list in the owner's defaults version, or null without a version.
    TDefMap* CodeList() const;

private:
    // CodeListIn for a class whose code list is not at hand in its first place.
    [[gnu::noinline]] TDefMap& FindCodeListIn(TDefVersion& version) const;

    // The row of the current GUID in map (the code list), or -1.
    int RowOfValueIn(const TDefMap* map) const;

    // The row of the value last asked for, valid while the code list holds the lines of
    // m_rowStamp (lines of equal stamps are equal) and the value is m_rowGuid; none is known
    // while m_rowGuid is empty (an empty value has no row and is not remembered).
    mutable std::uint64_t m_rowStamp = 0;
    mutable SharedText m_rowGuid;
    mutable int m_row = -1;
    // True while the list has an item filter of its own.
    bool m_hasOwnFilter = false;
};

// A choice from the code list "Country".
class TvyrCountry : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "Country"; }
};

// A choice from the code list "ChemicalType".
class TvyrChemicalType : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "ChemicalType"; }
};

// A choice from the code list "ConvProduct".
class TvyrConvProduct : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "ConvProduct"; }
};

// A choice from the code list "CoproductType".
class TvyrCoproductType : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "CoproductType"; }
};

// A choice from the code list "CoproductUse".
class TvyrCoproductUse : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "CoproductUse"; }
};

// A choice from the code list "FeedstockType".
class TvyrFeedstockType : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "FeedstockType"; }
};

// A choice from the code list "FertType".
class TvyrFertType : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "FertType"; }
};

// A choice from the code list "Fueltype".
class TvyrFueltype : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "Fueltype"; }
};

// A choice from the code list "FuelTypeProduced".
class TvyrFuelTypeProduced : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "FuelTypeProduced"; }
};

// A choice from the code list "LandUse301105".
class TvyrLandUse301105 : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "LandUse301105"; }
};

// A choice from the code list "Mode".
class TvyrMode : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "Mode"; }
};

// A choice from the code list "ResidueUse".
class TvyrResidueUse : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "ResidueUse"; }
};

// A choice from the code list "Standard".
class TvyrStandard : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "Standard"; }
};

// A choice from the code list "OtherType".
class TvyrOtherType : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "OtherType"; }
};

// A choice from the code list "NUTS2Region".
class TvyrNUTS2Region : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "NUTS2Region"; }
};

// A choice from the code list "ProcessType".
class TvyrProcessType : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "ProcessType"; }
};

// A choice from the code list "R09LUClimateRegion".
class TvyrR09LUClimateRegion : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "R09LUClimateRegion"; }
};

// A choice from the code list "R09LUContinent".
class TvyrR09LUContinent : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "R09LUContinent"; }
};

// A choice from the code list "R09LUCropInput".
class TvyrR09LUCropInput : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "R09LUCropInput"; }
};

// A choice from the code list "R09LUCropManagement".
class TvyrR09LUCropManagement : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "R09LUCropManagement"; }
};

// A choice from the code list "R09LUDomain".
class TvyrR09LUDomain : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "R09LUDomain"; }
};

// A choice from the code list "R09LUEcologicalZone".
class TvyrR09LUEcologicalZone : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "R09LUEcologicalZone"; }
};

// A choice from the code list "R09LULandUse".
class TvyrR09LULandUse : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "R09LULandUse"; }
};

// A choice from the code list "R09LULandUseType".
class TvyrR09LULandUseType : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "R09LULandUseType"; }
};

// A choice from the code list "R09LUSoilType".
class TvyrR09LUSoilType : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "R09LUSoilType"; }
};

// A choice from the code list "GHGdataType".
class TvyrGHGdataType : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "GHGdataType"; }
};

// A choice from the code list "PlantInOp".
class TvyrPlantInOp : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "PlantInOp"; }
};

// A choice from the code list "H2Compression".
class TvyrH2Compression : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "H2Compression"; }
};

// A choice from the code list "EndUse".
class TvyrEndUse : public TVYRList {
public:
    using TVYRList::TVYRList;
    std::string GetMapIdent() const override { return "EndUse"; }
};

} // namespace quillon

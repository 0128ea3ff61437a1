#pragma once

#include "model/elements/TElement.h"

#include <string>

namespace quillon {

class TVYRBoolean;
class TVYRInteger;
class TVYRString;
class TVYRfloat;
class TVYRfloatWithUnit;
class TvyrCountry;

// What the drying and storage, transport, conversion and depot modules share: a country of
// origin of their own that defaults to the country passed down the chain, the introduction text,
// the accuracy level the user chose (0 while all the module's data are default) and the mark that
// asks the user for actual data.
class ProcessModule : public TElement {
public:
    // The module's own country when one is entered, else the one passed down the chain.
    std::string GetCountryOfOrigin() override;
    // 0 while all the module's data are default, else the accuracy level chosen.
    int GetAccuracyLevel() const override;
    TVYRProperty* WarnIfAllDefaultProperty() const override;

protected:
    // Each adds one shared property; a module calls them where the property stands in its list
    // of properties (the order of the file).
    void AddCountryOfOrigin(NameText caption);
    void AddIntroductionText();
    void AddAccuracyLevel();
    void AddWarnIfAllDefault();
    // What the electricity used is counted per tonne of.
    enum class ElectricityPer { Output, Feedstock };
    // The electricity emissions factor and the electricity used per tonne of output or
    // feedstock, of the modules that use electricity.
    TVYRfloatWithUnit* AddElectricityFactor();
    TVYRfloatWithUnit* AddElectricityUsed(ElectricityPer per);
    // Makes the country's default the country passed down (LinkProperties calls it).
    void LinkCountryOfOrigin();
    // Warns "Please include the electricity emissions factor" while the factor in use is 0,
    // entered or default; with exemptHydrogen not in a chain of hydrogen from renewable
    // electricity, whose plant counts its electricity as renewable.
    void BindElectricityWarning(TVYRfloat& factor, bool exemptHydrogen = false);

    TvyrCountry* m_countryOrigin = nullptr;
    TVYRString* m_introductionText = nullptr;
    TVYRInteger* m_moduleAccuracyLevel = nullptr;
    TVYRBoolean* m_warnIfAllDefault = nullptr;
};

} // namespace quillon

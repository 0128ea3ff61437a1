#pragma once

#include "model/elements/TElement.h"
#include "modules/ProcessModule.h"

#include <set>

namespace quillon {

class TVYRArray;
class TVYRBoolean;
class TVYRInteger;
class TVYRString;
class TVYRfloat;
class TVYRfloatWithUnit;
class TvyrConvProduct;
class TvyrCountry;

// A processing plant of a chain (crushing mill, biofuel plant, biogas plant, ETBE plant): its own
// emissions per tonne of its output, its plant yield and the share of the emissions that its
// main product keeps.
class TElemConversion : public ProcessModule {
public:
    ElementKind GetKind() const override { return ElementKind::Conversion; }
    std::string GetEditorClass() const override { return "TfmConversion"; }
    void CreateProperties() override;
    void LinkProperties() override;
    TFilterGUID GetFilterGuids() override;
    bool CanLinkTo(const TElement* other) const override;
    long double GetAllocationFactor() override;
    long double GetYield() override;
    long double GetModuleEmissions() override;
    int GetAccuracyLevel() const override;
    bool IsAllDefault() const override;
    std::string GetInfoHtml() const override;
    std::string GetResultsHtml(const NumberFormat& format = {}) override;
    // The component amounts, "CoproductAllocationFactor", "ConservativeFactor" and the class's
    // own names, else the generic ones.
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // Electricity factor times electricity used, kg CO2e per tonne of output.
    long double ElectricityEmissions();
    // The sum of the chemical rows' emissions.
    long double ChemicalEmissions();
    // The sum of the process fuel rows' emissions.
    long double ProcessFuelEmissions();
    // The sum of the co-product rows' credits.
    long double CoproductCredits();
    // The factor applied to data that were not all measured: the plant's factor (1 when not
    // above 0) while it applies, else 1.
    long double ConservativeFactor();
    // Methane lost by the plant, kg CO2e per tonne of output; 0 for plants without losses.
    virtual long double MethaneLosses() { return 0; }

protected:
    // Creates the properties of the class that come before the shared ones.
    virtual void CreateClassProperties() {}
    // The kinds that may follow the plant.
    virtual const std::set<ElementKind>& NextKinds() const {
        static const std::set<ElementKind> none;
        return none;
    }
    // The property whose actual data belong with the co-products (the plant yield).
    virtual TVYRProperty* YieldPairProperty() const;
    // True when the class's own inputs hold their defaults (for the all-default rule).
    virtual bool ClassInputsDefault() const { return true; }
    // True when the chemical rows count in the all-default rule.
    virtual bool ChemicalsCountForDefault() const { return true; }
    // The lines that the class adds to the description after the country.
    virtual std::string ClassInfoLines() const { return {}; }
    // Electricity, chemicals, process fuels and co-product credits.
    long double ComponentSum();
    // False when the chain's fuel type is not a valid produced fuel (the total is then 0).
    bool ChainFuelIsValid();

    TVYRBoolean* m_allReportedDataActual = nullptr;
    TVYRfloat* m_carbonCapture = nullptr;
    TVYRArray* m_chemicals = nullptr;
    TVYRfloat* m_convConservativeFactor = nullptr;
    TvyrConvProduct* m_convProduct = nullptr;
    TVYRArray* m_coproducts = nullptr;
    TVYRInteger* m_defaultAccuracyLevel = nullptr;
    TVYRfloatWithUnit* m_electricityEF = nullptr;
    TVYRfloatWithUnit* m_electricityUsed = nullptr;
    TVYRArray* m_fuelperbiofuels = nullptr;
    TVYRfloatWithUnit* m_plantYield = nullptr;
    TVYRfloat* m_productMV = nullptr;
};

// A renewable fuel plant or oilseed crush/mill, with methane losses for liquefied biomethane.
class TElemConversion1 : public TElemConversion {
public:
    ElementKind GetKind() const override { return ElementKind::Conversion1; }
    void LinkProperties() override;
    long double GetModuleEmissions() override;
    long double MethaneLosses() override;

protected:
    void CreateClassProperties() override;
    const std::set<ElementKind>& NextKinds() const override {
        static const std::set<ElementKind> kinds{ElementKind::FeedstockTrans,
                                                 ElementKind::LiquidFuelTrans,
                                                 ElementKind::Conversion1, ElementKind::Generic};
        return kinds;
    }
    std::string ClassInfoLines() const override;

    TVYRfloatWithUnit* m_losses = nullptr;
    TVYRfloatWithUnit* m_lossesEF = nullptr;
};

// A biofuel plant for used cooking oil and tallow, with a credit for alternative waste
// management.
class TElemConversion2 : public TElemConversion {
public:
    ElementKind GetKind() const override { return ElementKind::Conversion2; }
    long double GetModuleEmissions() override;

protected:
    void CreateClassProperties() override;
    const std::set<ElementKind>& NextKinds() const override {
        static const std::set<ElementKind> kinds{ElementKind::LiquidFuelTrans,
                                                 ElementKind::Generic};
        return kinds;
    }
    bool ClassInputsDefault() const override;
    std::string ClassInfoLines() const override;

    TVYRfloatWithUnit* m_creditAWM = nullptr;
};

// A gaseous renewable fuel plant (biogas, biomethane, hydrogen): its yield is shown in MJ per
// tonne of input, and a plant on wet manure may earn the manure credit.
class TElemConversion3 : public TElemConversion {
public:
    ElementKind GetKind() const override { return ElementKind::Conversion3; }
    void LinkProperties() override;
    bool CanLinkTo(const TElement* other) const override;
    long double GetConversionFactor(int kind, long double fallback) override;
    long double GetModuleEmissions() override;
    long double MethaneLosses() override;
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // The credit for avoided manure emissions, kg CO2e per tonne of output; 0 unless every
    // condition holds.
    long double ManureCreditAmount();
    // The conditions of the manure credit apart from the plant yield: UK scheme, a head in
    // reporting band 6 or later, wet manure made into liquid or gaseous biomethane, and no other
    // gaseous plant between this one and the head. With anyCase the feedstock and fuel texts are
    // compared without regard to case (as the editor shows the credit's area).
    bool ManureCreditConditions(bool anyCase);

protected:
    void CreateClassProperties() override;
    const std::set<ElementKind>& NextKinds() const override {
        static const std::set<ElementKind> kinds{ElementKind::GaseousFuelTrans,
                                                 ElementKind::Conversion1, ElementKind::Conversion3,
                                                 ElementKind::Generic};
        return kinds;
    }
    bool ChemicalsCountForDefault() const override { return false; }
    std::string ClassInfoLines() const override;

    TVYRfloatWithUnit* m_losses = nullptr;
    TVYRfloatWithUnit* m_lossesEF = nullptr;
    TVYRfloatWithUnit* m_manureCredit = nullptr;
};

// A plant that makes ETBE from bioethanol: the ethanol input is its second factor and it keeps
// an efficiency of 1.
class TElemConversionETBE : public TElemConversion {
public:
    ElementKind GetKind() const override { return ElementKind::ConversionETBE; }
    long double GetYield() override { return 1.0L; }
    long double GetSecondFactor() override;
    long double GetModuleEmissions() override;
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

protected:
    void CreateClassProperties() override;
    const std::set<ElementKind>& NextKinds() const override {
        static const std::set<ElementKind> kinds{ElementKind::LiquidFuelTrans,
                                                 ElementKind::Generic};
        return kinds;
    }
    TVYRProperty* YieldPairProperty() const override;
    bool ClassInputsDefault() const override;
    std::string ClassInfoLines() const override;

    TVYRfloatWithUnit* m_etbeCredit = nullptr;
    TVYRfloatWithUnit* m_etbeDebit = nullptr;
    TVYRfloatWithUnit* m_ethanolInput = nullptr;
};

// Registers the four plant classes and their row classes.
void RegisterConversionClasses();

} // namespace quillon

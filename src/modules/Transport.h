#pragma once

#include "model/elements/TArrayElement.h"
#include "model/elements/TElement.h"
#include "modules/ConversionRows.h"
#include "modules/ProcessModule.h"

#include <set>

namespace quillon {

class TVYRArray;
class TVYRBoolean;
class TVYRInteger;
class TVYRString;
class TVYRfloatWithUnit;
class TvyrCountry;
class TvyrFueltype;
class TvyrMode;

// A transport leg of a chain: the fuel its vehicles burn per tonne carried, and the losses on
// the way through its efficiency.
class TElemTransport : public ProcessModule {
public:
    ElementKind GetKind() const override { return ElementKind::Transport; }
    std::string GetEditorClass() const override { return "TfmTransport"; }
    void CreateProperties() override;
    void LinkProperties() override;
    bool CanLinkTo(const TElement* other) const override;
    long double GetYield() override;
    long double GetModuleEmissions() override;
    bool IsAllDefault() const override;
    std::string GetInfoHtml() const override;
    std::string GetResultsHtml(const NumberFormat& format = {}) override;
    // "EmissionsTransportFuel", else the generic names.
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // The sum of the fuel rows' emissions, each rounded to hundredths, kg CO2e per tonne.
    long double TransportFuelEmissions();
    // The fuel implied by the transport mode: the GUID of the fuel type whose row is the mode's
    // column FuelTypeType (row 5 when the column is missing); empty without a mode.
    std::string ModeFuelGuid();
    // Distance times energy intensity: MJ of fuel per tonne carried.
    long double ComputedFuelUse();
    // True when the rows keep the fuel type of the defaults file (hydrogen by gas transport).
    virtual bool KeepsDefaultsFuel() { return false; }

protected:
    // Creates the properties of the class that come before the shared ones.
    virtual void CreateClassProperties() {}
    // The kinds that may follow the transport; empty for any.
    virtual const std::set<ElementKind>& NextKinds() const {
        static const std::set<ElementKind> none;
        return none;
    }
    // True when the class counts as all default before methodology period 3.
    virtual bool DefaultBeforePeriod3(int period) const;

    TVYRfloatWithUnit* m_distance = nullptr;
    TVYRfloatWithUnit* m_efficiency = nullptr;
    TVYRfloatWithUnit* m_energyIntensity = nullptr;
    TvyrMode* m_mode = nullptr;
    TVYRArray* m_transportFuels = nullptr;
};

// Transport of the feedstock to drying, a plant or another leg.
class TElemFeedstockTrans : public TElemTransport {
public:
    ElementKind GetKind() const override { return ElementKind::FeedstockTrans; }

protected:
    const std::set<ElementKind>& NextKinds() const override {
        static const std::set<ElementKind> kinds{
            ElementKind::DryingStorage, ElementKind::FeedstockTrans, ElementKind::Conversion1,
            ElementKind::Conversion2,   ElementKind::Conversion3,    ElementKind::BlendingDepot,
            ElementKind::Generic};
        return kinds;
    }
};

// Transport of a liquid fuel; liquid hydrogen leaks on this leg.
class TElemLiquidFuelTrans : public TElemTransport {
public:
    ElementKind GetKind() const override { return ElementKind::LiquidFuelTrans; }
    long double GetModuleEmissions() override;

    // Hydrogen lost on the way, kg CO2e per tonne; 0 unless the chain carries liquid hydrogen
    // of non-biological origin.
    long double HydrogenLeakage();

protected:
    void CreateClassProperties() override;
    const std::set<ElementKind>& NextKinds() const override {
        static const std::set<ElementKind> kinds{
            ElementKind::LiquidFuelTrans, ElementKind::Conversion1,    ElementKind::ConversionETBE,
            ElementKind::BlendingDepot,   ElementKind::FillingStation, ElementKind::Generic};
        return kinds;
    }

    TVYRfloatWithUnit* m_h2emissions = nullptr;
    TVYRfloatWithUnit* m_losses = nullptr;
};

// Transport of a gaseous fuel (grid, trailer).
class TElemGaseousFuelTrans : public TElemTransport {
public:
    ElementKind GetKind() const override { return ElementKind::GaseousFuelTrans; }
    bool KeepsDefaultsFuel() override;

protected:
    void CreateClassProperties() override;
    const std::set<ElementKind>& NextKinds() const override {
        static const std::set<ElementKind> kinds{
            ElementKind::GaseousFuelTrans, ElementKind::Conversion3, ElementKind::BlendingDepot,
            ElementKind::FillingStation, ElementKind::Generic};
        return kinds;
    }
    bool DefaultBeforePeriod3(int period) const override;

    TVYRfloatWithUnit* m_transportFuelUsed = nullptr;
};

// A fuel burnt by a transport leg, in MJ per tonne carried; by default the fuel of the mode and
// the distance times the energy intensity.
class TransportFuelRow : public FuelRow<TvyrTransportFuel> {
public:
    using FuelRow::FuelRow;

    void CreateProperties() override;
    void LinkProperties() override;
    void AfterLinks(const UidList& uids) override;
    // Emission factor times fuel used, rounded to hundredths (halves away from zero).
    long double Emission() const override;

    TVYRfloatWithUnit* FuelUsed = nullptr;

protected:
    TVYRfloatWithUnit* Use() const override { return FuelUsed; }

private:
    TElemTransport* Module() const;
};

// Registers the transport classes and their fuel row class.
void RegisterTransportClasses();

} // namespace quillon

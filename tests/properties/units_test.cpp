#include "FakeOwner.h"
#include "model/properties/TVYRfloatWithUnit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillon;
using quillon::testing::FakeOwner;

namespace {

// A property that owns a unit of class T made from a description.
template <class T>
std::unique_ptr<TVYRfloatWithUnit> MakeProperty(std::string_view description,
                                                PropertyOwner* owner = nullptr,
                                                std::string ident = "X") {
    // The owner goes in as a plain pointer and must outlive the property, because conversions ask
    // it for factors later. The ident matters too, since some units choose their factor or their
    // unit list by it.
    return std::make_unique<TVYRfloatWithUnit>(owner, "Caption", std::move(ident), 3, "",
                                               description, &TVYRUnit::Create<T>);
}

void ExpectNear(long double expected, long double actual) {
    // The margin is relative, about 1e-12 for an expected 1000, to absorb rounding in the factors.
    // The small fixed term keeps it above zero when the expected value is 0.
    EXPECT_NEAR(static_cast<double>(expected), static_cast<double>(actual),
                std::fabs(static_cast<double>(expected)) * 1e-15 + 1e-18);
}

// Before the colon stand the storage and display index, as in "0.2:", or one index for both. After
// it come the qualifiers for the parts above and below the slash, split by "?". In "0:(Fuel)?t-"
// the second one goes in front of km, giving "MJ(Fuel)/t-km". The short name leaves these
// qualifiers out but keeps a "(biofuel)" or "(output)" that belongs to the unit itself.
TEST(Units, DescriptionGivesIndexesAndQualifiedNames) {
    struct Case {
        TVYRUnitClass unitClass;
        const char* description;
        int storage;
        int display;
        const char* displayName;
        const char* shortName;
    };
    const Case cases[] = {
        {&TVYRUnit::Create<TVYRUnitMassPerMass>, "2:(CO2e)?(feedstock)", 2, 2,
         "kg(CO2e)/Tonnes(feedstock)", "kg/Tonnes"},
        {&TVYRUnit::Create<TVYRUnitMassPerArea>, "0:(active ingredient)", 0, 0,
         "kg(active ingredient)/ha", "kg/ha"},
        {&TVYRUnit::Create<TVYRUnitMassPerVolume>, "0.1:", 0, 1, "Tonnes/m\xC2\xB3",
         "Tonnes/m\xC2\xB3"},
        {&TVYRUnit::Create<TVYRUnitFuelPerArea>, "0.2:(fuel)", 0, 2, "l(fuel)/ha", "l/ha"},
        {&TVYRUnit::Create<TVYRUnitEnergyPerDistance>, "0:(Fuel)?t-", 0, 0, "MJ(Fuel)/t-km",
         "MJ/km"},
        {&TVYRUnit::Create<TVYRUnitEnergyPerMass>, "1.1:?(coproduct)", 1, 1, "MJ/kg(coproduct)",
         "MJ/kg"},
        {&TVYRUnit::Create<TVYRUnitMassPerBiofuel>, "1:(CO2e)", 1, 1,
         "Tonnes(CO2e)/Tonnes(biofuel)", "Tonnes/Tonnes(biofuel)"},
        {&TVYRUnit::Create<TVYRUnitEnergyPerBiofuel>, "(output)", 0, 0, "MJ(output)/Tonnes(output)",
         "MJ/Tonnes(output)"},
        // A prefix that is no unit index stays part of the qualifiers.
        {&TVYRUnit::Create<TVYRUnitMassPerArea>, "x:(a)", 0, 0, "kgx:(a)/ha", "kg/ha"},
        {&TVYRUnit::Create<TVYRUnitMassPerArea>, "1.y:(a)", 0, 0, "kg1.y:(a)/ha", "kg/ha"},
        {&TVYRUnit::Create<TVYRUnitMassPerArea>, "", 0, 0, "kg/ha", "kg/ha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        TVYRfloatWithUnit p(nullptr, "C", "X", 3, "", c.description, c.unitClass);
        const TVYRUnit& unit = p.Unit();
        EXPECT_EQ(c.storage, unit.StorageUnit());
        EXPECT_EQ(c.display, unit.DisplayUnit());
        EXPECT_EQ(c.display, unit.InitialDisplayUnit());
        EXPECT_EQ(c.displayName, unit.DisplayUnitName(false));
        EXPECT_EQ(c.shortName, unit.DisplayUnitName(true));
    }
}

// There is at least one entry even for an empty description, so the first qualifier can be read
// without a check.
TEST(Units, QualifierListSplitsAtEveryQuestionMark) {
    auto p = MakeProperty<TVYRUnitMassPerMass>("(output)");
    EXPECT_EQ(std::vector<std::string>{"(output)"}, p->Unit().Qualifiers());
    auto q = MakeProperty<TVYRUnitMassPerMass>("");
    EXPECT_EQ(std::vector<std::string>{""}, q->Unit().Qualifiers());
    // Surplus qualifiers are ignored.
    auto r = MakeProperty<TVYRUnitMassPerArea>("0:a?b?c");
    // The "a" lands on kg and the "b" on ha; the "c" has no part of the name left to go to.
    EXPECT_EQ("kga/hab", r->Unit().UnitName(0, false));
}

TEST(Units, UnknownIndexIsNamedQuestionMarksAndConvertsAsIdentity) {
    auto p = MakeProperty<TVYRUnitDistance>("");
    // Distance has units 0 to 2, so 3 is the first index past the end.
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ("???", p->Unit().UnitName(index, false));
        EXPECT_EQ(7.5L, p->Unit().ToBaseUnit(index, 7.5L));
        EXPECT_EQ(7.5L, p->Unit().FromBaseUnit(index, 7.5L));
    }
}

// The value is taken from the given unit to the storage unit named in the description. For MWh/kg
// to MJ/Tonnes, 3600 MJ per MWh times 1000 kg per Tonne gives 3600000. An index of -1 means the
// current display unit.
TEST(Units, ConstantFactorsConvertToStorage) {
    struct Case {
        const char* name;
        TVYRUnitClass unitClass;
        const char* description;
        int from;
        long double x;
        long double expected;
    };
    const Case cases[] = {
        {"miles to km", &TVYRUnit::Create<TVYRUnitDistance>, "", 1, 10, 16.09344L},
        {"km to nautical miles", &TVYRUnit::Create<TVYRUnitDistance>, "2:", 0, 1, 1 / 1.852L},
        {"MWh/kg to MJ/Tonnes", &TVYRUnit::Create<TVYRUnitEnergyPerMass>, "", 5, 1, 3600000},
        {"MJ/kg to MJ/Tonnes", &TVYRUnit::Create<TVYRUnitEnergyPerMass>, "", 1, 1, 1000},
        {"kWh/Tonnes to MJ/Tonnes", &TVYRUnit::Create<TVYRUnitEnergyPerMass>, "", 2, 1, 3.6L},
        {"kJ to MJ per output", &TVYRUnit::Create<TVYRUnitEnergyPerBiofuel>, "", 1, 1000, 1},
        {"coproduct MJ/kg unchanged", &TVYRUnit::Create<TVYRUnitMassPerMassForCoproducts>, "", 4,
         12.5L, 12.5L},
        {"display to storage, same unit", &TVYRUnit::Create<TVYRUnitMassPerMass>,
         "2:(CO2e)?(feedstock)", -1, 5, 5},
        {"kg/kg to kg/Tonnes", &TVYRUnit::Create<TVYRUnitMassPerMass>, "2:(CO2e)?(feedstock)", 0,
         0.005L, 5},
        {"Tonnes/ha to kg/ha", &TVYRUnit::Create<TVYRUnitMassPerArea>, "", 1, 2.5L, 2500},
        {"g/Tonnes to kg/Tonnes", &TVYRUnit::Create<TVYRUnitMassPerMass>, "2:", 4, 1000, 1},
        {"litres to m3", &TVYRUnit::Create<TVYRUnitVolumeOfFuelProduced>, "", 1, 1000, 1},
        {"value/t to value/g", &TVYRUnit::Create<TVYRUnitMoneyPerMass>, "1:", 2, 1e6L, 1},
        {"MWh/m3 to kWh/m3", &TVYRUnit::Create<TVYRUnitEnergyPerVolume>, "1:", 2, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVYRfloatWithUnit p(nullptr, "C", "X", 3, "", c.description, c.unitClass);
        ExpectNear(c.expected, p.Unit().ToStorage(c.from, c.x));
    }
}

TEST(Units, FromBaseUnitInvertsToBaseUnitForEveryUnit) {
    const TVYRUnitClass classes[] = {
        &TVYRUnit::Create<TVYRUnitDistance>,
        &TVYRUnit::Create<TVYRUnitMass>,
        &TVYRUnit::Create<TVYRUnitMassPerMass>,
        &TVYRUnit::Create<TVYRUnitMassPerMassForCoproducts>,
        &TVYRUnit::Create<TVYRUnitMassPerMassForCoproducts2>,
        &TVYRUnit::Create<TVYRUnitGazMassPerMass>,
        &TVYRUnit::Create<TVYRUnitMassPerArea>,
        &TVYRUnit::Create<TVYRUnitEnergyPerDistance>,
        &TVYRUnit::Create<TVYRUnitFuelPerArea>,
        &TVYRUnit::Create<TVYRUnitEnergyPerMass>,
        &TVYRUnit::Create<TVYRUnitEnergyPerVolume>,
        &TVYRUnit::Create<TVYRUnitMassPerVolume>,
        &TVYRUnit::Create<TVYRUnitEnergyPerEnergy>,
        &TVYRUnit::Create<TVYRUnitMassPerEnergy>,
        &TVYRUnit::Create<TVYRUnitMassPerBiofuel>,
        &TVYRUnit::Create<TVYRUnitEnergyPerBiofuel>,
        &TVYRUnit::Create<TVYRUnitVolumeOfFuelProduced>,
        &TVYRUnit::Create<TVYRUnitMoneyPerMass>,
    };
    FakeOwner owner;
    // Scheme 1 together with the ident FuelQuantity makes the mass unit offer its fourth entry, so
    // the round trip covers that one as well.
    owner.scheme = 1;
    // The factors must not be zero, or converting there and back would lose the value. Kind 0 is
    // the density, 1 the heating value and 2 the energy per litre.
    owner.factors = {{0, 0.8L}, {1, 50.0L}, {2, 35.0L}};
    for (TVYRUnitClass unitClass : classes) {
        TVYRfloatWithUnit p(&owner, "C", "FuelQuantity", 3, "", "", unitClass);
        for (int i = 0; i < static_cast<int>(p.Unit().UnitNames().size()); ++i) {
            SCOPED_TRACE(p.Unit().UnitName(i, true));
            ExpectNear(123.25L, p.Unit().FromBaseUnit(i, p.Unit().ToBaseUnit(i, 123.25L)));
        }
    }
}

TEST(Units, OwnerFactorsConvertAndFallBack) {
    FakeOwner owner;
    owner.factors = {{0, 0.8L}, {1, 50.0L}, {3, 40.0L}};

    auto volume = MakeProperty<TVYRUnitVolumeOfFuelProduced>("", &owner);
    ExpectNear(1, volume->Unit().ToStorage(2, 0.8L)); // 0.8 Tonnes at 0.8 t/m³ are 1 m³
    ExpectNear(0.8L, volume->Unit().FromStorage(2, 1));

    auto gas = MakeProperty<TVYRUnitGazMassPerMass>("", &owner);
    // Dividing 100 MJ/t by 50 MJ/kg gives 2 kg per tonne, which is 0.002 as a mass ratio.
    ExpectNear(0.002L, gas->Unit().ToStorage(1, 100)); // 100 MJ/t at 50 MJ/kg
    EXPECT_EQ(1, owner.kindsAsked.back());

    // The plant yield asks for the plant's heating value instead.
    auto plant = MakeProperty<TVYRUnitGazMassPerMass>("", &owner, "plantyield");
    // Here kind 3 supplies 40 MJ/kg, and 1000 kg per tonne makes that 40000 MJ/t.
    ExpectNear(40000, plant->Unit().FromStorage(1, 1));
    EXPECT_EQ(3, owner.kindsAsked.back());

    // Without an owning element the defaults are the factors: 1, 1 and 0.
    auto free = MakeProperty<TVYRUnitGazMassPerMass>("", nullptr, "PlantYield");
    ExpectNear(1000, free->Unit().FromStorage(1, 1));
    auto fuel = MakeProperty<TVYRUnitFuelPerArea>("0.2:(fuel)");
    // With an energy per litre of 0 the result is a plain 0; no division takes place.
    EXPECT_EQ(0, fuel->Unit().FromStorage(-1, 100));
    EXPECT_EQ(0, fuel->Unit().ToStorage(-1, 100));
}

TEST(Units, FuelPerAreaWithoutEnergyPerLitreShowsZeroLitres) {
    FakeOwner owner;
    owner.factors = {{2, 0.0L}};
    auto p = MakeProperty<TVYRUnitFuelPerArea>("0.2:(fuel)", &owner);
    EXPECT_EQ(0, p->Unit().FromStorage(-1, 100));
    owner.factors = {{2, 35.0L}};
    // The same property now gives 10 l times 35 MJ/l, so the factor is asked for at each
    // conversion and not kept from construction.
    ExpectNear(350, p->Unit().ToStorage(-1, 10));
}

TEST(Units, IrishGasQuantitiesOfferNormalCubicMetres) {
    struct Case {
        int scheme;
        const char* ident;
        std::size_t count;
    };
    const Case cases[] = {
        {1, "FuelQuantity", 4},
        {1, "fuelquantityoutput", 4},
        {0, "FuelQuantity", 3},
        {1, "CropYield", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ident) + " scheme " + std::to_string(c.scheme));
        FakeOwner owner;
        // Has to be set before the property is made, because the unit list is settled at that
        // moment.
        owner.scheme = c.scheme;
        owner.factors = {{0, 0.75L}};
        auto p = MakeProperty<TVYRUnitMass>("", &owner, c.ident);
        ASSERT_EQ(c.count, p->Unit().UnitNames().size());
        if (c.count == 4) {
            EXPECT_EQ("Nm\xC2\xB3", p->Unit().UnitName(3, false));
            ExpectNear(750, p->Unit().ToStorage(3, 1)); // 0.75 tonnes per Nm³
        } else {
            // Without the extra unit, index 3 is past the end and the value passes through
            // unchanged.
            EXPECT_EQ(2.0L, p->Unit().ToStorage(3, 2.0L));
        }
    }
    // The list is fixed at construction: a later change of scheme does not add the unit.
    FakeOwner owner;
    auto p = MakeProperty<TVYRUnitMass>("", &owner, "FuelQuantity");
    owner.scheme = 1;
    EXPECT_EQ(3u, p->Unit().UnitNames().size());
}

// The suffix is a bar and the unit name, left empty while unit 0, the initial one, is shown.
// Reading cuts the suffix off and selects the named unit in either case. An unknown name is cut
// off too but leaves the unit as it was.
TEST(Units, SuffixIsWrittenAndReadBack) {
    auto p = MakeProperty<TVYRUnitDistance>("");
    TVYRUnit& unit = p->Unit();
    EXPECT_EQ("", unit.UnitSuffix());
    unit.SetDisplayUnit(1);
    EXPECT_EQ("|mile", unit.UnitSuffix());

    // Goes back to km, so that only the parsed text can account for the switch to miles.
    unit.SetDisplayUnit(0);
    EXPECT_EQ("12.5", unit.ParseUnitSuffix("12.5|MILE"));
    EXPECT_EQ(1, unit.DisplayUnit());
    EXPECT_EQ("12.5", unit.ParseUnitSuffix("12.5|furlong"));
    EXPECT_EQ(1, unit.DisplayUnit());
    EXPECT_EQ("12.5", unit.ParseUnitSuffix("12.5"));
    EXPECT_EQ("", unit.ParseUnitSuffix("|nautical mile"));
    EXPECT_EQ(2, unit.DisplayUnit());
}

// An entry carries the name with its qualifiers and, as its object, the unit index. The selection
// is a position in the list, found by that object: first the display unit, then the storage unit,
// then the first entry, and -1 for an empty list.
TEST(Units, ListOffersEveryUnitAndSelectsTheDisplayUnit) {
    auto p = MakeProperty<TVYRUnitMassPerArea>("0.1:(crop)");
    ChoiceList list;
    p->Unit().FillList(list);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("Tonnes(crop)/ha", list[1].text);
    EXPECT_EQ(2, list[2].object);
    EXPECT_EQ(1, p->Unit().ListSelection(list));
    list.erase(list.begin() + 1);
    EXPECT_EQ(0, p->Unit().ListSelection(list)); // the storage unit's entry
    list.erase(list.begin());
    EXPECT_EQ(0, p->Unit().ListSelection(list)); // else the first
    EXPECT_EQ(-1, p->Unit().ListSelection({}));
}

TEST(Units, PropertiesOfOneDescriptionSwitchTheirDisplayUnitsApart) {
    auto p = MakeProperty<TVYRUnitMassPerArea>("0.1:(crop)");
    auto q = MakeProperty<TVYRUnitMassPerArea>("0.1:(crop)");
    p->Unit().SetDisplayUnit(2);
    EXPECT_EQ(1, q->Unit().DisplayUnit());
    EXPECT_EQ("", q->Unit().ParseUnitSuffix("|kg/ha"));
    EXPECT_EQ(0, q->Unit().DisplayUnit());
    EXPECT_EQ(2, p->Unit().DisplayUnit());
    EXPECT_EQ("grams(crop)/ha", p->Unit().DisplayUnitName(false));
    p->ResetToDefault();
    EXPECT_EQ(1, p->Unit().DisplayUnit());
    EXPECT_EQ(0, q->Unit().DisplayUnit());
}

TEST(Units, DescriptionsOfOtherClassesOrQualifiersKeepTheirOwnNames) {
    struct Case {
        TVYRUnitClass unitClass;
        const char* description;
        const char* storageName;
    };
    const Case cases[] = {
        {&TVYRUnit::Create<TVYRUnitMassPerArea>, "0:(CO2e)", "kg(CO2e)/ha"},
        {&TVYRUnit::Create<TVYRUnitMassPerMass>, "0:(CO2e)", "kg(CO2e)/kg"},
        {&TVYRUnit::Create<TVYRUnitMassPerArea>, "0:(N)", "kg(N)/ha"},
        {&TVYRUnit::Create<TVYRUnitMassPerArea>, "1:(CO2e)", "Tonnes(CO2e)/ha"},
        {&TVYRUnit::Create<TVYRUnitMassPerMass>, "0:(CO2e)?(N)", "kg(CO2e)/kg(N)"},
    };
    // All are made before any is read, so a description handed to the wrong property shows.
    std::vector<std::unique_ptr<TVYRfloatWithUnit>> made;
    for (const Case& c : cases)
        made.push_back(std::make_unique<TVYRfloatWithUnit>(nullptr, "C", "X", 3, "", c.description,
                                                           c.unitClass));
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].description);
        EXPECT_EQ(cases[i].storageName, made[i]->Unit().StorageUnitName());
    }
}

} // namespace

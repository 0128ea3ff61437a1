// Every module kind and every code list the modules read, in every version of both shipped
// defaults files: defaults apply, the module computes a finite result, and the columns the
// calculations rely on are filled.
#include "CropFixture.h"
#include "model/elements/ElementKinds.h"
#include "modules/FuelChain.h"
#include "modules/Modules.h"
#include "util/Files.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillon::testing {
namespace {

const char* const kFiles[] = {"defaults.xml", "defaults.irish.xml"};

// Code lists, the columns whose every row must be filled, and the first methodology period that
// reads the list.
struct ListColumns {
    const char* list;
    std::vector<const char*> columns;
    int fromPeriod = 0;
};

// The unknown entry, the "Other" entries (the user enters their figures) and electricity (no mass)
// carry no factors of their own.
bool CarriesNoFactors(const std::string& item) {
    return item == "-" || SameText(item, "Unknown") || StartsWithText(item, "Other") ||
           StartsWithText(item, "Electricity");
}

const ListColumns kLists[] = {
    {"Country", {"code"}},
    {"FuelTypeProduced", {"code", "FuelTypeType", "FuelLHVperkg", "FossilCarbonIntensity"}},
    {"FeedstockType", {"code"}},
    {"processType", {}},
    {"convproduct", {"EnergyContent"}},
    {"Fueltype", {"FuelEF", "FuelLHVperkg"}},
    {"FertType", {"FertEF"}},
    {"ChemicalType", {}},
    {"OtherType", {}},
    {"CoproductType", {}},
    {"CoproductUse", {}},
    {"ResidueUse", {}},
    {"Mode", {"EnergyIntensity"}},
    {"Standard", {"code"}},
    {"LandUse301105", {}},
    {"GHGdataType", {}, 3},
    {"PlantInOp", {}, 3},
    {"R09LULandUse", {}},
};

TEST(ShippedDefaults, CodeListsHoldTheColumnsTheModulesRead) {
    for (const char* file : kFiles) {
        TDefDefaults doc;
        doc.LoadFromXmlText(ReadFileBytes(std::string(QUILLON_DATA_DIR) + "/" + file));
        ASSERT_GT(doc.Versions().Count(), 0) << file;
        for (int v = 0; v < doc.Versions().Count(); ++v) {
            TDefVersion* version = doc.Versions().VersionByIndex(v);
            for (const auto& list : kLists) {
                if (version->MethodologyPeriod() < list.fromPeriod)
                    continue;
                SCOPED_TRACE(std::string(file) + " " + version->Ident() + " " + list.list);
                TDefMap* map = version->Maps().FindOrAddMap(list.list);
                ASSERT_GT(map->Count(), 0);
                for (const char* column : list.columns) {
                    ASSERT_GE(map->ColumnIndex(column), 0) << column;
                    for (int row = 0; row < map->Count(); ++row)
                        if (!CarriesNoFactors(map->Cell(row, 0))) {
                            EXPECT_FALSE(map->CellByColumnName(row, column).empty())
                                << column << " of " << map->Cell(row, 0);
                        }
                }
            }
        }
    }
}

TEST(ShippedDefaults, EveryModuleKindTakesItsDefaultsAndComputes) {
    RegisterCoreClasses();
    for (const char* file : kFiles) {
        TDefDefaults doc;
        doc.LoadFromXmlText(ReadFileBytes(std::string(QUILLON_DATA_DIR) + "/" + file));
        for (int v = 0; v < doc.Versions().Count(); ++v) {
            auto root = TElement::CreateRoot<StandInRoot>(DefaultsMode::None);
            root->version = doc.Versions().VersionByIndex(v);
            for (ElementKind kind : kAllElementKinds) {
                const ElementKindInfo& info = KindInfo(kind);
                if (!*info.moduleTitle)
                    continue;
                SCOPED_TRACE(std::string(file) + " " + root->version->Ident() + " " +
                             info.elementName);
                TElement* module =
                    TElement::CreateByName(info.elementName, *root, DefaultsMode::None);
                ASSERT_NE(module, nullptr);
                EXPECT_EQ(module->GetKind(), kind);
                TElement* head = module;
                if (kind != ElementKind::FuelChain1 && kind != ElementKind::FuelChain2) {
                    head = TElement::CreateByName("FuelChain1", *root, DefaultsMode::None);
                    if (head->CanLinkTo(module))
                        head->Link(module);
                }
                EXPECT_NO_THROW(head->ApplyDefaults(true));
                EXPECT_NO_THROW(module->ApplyDefaults(true));
                EXPECT_TRUE(std::isfinite(static_cast<double>(module->GetModuleEmissions())));
                if (auto* chain = dynamic_cast<TElemFuelChain*>(head)) {
                    EXPECT_TRUE(std::isfinite(static_cast<double>(chain->CarbonIntensity())));
                }
            }
        }
    }
}

} // namespace
} // namespace quillon::testing

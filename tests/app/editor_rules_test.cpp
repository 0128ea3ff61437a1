// The rules of the module editor windows that need no window: binding by name, the information
// pane, subtotals, accuracy choices, the grids' cells and keys, the family editors' areas and
// what closing an editor does to its chain.
#include "app/ChainBuilder.h"
#include "app/EditorRules.h"
#include "app/GridEdit.h"
#include "defaults/DefChains.h"
#include "defaults/Defaults.h"
#include "model/elements/ElementKinds.h"
#include "model/elements/ElementViews.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "modules/Conversion.h"
#include "modules/CropProduction.h"
#include "modules/FuelChain.h"
#include "modules/Modules.h"
#include "util/Error.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillon;

namespace {

TEST(BindingName, ControlNamesGiveRoleAndIdentifier) {
    struct Case {
        const char* name;
        ControlKind kind;
        BindRole role;
        const char* ident;
    };
    const Case cases[] = {
        {"enCropYield", ControlKind::Edit, BindRole::Value, "CropYield"},
        {"cb__UnitCropYield", ControlKind::ComboBox, BindRole::UnitSelector, "CropYield"},
        {"img__warnCropYield", ControlKind::Image, BindRole::WarningIcon, "CropYield"},
        {"la__CropYield", ControlKind::Label, BindRole::HelpLabel, "CropYield"},
        {"edCaption", ControlKind::Edit, BindRole::Value, "Caption"},
        {"meDescription", ControlKind::Edit, BindRole::Value, "Description"},
        {"cbH2Compression", ControlKind::ComboBox, BindRole::Value, "H2Compression"},
        {"rg__genCropAccLev", ControlKind::RadioGroup, BindRole::Value, "genCropAccLev"},
        {"gb__genReplaceCrop", ControlKind::GroupBox, BindRole::Value, "genReplaceCrop"},
        {"vtFertilisers", ControlKind::Grid, BindRole::Grid, "Fertilisers"},
        {"bbAddFertilisers", ControlKind::ImageButton, BindRole::AddButton, "Fertilisers"},
        {"bbDelFertilisers", ControlKind::ImageButton, BindRole::DeleteButton, "Fertilisers"},
        {"bbResetFertilisers", ControlKind::ImageButton, BindRole::ResetButton, "Fertilisers"},
        {"imWarnFertilisers", ControlKind::Image, BindRole::WarningIcon, "Fertilisers"},
        {"laR09LUDomain__NotApplicable", ControlKind::Label, BindRole::HelpLabel, "NotApplicable"},
        // Only the text between the first and the second "__" counts.
        {"xx__CropYield__2", ControlKind::Edit, BindRole::Value, "CropYield"},
        // "warn" names a warning icon only on an image, the buttons' prefixes only on buttons.
        {"cbwarnX", ControlKind::ComboBox, BindRole::Value, "warnX"},
        {"laAddress", ControlKind::Label, BindRole::HelpLabel, "Address"},
        {"bbClose", ControlKind::ImageButton, BindRole::Value, "Close"},
        {"x", ControlKind::Edit, BindRole::Value, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BindingName n = ParseBindingName(c.name, c.kind);
        EXPECT_EQ(n.role, c.role);
        EXPECT_EQ(n.ident, c.ident);
    }
}

TEST(InformationPane, CaptionInfoAndHintWithUserTextEscaped) {
    EXPECT_EQ(InformationHtml("Crop yield", "Default: <i>5</i>", ""),
              "<b>Crop yield:</b><br>Default: <i>5</i>");
    EXPECT_EQ(InformationHtml("A<B", "x", "tons & more"),
              "<b>A&lt;B:</b><br>x<br><i>tons &amp; more</i>");
    EXPECT_EQ(HintHtml("  "), "");
    EXPECT_EQ(HintHtml("Use <this>"), "<br><i>Use &lt;this&gt;</i>");
    EXPECT_TRUE(IsBlankHtml(""));
    EXPECT_TRUE(IsBlankHtml(" <br> "));
    EXPECT_FALSE(IsBlankHtml("<b>x</b>"));
}

TEST(Subtotals, RoundedHalfAwayOrDashes) {
    struct Case {
        long double value;
        int decimals;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {0, 2, '.', "---"},          {5e-13L, 2, '.', "---"}, {-5e-13L, 3, '.', "---"},
        {2.345L, 2, '.', "2.35"},    {-2.345L, 2, '.', "-2.35"}, {1234.5L, 0, '.', "1235"},
        {0.0001L, 3, '.', "0.000"}, {12.3456L, 3, ',', "12,346"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SubtotalText(c.value, c.decimals, NumberFormat{c.separator}), c.text);
    }
    EXPECT_EQ(ConservativeFactorText(1), "---");
    EXPECT_EQ(ConservativeFactorText(1.2L), "1.2");
    EXPECT_EQ(AllocationFactorText(0.612345L), "61.23%");
    EXPECT_EQ(AllocationFactorText(1, NumberFormat{','}), "100,00%");
}

TEST(AccuracyChoices, ByPeriodAndModuleKind) {
    // Expected: visible and enabled tags as a text "3456" per row.
    struct Case {
        int period;
        ElementKind kind;
        const char* visible;
        const char* enabled;
    };
    const Case cases[] = {
        {0, ElementKind::CropProduction1, "345", "3456"},
        {0, ElementKind::Conversion1, "345", "3456"},
        {1, ElementKind::FeedstockTrans, "3456", "3456"},
        {1, ElementKind::CropProduction2, "3456", "3456"},
        {2, ElementKind::Conversion1, "3456", "4"},
        {2, ElementKind::ConversionETBE, "3456", "4"},
        {2, ElementKind::CropProduction1, "3456", "56"},
        {2, ElementKind::CropProduction2, "3456", "56"},
        {2, ElementKind::FeedstockTrans, "3456", "3"},
        {2, ElementKind::BlendingDepot, "3456", "3"},
        {2, ElementKind::FuelChain1, "", "3"},
        {3, ElementKind::CropProduction1, "", "56"},
        {5, ElementKind::Conversion1, "", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.period) + "/" + KindInfo(c.kind).elementName);
        std::string visible, enabled;
        auto choices = AccuracyChoices(c.period, c.kind);
        ASSERT_EQ(choices.size(), 4u);
        for (const AccuracyChoice& choice : choices) {
            if (choice.visible)
                visible += std::to_string(choice.tag);
            if (choice.enabled)
                enabled += std::to_string(choice.tag);
            if (choice.visible) {
                EXPECT_EQ(choice.caption.substr(0, 2), std::to_string(choice.tag) + ":");
            }
        }
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(enabled, c.enabled);
    }
    EXPECT_EQ(AccuracyChoices(2, ElementKind::Conversion1)[1].caption,
              "4: Actual data provided for process module(s)");
    EXPECT_TRUE(AccuracyAreaVisible(CompanyTypeCode::RenewableFuelSupplier, false));
    EXPECT_FALSE(AccuracyAreaVisible(CompanyTypeCode::ElectricityFromBioliquids, false));
    EXPECT_FALSE(AccuracyAreaVisible(CompanyTypeCode::FossilFuelSupplier, true));
}

// An editor window that counts what its module asks of it.
class CountingEditor : public EditorForm {
public:
    void BringToFront() override {}
    void Rebuild() override { ++rebuilds; }
    void ReloadValues() override {}
    void ElementFreed() override {}
    int rebuilds = 0;
};

// A UK project of 2023 with one month on the shipped defaults and its first ready-made chain
// (wheat ethanol: crop, drying, feedstock transport, plant, liquid transport, depot).
class EditorChain : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        defaults.LoadFromFile(std::string(QUILLON_DATA_DIR) + "/defaults.xml");
        project = TElement::CreateRoot<TElemProject>(DefaultsMode::None);
        project->SetDefaultsDocument(&defaults);
        auto* year = TElement::CreateIn<TElemYear>(*project, DefaultsMode::None);
        year->SetYearCode(20230);
        month = TElement::CreateIn<TElemMonth>(*year, DefaultsMode::None);
        month->CaptionProperty().SetValueAsString("3", {});
        ASSERT_NE(month->GetDefaultsVersion(), nullptr);
    }

    TElemFuelChain& Chain(const std::string& fuel) {
        for (const ReadyMadeChain& c : ListReadyMadeChains(*month->GetDefaultsVersion()))
            if (c.fuelType == fuel)
                return BuildReadyMadeChain(*month, c.line, "United Kingdom");
        throw Error("no chain of " + fuel);
    }

    // The first module of kind behind head.
    static TElement* ModuleOfKind(TElement& head, ElementKind kind) {
        return head.FindKind(kind, true, false, false);
    }

    // Adds a module of kind at the end of the chain of head.
    TElement& Append(TElement& after, ElementKind kind) {
        TElement* e =
            TElement::CreateByName(KindInfo(kind).elementName, *month, DefaultsMode::None);
        EXPECT_TRUE(after.Link(e));
        e->ApplyDefaults(true);
        return *e;
    }

    // Chooses a fuel type by its item text, whichever kind of chain the head is.
    void SetFuel(TElemFuelChain& head, const std::string& item) {
        TDefMap* fuels = head.GetDefaultsVersion()->Maps().FindOrAddMap("FuelTypeProduced");
        int row = fuels->RowOfItemText(item);
        ASSERT_GE(row, 0) << item;
        head.FuelTypeProduced().SetValueByRow(row);
        ASSERT_EQ(head.FuelTypeProduced().ValueText(), item);
    }

    TDefDefaults defaults;
    std::unique_ptr<TElemProject> project;
    TElemMonth* month = nullptr;
};

TEST_F(EditorChain, NamesResolveAmongPropertiesThenArrays) {
    TElemFuelChain& head = Chain("Bioethanol");
    TElement* crop = ModuleOfKind(head, ElementKind::CropProduction1);
    ASSERT_NE(crop, nullptr);
    auto resolve = [&](const char* name, ControlKind kind) {
        return ResolveBinding(*crop, ParseBindingName(name, kind));
    };
    EXPECT_EQ(resolve("enCropYield", ControlKind::Edit).property, crop->FindProperty("CropYield"));
    EXPECT_NE(resolve("encropyield", ControlKind::Edit).property, nullptr);
    EXPECT_EQ(resolve("cb__UnitCropYield", ControlKind::ComboBox).property,
              crop->FindProperty("CropYield"));
    EXPECT_EQ(resolve("la__Description", ControlKind::Label).property,
              &crop->DescriptionProperty());
    EXPECT_EQ(resolve("imWarnFertilisers", ControlKind::Image).array, crop->FindArray("Fertilisers"));
    EXPECT_EQ(resolve("vtFertilisers", ControlKind::Grid).array, crop->FindArray("Fertilisers"));
    EXPECT_EQ(resolve("bbDelFertilisers", ControlKind::ImageButton).array,
              crop->FindArray("Fertilisers"));
    // A grid never binds to a property, a value never to an array.
    EXPECT_EQ(resolve("vtCropYield", ControlKind::Grid).array, nullptr);
    EXPECT_EQ(resolve("edFertilisers", ControlKind::Edit).property, nullptr);
    for (const char* unbound : {"laR09LUDomain__NotApplicable", "laTotalElectricityEmm"}) {
        BindingTarget t = resolve(unbound, ControlKind::Label);
        EXPECT_EQ(t.property, nullptr) << unbound;
        EXPECT_EQ(t.array, nullptr) << unbound;
    }
}

TEST_F(EditorChain, EveryRowClassDeclaresItsEditableColumns) {
    TElemFuelChain& head = Chain("Bioethanol");
    std::vector<TElement*> chain;
    head.CollectChain(chain, true);
    int checkedTables = 0;
    for (TElement* module : chain) {
        for (const auto& [name, array] : module->Arrays()) {
            TArrayElement* row = array->Count() ? array->Row(0) : array->AddRow();
            SCOPED_TRACE(name);
            int count = row->ColumnCount();
            ASSERT_GE(count, 4);
            EXPECT_EQ(row->ColumnKind(count), -1);
            EXPECT_EQ(row->ColumnKind(count - 1), 0) << "the total is computed";
            int editable = 0;
            for (int c = 0; c < count; ++c) {
                int kind = row->ColumnKind(c);
                EXPECT_FALSE(row->ColumnTitle(c).empty());
                if (kind == 0)
                    continue;
                ++editable;
                ASSERT_NE(row->ColumnProperty(c), nullptr);
                if (kind == 4) {
                    EXPECT_EQ(row->ColumnTitle(c), "Unit");
                    EXPECT_NE(dynamic_cast<TVYRfloatWithUnit*>(row->ColumnProperty(c)), nullptr);
                    // A unit column shows the unit of the number before it.
                    EXPECT_EQ(row->ColumnProperty(c), row->ColumnProperty(c - 1));
                }
            }
            EXPECT_GE(editable, 3);
            ++checkedTables;
        }
    }
    EXPECT_GE(checkedTables, 5);
}

TEST_F(EditorChain, PlantRowsColumnsByKind) {
    TElemFuelChain& head = Chain("Biodiesel ME");
    TElement* plant = ModuleOfKind(head, ElementKind::Conversion1);
    ASSERT_NE(plant, nullptr);
    struct Case {
        const char* array;
        std::vector<int> kinds;
        const char* firstTitle;
    };
    const Case cases[] = {
        {"Fuelperbiofuels", {1, 2, 3, 4, 3, 4, 0}, "Type"},
        {"Chemicals", {1, 2, 3, 4, 3, 4, 0}, "Type"},
        {"Coproducts", {1, 1, 2, 3, 4, 3, 4, 3, 4, 0}, "Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.array);
        TVYRArray* array = plant->FindArray(c.array);
        ASSERT_NE(array, nullptr);
        TArrayElement& row = array->Count() ? *array->Row(0) : *array->AddRow();
        std::vector<int> kinds;
        for (int col = 0; col < row.ColumnCount(); ++col)
            kinds.push_back(row.ColumnKind(col));
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(row.ColumnTitle(0), c.firstTitle);
    }
}

TEST_F(EditorChain, GridCellChangesOnlyWhenItsTextChanged) {
    TElemFuelChain& head = Chain("Bioethanol");
    TElement* crop = ModuleOfKind(head, ElementKind::CropProduction1);
    TVYRArray* fertilisers = crop->FindArray("Fertilisers");
    ASSERT_GT(fertilisers->Count(), 0);
    TArrayElement* row = fertilisers->Row(0);
    constexpr int kRate = 2, kRateUnit = 3, kDescription = 1;
    TVYRProperty* rate = row->ColumnProperty(kRate);
    ASSERT_TRUE(rate->IsDefault());
    project->ClearModified();
    std::string shown = row->GetCellText(kRate);

    // The same text again: nothing changes, not even when the number would round differently.
    CellEntry same{shown, shown};
    same.number = rate->GetValueAsFloat() + 1;
    EXPECT_FALSE(CommitGridCell(*fertilisers, 0, kRate, same));
    EXPECT_TRUE(rate->IsDefault());
    EXPECT_TRUE(fertilisers->IsDefault);
    EXPECT_FALSE(project->IsModifiedTree());

    // A value close to the default, typed as another text, is a real entry.
    long double close = VariantToFloat(rate->GetDisplayValue()) + 1e-6L;
    CellEntry entry{shown, shown + "0001"};
    entry.number = close;
    EXPECT_TRUE(CommitGridCell(*fertilisers, 0, kRate, entry));
    EXPECT_FALSE(rate->IsDefault());
    EXPECT_FALSE(rate->IsCalcDefault());
    EXPECT_NEAR(VariantToFloat(rate->GetDisplayValue()), close, 1e-12);
    EXPECT_FALSE(fertilisers->IsDefault);
    EXPECT_TRUE(crop->Modified());

    // A description is stored as typed.
    EXPECT_TRUE(CommitGridCell(*fertilisers, 0, kDescription, {"", "from the farm's records"}));
    EXPECT_EQ(row->GetCellText(kDescription), "from the farm's records");

    // A unit cell keeps the number shown and stores it in the new unit.
    auto* withUnit = dynamic_cast<TVYRfloatWithUnit*>(rate);
    int other = withUnit->Unit().DisplayUnit() == 0 ? 1 : 0;
    long double number = VariantToFloat(withUnit->GetDisplayValue());
    long double stored = withUnit->GetValueAsFloat();
    CellEntry unit{row->GetCellText(kRateUnit), "other"};
    unit.unit = other;
    EXPECT_TRUE(CommitGridCell(*fertilisers, 0, kRateUnit, unit));
    EXPECT_EQ(withUnit->Unit().DisplayUnit(), other);
    EXPECT_NEAR(VariantToFloat(withUnit->GetDisplayValue()), number, 1e-9);
    EXPECT_NE(withUnit->GetValueAsFloat(), stored);

    // A choice takes the row of the code list; the emission factor follows the new type.
    CellEntry type{row->GetCellText(0), "x"};
    auto* list = dynamic_cast<TVYRList*>(row->ColumnProperty(0));
    ChoiceList items;
    list->FillItems(items);
    ASSERT_GE(items.size(), 2u);
    type.choice = items.back().object;
    EXPECT_TRUE(CommitGridCell(*fertilisers, 0, 0, type));
    EXPECT_EQ(list->ValueText(), items.back().text);

    // A computed column and a row outside the table write nothing.
    EXPECT_FALSE(CommitGridCell(*fertilisers, 0, row->ColumnCount() - 1, {"a", "b"}));
    EXPECT_FALSE(CommitGridCell(*fertilisers, 99, kRate, {"a", "b"}));
}

TEST_F(EditorChain, GridKeysAddAndDeleteActualRows) {
    TElemFuelChain& head = Chain("Bioethanol");
    TElement* crop = ModuleOfKind(head, ElementKind::CropProduction1);
    TVYRArray* fertilisers = crop->FindArray("Fertilisers");
    int count = fertilisers->Count();
    project->ClearModified();
    TArrayElement& row = AddGridRow(*fertilisers);
    EXPECT_EQ(fertilisers->Count(), count + 1);
    EXPECT_EQ(fertilisers->Row(count), &row);
    EXPECT_FALSE(fertilisers->IsDefault);
    EXPECT_TRUE(crop->Modified());
    EXPECT_TRUE(DeleteGridRow(*fertilisers, 0));
    EXPECT_EQ(fertilisers->Count(), count);
    EXPECT_FALSE(DeleteGridRow(*fertilisers, count));
    EXPECT_TRUE(fertilisers->ResetToDefault());
    EXPECT_EQ(fertilisers->Count(), count);
    EXPECT_TRUE(fertilisers->IsDefault);
}

TEST_F(EditorChain, DefaultsStatusGivesTheVersionDates) {
    TElemFuelChain& head = Chain("Bioethanol");
    std::vector<std::string> texts = DefaultsStatusTexts(head.GetDefaultsVersion());
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Module data defaults version");
    EXPECT_EQ(texts[2], "Defaults updated");
    EXPECT_EQ(texts[1].size(), 10u);
    EXPECT_EQ(texts[1][4], '.');
    EXPECT_EQ(texts[3][7], '.');
    EXPECT_EQ(DefaultsStatusTexts(nullptr)[1], "");
}

TEST_F(EditorChain, TransportAndDepotAreasFollowTheChainFuel) {
    TElemFuelChain& head = Chain("Bioethanol");
    TElement* leg = ModuleOfKind(head, ElementKind::FeedstockTrans);
    TElement* depot = ModuleOfKind(head, ElementKind::BlendingDepot);
    ASSERT_NE(leg, nullptr);
    ASSERT_NE(depot, nullptr);
    struct Case {
        const char* fuel;
        bool methane, hydrogenLeg, hydrogenDepot, compression;
    };
    const Case cases[] = {
        {"Bioethanol", false, false, false, false},
        {"Biomethane (liquid)", true, false, false, false},
        {"Liquid Hydrogen - RFNBO", false, true, true, false},
        {"Compressed hydrogen - RFNBO", false, false, true, true},
        {"Biohydrogen", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuel);
        SetFuel(head, c.fuel);
        TransportEditorView t = TransportView(*leg);
        EXPECT_EQ(t.methaneLosses, c.methane);
        EXPECT_EQ(t.hydrogen, c.hydrogenLeg);
        EXPECT_EQ(t.infoText, "");
        DepotEditorView d = DepotView(*depot);
        EXPECT_EQ(d.hydrogen, c.hydrogenDepot);
        EXPECT_EQ(d.compression, c.compression);
        EXPECT_EQ(d.infoText, "") << "a blending depot never tells of refuelling";
    }
}

TEST_F(EditorChain, HydrogenTextsOfTheSecondGaseousLegAndTheFillingStation) {
    Chain("Bioethanol");
    // A gas chain from the head on: a hydrogen plant, two gaseous legs and a filling station.
    auto& head = *static_cast<TElemFuelChain*>(
        TElement::CreateByName("FuelChain2", *month, DefaultsMode::None));
    head.ApplyDefaults(true);
    SetFuel(head, "Compressed hydrogen - RFNBO");
    TElement& plant = Append(head, ElementKind::Conversion3);
    TElement& first = Append(plant, ElementKind::GaseousFuelTrans);
    TElement& second = Append(first, ElementKind::GaseousFuelTrans);
    TElement& station = Append(second, ElementKind::FillingStation);

    EXPECT_EQ(head.FuelTypeProduced().GetXmlText(), kCompressedHydrogenGuid)
        << "the shipped compressed hydrogen item keeps its fixed GUID";
    EXPECT_EQ(TransportView(first).infoText, "");
    EXPECT_EQ(TransportView(second).infoText,
              "This module covers compression to 500 bar and transport of hydrogen");
    EXPECT_EQ(DepotView(station).infoText, "");

    SetFuel(head, "Biohydrogen");
    EXPECT_EQ(TransportView(second).infoText, "");
    EXPECT_EQ(DepotView(station).infoText, "Refuelling at 350 bar");
}

TEST(ShippedDefaults, CompressedHydrogenHasTheSameGuidInBothSchemes) {
    for (const char* file : {"/defaults.xml", "/defaults.irish.xml"}) {
        SCOPED_TRACE(file);
        TDefDefaults doc;
        doc.LoadFromFile(std::string(QUILLON_DATA_DIR) + file);
        bool found = false;
        for (int v = 0; v < doc.Versions().Count(); ++v) {
            TDefMap* fuels =
                doc.Versions().VersionByIndex(v)->Maps().FindOrAddMap("FuelTypeProduced");
            int row = fuels->RowOfItemText("Compressed hydrogen - RFNBO");
            if (row < 0)
                continue;
            found = true;
            EXPECT_EQ(fuels->Cell(row, -1), kCompressedHydrogenGuid);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(EditorChain, ClosingReappliesTheChainDefaultsAndRefreshesOpenEditors) {
    TElemFuelChain& head = Chain("Bioethanol");
    TElement* crop = ModuleOfKind(head, ElementKind::CropProduction1);
    TElement* plant = ModuleOfKind(head, ElementKind::Conversion1);
    CountingEditor cropEditor, plantEditor;
    crop->SetEditorForm(&cropEditor);
    plant->SetEditorForm(&plantEditor);

    // Closing with nothing changed changes nothing.
    project->ClearModified();
    EditorClosed(*crop);
    EXPECT_EQ(crop->GetEditorForm(), nullptr);
    EXPECT_FALSE(project->IsModifiedTree());

    // A country entered in the head, as the fuel chain editor writes it: closing that editor
    // re-applies the chain's defaults, which takes the country down to the plant; the plant's
    // open window is rebuilt, the closing one is not.
    auto* country = dynamic_cast<TVYRList*>(head.FindProperty("CountryOrigin"));
    ASSERT_NE(country, nullptr);
    long double before = plant->FindProperty("ElectricityEF")->GetValueAsFloat();
    TDefMap* countries = head.GetDefaultsVersion()->Maps().FindOrAddMap("Country");
    country->SetValueByRow(countries->RowOfItemText("France"));
    ASSERT_EQ(country->ValueText(), "France");
    int rebuilds = plantEditor.rebuilds;
    head.SetEditorForm(&cropEditor);
    EditorClosed(head);
    EXPECT_NE(plant->FindProperty("ElectricityEF")->GetValueAsFloat(), before);
    EXPECT_EQ(plantEditor.rebuilds, rebuilds + 1);
    EXPECT_EQ(cropEditor.rebuilds, 0);
    plant->SetEditorForm(nullptr);
}

TEST_F(EditorChain, RfnboFuelsStoreTheLandUseAndSoilAnswersAsEntered) {
    TElemFuelChain& head = Chain("Bioethanol");
    EXPECT_FALSE(StoreRfnboAnswers(head)) << "not a fuel of non-biological origin";
    SetFuel(head, "Liquid Hydrogen - RFNBO");
    ASSERT_TRUE(head.IsFromYear2018());
    project->ClearModified();
    EXPECT_TRUE(StoreRfnboAnswers(head));
    TVYRProperty* land = head.FindProperty("LandUse301105");
    TVYRProperty* soil = head.FindProperty("SoilCarbonAccumulation");
    EXPECT_FALSE(land->IsDefault());
    EXPECT_EQ(land->GetXmlText(), "287F1CEB-E15C-47FD-A535-FB69CCC23098");
    EXPECT_FALSE(soil->IsDefault());
    EXPECT_EQ(soil->GetValueAsInteger(), 3);
    EXPECT_TRUE(project->IsModifiedTree());
    EXPECT_EQ(ComplianceColour(true), 0x83CD28u);
    EXPECT_EQ(ComplianceColour(false), 0xEA3737u);
}


TEST_F(EditorChain, ConversionAreasAndHeadingsByKindAndFuel) {
    TElemFuelChain& head = Chain("Bioethanol");
    TElement& plant1 = *ModuleOfKind(head, ElementKind::Conversion1);
    // Plants outside a chain show their kind's areas all the same.
    auto alone = [&](const char* name) -> TElement& {
        TElement* e = TElement::CreateByName(name, *month, DefaultsMode::None);
        e->ApplyDefaults(true);
        return *e;
    };
    TElement& plant2 = alone("Conversion2");
    TElement& gas = alone("Conversion3");
    TElement& etbe = alone("ConversionETBE");
    struct Case {
        TElement* plant;
        const char* fuel;
        bool yield, yieldEnabled, ethanol, losses, credits, etbe, awm;
        const char* info;
    };
    const Case cases[] = {
        {&plant1, "Bioethanol", true, true, false, false, false, false, false, ""},
        {&plant1, "Biomethane (liquid)", true, true, false, true, false, false, false,
         "This module covers liquefaction of biomethane"},
        {&plant1, "Pyrolysis oil (biogenic)", true, true, false, false, false, false, false,
         "This processing module covers shredding of tyres and conversion into pyrolysis oil."},
        {&plant1, "Compressed hydrogen - RFNBO", true, false, false, false, false, false, false, ""},
        {&plant1, "Liquid Hydrogen - RFNBO", true, true, false, false, false, false, false, ""},
        {&plant2, "Bioethanol", true, true, false, false, true, false, true, ""},
        {&gas, "Bioethanol", true, true, false, true, false, false, false, ""},
        {&etbe, "Bioethanol", false, true, true, false, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KindInfo(c.plant->GetKind()).elementName) + " " + c.fuel);
        SetFuel(head, c.fuel);
        ConversionEditorView v = ConversionView(*c.plant);
        EXPECT_EQ(v.plantYield, c.yield);
        EXPECT_EQ(v.plantYieldEnabled, c.yieldEnabled);
        EXPECT_EQ(v.ethanolInput, c.ethanol);
        EXPECT_EQ(v.losses, c.losses);
        EXPECT_EQ(v.fuelHeading, c.losses ? "Fuel used per MJ of output:"
                                           : "Fuel used per tonne of output:");
        EXPECT_EQ(v.creditsHeading, c.credits);
        EXPECT_EQ(v.etbe, c.etbe);
        EXPECT_EQ(v.creditAWM, c.awm);
        EXPECT_EQ(v.infoText, c.info);
        EXPECT_FALSE(v.manure);
        EXPECT_TRUE(v.allReportedActual) << "period 5";
        EXPECT_TRUE(v.conservativeFactor);
    }
}

TEST_F(EditorChain, ManureAreaOnlyForTheFirstGaseousPlantOfWetManureBiomethaneFromBand6) {
    // The wet manure biomethane chain in every UK year: the area follows the reporting band.
    bool sawEarly = false, sawLate = false;
    for (int year = 2009; year <= 2023; ++year) {
        SCOPED_TRACE(year);
        auto* y = TElement::CreateIn<TElemYear>(*project, DefaultsMode::None);
        y->SetYearCode(year * 10);
        auto* m = TElement::CreateIn<TElemMonth>(*y, DefaultsMode::None);
        m->CaptionProperty().SetValueAsString("3", {});
        TDefVersion* version = m->GetDefaultsVersion();
        ASSERT_NE(version, nullptr);
        int line = -1;
        for (const ReadyMadeChain& c : ListReadyMadeChains(*version))
            if (c.feedstock == "Wet manure" && c.fuelType == "Biomethane (gaseous)" && line < 0)
                line = c.line;
        if (line < 0)
            continue;
        TElemFuelChain& head = BuildReadyMadeChain(*m, line, "United Kingdom");
        auto* gas = dynamic_cast<TElemConversion3*>(ModuleOfKind(head, ElementKind::Conversion3));
        ASSERT_NE(gas, nullptr);
        bool late = head.ReportingBand() >= 6;
        (late ? sawLate : sawEarly) = true;
        EXPECT_EQ(ConversionView(*gas).manure, late);
        // A second gaseous plant, and a liquid plant, never show it.
        TElement* second = TElement::CreateByName("Conversion3", *m, DefaultsMode::None);
        ASSERT_TRUE(gas->Link(second));
        second->ApplyDefaults(true);
        EXPECT_FALSE(ConversionView(*second).manure);
        TElement* liquid = TElement::CreateByName("Conversion1", *m, DefaultsMode::None);
        ASSERT_TRUE(gas->Link(liquid));
        liquid->ApplyDefaults(true);
        TDefMap* fuels = version->Maps().FindOrAddMap("FuelTypeProduced");
        auto setFuel = [&](const char* fuel) {
            int row = fuels->RowOfItemText(fuel);
            if (row >= 0)
                head.FuelTypeProduced().SetValueByRow(row);
            return row >= 0;
        };
        if (setFuel("Biomethane (liquid)")) {
            EXPECT_EQ(ConversionView(*gas).manure, late);
            EXPECT_FALSE(ConversionView(*liquid).manure);
        }
        // In a chain of liquid hydrogen the gaseous plant's yield is fixed, the liquid one's not.
        if (setFuel("Liquid Hydrogen - RFNBO")) {
            EXPECT_FALSE(ConversionView(*gas).plantYieldEnabled);
            EXPECT_TRUE(ConversionView(*liquid).plantYieldEnabled);
        }
        setFuel("Biomethane (gaseous)");
        // Another feedstock never.
        TDefMap* feedstocks = version->Maps().FindOrAddMap("FeedstockType");
        head.FeedstockType().SetValueByRow(feedstocks->RowOfItemText("Dry manure"));
        EXPECT_FALSE(ConversionView(*gas).manure);
    }
    EXPECT_TRUE(sawEarly);
    EXPECT_TRUE(sawLate);
}


// A month of the year in the fixture's project with the wheat chain (crop, drying, transport,
// plant, transport, depot) built in it.
TElemCropProduction& WheatCropIn(TElemProject& project, int year, TElemFuelChain** headOut = nullptr) {
    auto* y = TElement::CreateIn<TElemYear>(project, DefaultsMode::None);
    y->SetYearCode(year * 10);
    auto* m = TElement::CreateIn<TElemMonth>(*y, DefaultsMode::None);
    m->CaptionProperty().SetValueAsString("3", {});
    int line = ListReadyMadeChains(*m->GetDefaultsVersion()).front().line;
    TElemFuelChain& head = BuildReadyMadeChain(*m, line, "United Kingdom");
    if (headOut)
        *headOut = &head;
    return *static_cast<TElemCropProduction*>(head.FindKind(ElementKind::CropProduction1, true, false, false));
}

std::set<int> Rows(const ChoiceList& items) {
    std::set<int> rows;
    for (const ChoiceItem& i : items)
        rows.insert(i.object);
    return rows;
}

TEST_F(EditorChain, CropLandUseListsByPeriodAndCompanyType) {
    std::set<int> periods;
    for (int year = 2009; year <= 2023; ++year) {
        SCOPED_TRACE(year);
        TElemCropProduction& crop = WheatCropIn(*project, year);
        int period = crop.MethodologyPeriod();
        periods.insert(period);
        LandUseChange& lu = crop.LandUse();
        ChoiceList all;
        lu.landUseRef->FillItems(all);
        std::set<int> ref = Rows(CropListItems(crop, *lu.landUseRef));
        std::set<int> act = Rows(CropListItems(crop, *lu.landUseAct));
        if (period < 2) {
            EXPECT_EQ(ref, Rows(all)) << "every item before period 2";
        } else {
            std::vector<int> allowed = lu.AllowedLandUses(LandUseSide::Current);
            std::set<int> expect(allowed.begin(), allowed.end());
            if (period >= 3)
                for (const ChoiceItem& i : all)
                    if (i.text == "-" || i.text == "Unknown")
                        expect.erase(i.object);
            EXPECT_EQ(act, expect);
            EXPECT_LT(act.size(), all.size()) << "the feedstock bounds the current land use";
            // Bioliquids for electricity are not bound to the land use in 2008.
            project->CompanyType().SetValueAsInteger(2);
            EXPECT_GE(CropListItems(crop, *lu.landUseRef).size(), ref.size());
            project->CompanyType().SetValueAsInteger(0);
        }
        for (TVYRList* list : std::initializer_list<TVYRList*>{lu.landUseAct, lu.managementAct,
                                                            lu.climateRegion, lu.domain})
            for (const ChoiceItem& i : CropListItems(crop, *list))
                if (period >= 3) {
                    EXPECT_NE(i.text, "-") << list->Ident();
                }
    }
    EXPECT_TRUE(periods.count(1) && periods.count(2) && periods.count(3));
}

TEST_F(EditorChain, CropLandUseTagsRefillTheListsBelowThem) {
    TElemCropProduction& crop = WheatCropIn(*project, 2023);
    LandUseChange& lu = crop.LandUse();
    struct Case {
        TVYRList* list;
        int tag;
        std::vector<TVYRList*> refilled;
    };
    const Case cases[] = {
        {lu.landUseRef, 101, {lu.managementRef, lu.inputRef, lu.landUseTypeRef, lu.zoneRef, lu.continentRef}},
        {lu.landUseAct, 201, {lu.managementAct, lu.inputAct, lu.landUseTypeAct, lu.zoneAct, lu.continentAct}},
        {lu.managementAct, 202, {lu.inputAct, lu.landUseTypeAct, lu.zoneAct, lu.continentAct}},
        {lu.inputRef, 103, {lu.landUseTypeRef, lu.zoneRef, lu.continentRef}},
        {lu.zoneAct, 205, {lu.continentAct}},
        {lu.landUseTypeRef, 105, {lu.continentRef}},
        {lu.domain, 4, {lu.zoneRef, lu.zoneAct, lu.continentRef, lu.continentAct}},
        {lu.continentRef, 0, {}},
        {lu.climateRegion, 0, {}},
        {lu.soilType, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list->Ident());
        EXPECT_EQ(LandUseListTag(crop, *c.list), c.tag);
        EXPECT_EQ(LandUseListsToRefill(crop, c.tag), c.refilled);
    }
}

TEST_F(EditorChain, CropViewFollowsTheRegionalTypeAndTheLandUseCalculation) {
    TElemFuelChain* head = nullptr;
    TElemCropProduction& crop = WheatCropIn(*project, 2023, &head);
    struct Case {
        int type;
        bool farming, nuts2, regional;
    };
    for (const Case& c : {Case{0, true, false, false}, Case{1, false, true, false},
                          Case{2, false, false, true}}) {
        SCOPED_TRACE(c.type);
        crop.nuts2CultImpactCalcType->SetValueAsInteger(c.type);
        CropEditorView v = CropView(crop);
        EXPECT_EQ(v.regionalType, c.type);
        EXPECT_EQ(v.farmingInputs, c.farming);
        EXPECT_EQ(v.nuts2Subtotal, c.nuts2);
        EXPECT_EQ(v.regionalSubtotal, c.regional);
        EXPECT_TRUE(v.landAreas);
        EXPECT_FALSE(v.sugarcane);
        EXPECT_EQ(v.firstRegionalChoice, "Use actual data for cultivation");
    }
    crop.regionalAverageCultImpact->SetValueAsFloat(12.3456L);
    EXPECT_EQ(CropView(crop).regional, "12.346");
    for (int calc : {0, 1, 2}) {
        crop.LandUse().calcType->SetValueAsInteger(calc);
        CropEditorView v = CropView(crop);
        EXPECT_EQ(v.additionalLandUse, calc == 2);
        EXPECT_EQ(v.landUseImpact, calc == 1);
    }
    // A land use of the zone kind needs a zone and a continent, not a management practice.
    LandUseChange& lu = crop.LandUse();
    TDefMap* uses = crop.GetDefaultsVersion()->Maps().FindOrAddMap("R09LULandUse");
    bool sawZone = false, sawManagement = false;
    for (int row = 0; row < uses->Count(); ++row) {
        lu.landUseAct->SetValueByRow(row);
        LandUseNeeds n = CropView(crop).current;
        EXPECT_NE(n.zone, n.management) << uses->Cell(row, 0);
        sawZone = sawZone || n.zone;
        sawManagement = sawManagement || n.management;
        if (n.zone) {
            EXPECT_TRUE(n.continent);
        }
    }
    EXPECT_TRUE(sawZone && sawManagement);
    // Carbon stocks in tonnes per hectare with the unit's name.
    EXPECT_NE(CropView(crop).carbonStockReference.find(" "), std::string::npos);
}


TEST(FuelChainLists, EndUseCodesByFuelType) {
    EXPECT_EQ(EndUseCodes("Biodiesel HVO"), (std::vector<int>{0, 2}));
    EXPECT_EQ(EndUseCodes("CHVO (renewable portion)"), (std::vector<int>{0, 2}));
    EXPECT_EQ(EndUseCodes("Bio-gasoil"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(EndUseCodes("Bioethanol").empty());
    EXPECT_TRUE(EndUseCodes("biodiesel hvo").empty()) << "the fuel's display text as it is";
}

TEST_F(EditorChain, FuelChainListsByChainTableBandAndPeriod) {
    TElemFuelChain* head = nullptr;
    WheatCropIn(*project, 2023, &head);
    ASSERT_GE(head->MethodologyPeriod(), 3);
    auto texts = [](const ChoiceList& items) {
        std::set<std::string> out;
        for (const ChoiceItem& i : items)
            out.insert(i.text);
        return out;
    };
    // Plant dates of the band; no list offers "-" from period 3 on.
    TDefMap* plants = head->GetDefaultsVersion()->Maps().FindOrAddMap("PlantInOp");
    std::set<int> codes;
    for (const ChoiceItem& i : FuelChainListItems(*head, head->PlantInOp()))
        codes.insert(std::atoi(plants->CellByColumnName(i.object, "Code").c_str()));
    std::set<int> allowed;
    for (int code : head->AllowedPlantCodes())
        if (code != 0)
            allowed.insert(code);
    EXPECT_EQ(codes, allowed);
    for (TVYRList* list : std::initializer_list<TVYRList*>{&head->PlantInOp(), &head->CountryOrigin(),
                                                           &head->Standard(), &head->VoluntaryScheme(0)})
        EXPECT_EQ(texts(FuelChainListItems(*head, *list)).count("-"), 0u) << list->Ident();
    EXPECT_TRUE(FuelChainListItems(*head, head->EndUse()).empty()) << "bioethanol has no end use";
    // The linked chain offers the countries of its default chains and its own country; a head
    // alone every country.
    ChoiceList linked = FuelChainListItems(*head, head->CountryOrigin());
    auto& alone = *static_cast<TElemFuelChain*>(TElement::CreateByName("FuelChain1", *head->ParentNode(), DefaultsMode::None));
    alone.ApplyDefaults(true);
    ChoiceList all = FuelChainListItems(alone, alone.CountryOrigin());
    EXPECT_LE(linked.size(), all.size());
    EXPECT_TRUE(texts(linked).count(head->CountryOrigin().ValueText()));
    std::set<int> chainCountries;
    bool any = false;
    for (const TChainInfo& c : head->GetDefaultsVersion()->Chains().FindChains(
             head->FuelTypeProduced().RowOfValue(), -1, head->FeedstockType().RowOfValue(), -1)) {
        chainCountries.insert(c.Keys[1]);
        any = any || c.Keys[1] < 0;
    }
    if (!any) {
        for (const ChoiceItem& i : linked)
            EXPECT_TRUE(chainCountries.count(i.object) || i.text == head->CountryOrigin().ValueText())
                << i.text;
    }
}

TEST_F(EditorChain, FuelChainViewByPeriodCompanyTypeAndScheme) {
    struct Case {
        int period;
        bool other, plantOn2008, plantCodes, standards, schemes, accuracy, ghgType, consignment,
            process;
        const char* overall;
        const char* batch;
    };
    const Case cases[] = {
        {1, false, false, false, true, false, true, false, false, false, "  RED-Ready",
         "Internal batch number (optional):"},
        {2, true, true, false, true, false, true, false, false, true, "  RED-Ready",
         "Internal batch number (optional):"},
        {5, true, false, true, false, true, false, true, true, true, "  RED compliant (indicative)",
         "Internal reference n\xC2\xB0 (optional)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        TElemFuelChain* head = nullptr;
        for (int year = 2009; year <= 2023 && !head; ++year) {
            TElemFuelChain* h = nullptr;
            WheatCropIn(*project, year, &h);
            if (h->MethodologyPeriod() == c.period)
                head = h;
        }
        ASSERT_NE(head, nullptr);
        FuelChainEditorView v = FuelChainView(*head);
        EXPECT_EQ(v.otherInformation, c.other);
        EXPECT_EQ(v.compliance, c.other);
        EXPECT_EQ(v.plantOn2008, c.plantOn2008);
        EXPECT_EQ(v.plantCodes, c.plantCodes);
        EXPECT_EQ(v.standards, c.standards);
        EXPECT_EQ(v.voluntarySchemes, c.schemes);
        EXPECT_EQ(v.accuracyArea, c.accuracy);
        EXPECT_EQ(v.ghgDataType, c.ghgType);
        EXPECT_EQ(v.consignment, c.consignment);
        EXPECT_EQ(v.sustainabilityWarnings, c.consignment);
        EXPECT_EQ(v.process, c.process);
        EXPECT_EQ(v.overallLabel, c.overall);
        EXPECT_EQ(v.internalBatchLabel, c.batch);
        EXPECT_EQ(v.levels.empty(), c.period >= 3) << "no accuracy levels from period 3 on";
        EXPECT_TRUE(v.sustainability);
        EXPECT_TRUE(v.fuelQuantityOutput);
        EXPECT_FALSE(v.keysEnabled) << "a linked chain";
        EXPECT_EQ(v.countryEnabled, c.period >= 2);
        EXPECT_FALSE(v.accuracyListEnabled);
        EXPECT_EQ(v.countryLabel, "Country:");
        EXPECT_FALSE(v.irish);
        EXPECT_FALSE(v.endUse);
        EXPECT_NE(v.schemesNote.find("To check, see the <a href=\"http"), std::string::npos);
        // Bioliquids for electricity generation answer no sustainability questions.
        project->CompanyType().SetValueAsInteger(2);
        FuelChainEditorView e = FuelChainView(*head);
        EXPECT_FALSE(e.otherInformation || e.compliance || e.sustainability || e.fuelQuantityOutput);
        project->CompanyType().SetValueAsInteger(0);
    }
}

} // namespace

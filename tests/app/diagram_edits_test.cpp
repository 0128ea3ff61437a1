// The operations of the diagram of a month, on the first month of the UK example project.
#include "app/Clipboard.h"
#include "app/DataModule.h"
#include "app/DiagramEdits.h"
#include "model/elements/ElementKinds.h"
#include "model/elements/ProjectFile.h"
#include "model/elements/TArrayElement.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRfloat.h"
#include "modules/FuelChain.h"
#include "modules/ModuleSupport.h"
#include "modules/Modules.h"
#include "util/Error.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillon;

namespace {

// Runs the month diagram's placing, moving, linking, copying, deleting, importing and undoing
// against a project loaded from disk. The fixture opens the example project, positions its modules
// and then clears the modified flags, so a later IsModifiedTree shows only what the test did. The
// tests change modules through free functions and judge them by positions, links, counts or the
// bytes a save would write. Comparing saved bytes covers the whole project and needs the fixed
// save moment in Saved. Module pointers do not survive a delete or an undo, so tests that go on
// after one find their modules again by UID.
constexpr ElementKind kCrop = ElementKind::CropProduction1, kDrying = ElementKind::DryingStorage,
                      kConversion1 = ElementKind::Conversion1, kGeneric = ElementKind::Generic;

// Googletest builds a new fixture object for each test, so every test loads its own project and
// its edits cannot reach another test.
class DiagramEdits : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        dm = std::make_unique<TdmTessora>(QUILLON_DATA_DIR);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a project
        // that did not open.
        ASSERT_TRUE(dm->OpenProject(std::string(QUILLON_DATA_DIR) + "/examples/uk-2022.ulx"));
        project = dm->Project();
        // The tree goes project, year, month, so this is the first month of the first year. The
        // cast gives null for an element of another type, which the next assertion stops on.
        month = dynamic_cast<TElemMonth*>(project->Child(0)->Child(0));
        ASSERT_NE(month, nullptr);
        PlaceUnplacedModules(*month);
        // Clearing comes last, so the flags start out false whatever opening and placing did to
        // them.
        project->ClearModified();
    }

    // For reads that go round the data module: a project parsed straight from bytes gets the same
    // defaults as the opened one.
    ProjectReadOptions ReadOptions() const {
        ProjectReadOptions options;
        options.defaults = dm->Defaults();
        return options;
    }
    // The bytes a save of the project writes, at a fixed moment.
    std::string Saved() { return ProjectFileBytes(*project, {"", 46000.5}); }
    // The n-th module of the month of a kind.
    TElement* OfKind(ElementKind kind, int n = 0) {
        // The count goes down only on modules of the right kind, because the kind is tested first.
        // With n = 1 the first match compares 1 and leaves 0, and the second match compares 0 and
        // is returned.
        for (TElement* module : MonthModules(*month))
            if (module->GetKind() == kind && n-- == 0)
                return module;
        // Fewer than n + 1 modules of the kind give null. Tests that dereference the result at
        // once rely on the example month holding that kind.
        return nullptr;
    }
    TElement* Head(int n = 0) { return month->FuelChain(n); }
    // Chain heads count too, since MonthModules lists them with the other modules. The cast keeps
    // comparisons such as before + 1 between signed numbers.
    int Count() { return static_cast<int>(MonthModules(*month).size()); }

    // Keeps the opened project alive; project and month below are plain pointers into it and are
    // not freed here.
    std::unique_ptr<TdmTessora> dm;
    TElemProject* project = nullptr;
    TElemMonth* month = nullptr;
};

TEST_F(DiagramEdits, UnplacedChainsGetOneRowEachWithoutOverlap) {
    // Positions seen so far. Inserting a pair that is already there reports false, which is how
    // two blocks on one spot are found.
    std::set<std::pair<int, int>> taken;
    for (TElement* module : MonthModules(*month)) {
        int x = module->XPos().Value(), y = module->YPos().Value();
        EXPECT_GE(x, kGridStep);
        EXPECT_GE(y, kGridStep);
        EXPECT_EQ(x % kGridStep, 0);
        EXPECT_EQ(y % kGridStep, 0);
        EXPECT_TRUE(taken.insert({x, y}).second) << "two blocks at " << x << "," << y;
        // A module fed by another sits at least one block and a gap to its right.
        for (TElement* up : module->Upstream())
            EXPECT_GE(x - up->XPos().Value(), kBlockSize + kGridStep);
    }
    // Every head starts a row at the left edge.
    for (int i = 0; i < month->FuelChainCount(); ++i)
        EXPECT_EQ(Head(i)->XPos().Value(), kGridStep);
    // Everything up to here only read the modules, so the flag cleared in SetUp must still be
    // false.
    EXPECT_FALSE(project->IsModifiedTree());

    // Positions survive a save and a load, and placed modules are never moved again.
    TElement* crop = OfKind(kCrop);
    // Neither number is on the grid of 25, so both are rounded to the nearest step: 610 is 24.4
    // steps and becomes 600, 390 is 15.6 steps and becomes 400. The two checks at the end of the
    // test expect these values.
    ASSERT_TRUE(MoveModules({{crop, 610, 390}}));
    // Reading the bytes into a second project leaves the first one as it is, so the two months can
    // be compared module by module.
    auto loaded = ReadProjectBytes(Saved(), "", ReadOptions());
    auto* again = dynamic_cast<TElemMonth*>(loaded->Child(0)->Child(0));
    PlaceUnplacedModules(*again);
    std::vector<TElement*> modules = MonthModules(*again);
    std::vector<TElement*> before = MonthModules(*month);
    // Has to be fatal, because the loop uses one index for both lists.
    ASSERT_EQ(modules.size(), before.size());
    for (std::size_t i = 0; i < modules.size(); ++i) {
        EXPECT_EQ(modules[i]->XPos().Value(), before[i]->XPos().Value());
        EXPECT_EQ(modules[i]->YPos().Value(), before[i]->YPos().Value());
    }
    EXPECT_EQ(crop->XPos().Value(), 600);
    EXPECT_EQ(crop->YPos().Value(), 400);
}

TEST_F(DiagramEdits, MovingMarksTheProjectModified) {
    TElement* crop = OfKind(kCrop);
    // Five units are a fifth of a grid step, so the position snaps back to where it was and the
    // move reports no change. The 20 units below are four fifths of a step and round up to the
    // next one.
    EXPECT_FALSE(MoveModules({{crop, crop->XPos().Value() + 5, crop->YPos().Value()}}));
    EXPECT_FALSE(project->IsModifiedTree());
    EXPECT_TRUE(MoveModules({{crop, crop->XPos().Value() + 20, crop->YPos().Value()}}));
    EXPECT_TRUE(project->IsModifiedTree());
}

TEST_F(DiagramEdits, AFuelChainModuleIsNeverALinkTarget) {
    TElement* lone = PlaceModule(*month, ElementKind::FuelChain1, 900, 900);
    TElement* gas = PlaceModule(*month, ElementKind::FuelChain2, 1000, 900);
    ASSERT_TRUE(lone && gas);
    // Every kind of module, linked or alone, is refused as the source of a link into a head.
    for (ElementKind kind : kAllElementKinds) {
        // Relies on the order of the enumerators: kinds up to Month are left out, and so are those
        // with a negative image index. PlaceModule has to give a module for every kind that
        // passes.
        if (kind <= ElementKind::Month || KindInfo(kind).diagramImage < 0)
            continue;
        SCOPED_TRACE(KindInfo(kind).elementName);
        TElement* source = PlaceModule(*month, kind, 1100, 900);
        ASSERT_NE(source, nullptr);
        for (TElement* head : {lone, gas}) {
            EXPECT_FALSE(source->CanLinkTo(head));
            EXPECT_FALSE(LinkModules(*source, *head));
            // Linking the two selected gives the head linking the module, never the reverse.
            TElement* linking = LinkEitherWay(*source, *head);
            // The result is null when neither direction is allowed, which happens for instance
            // when the source is itself a head.
            if (linking) {
                EXPECT_EQ(linking, head);
            }
            EXPECT_TRUE(head->Upstream().empty());
            // Takes the link away again so that the source meets the second head unlinked, as it
            // met the first.
            if (linking)
                UnlinkModules(*head, *source);
        }
        DeleteModules(*month, {source});
    }

    // A clipboard or a file that names a link into a head makes no such link either.
    TElement* generic = PlaceModule(*month, kGeneric, 900, 1000);
    std::string clip = CopyModules({generic, lone}, "1.0", 46000);
    // Neither module has a link, so both nodes carry the empty attribute and both are made to
    // point at the head, the head's own node included. Neither of these links may come out of the
    // paste.
    clip = ReplaceAll(clip, "linkedto=\"\"", "linkedto=\"" + lone->UID() + "\"");
    std::vector<TElement*> pasted = PasteModules(*month, clip);
    ASSERT_EQ(pasted.size(), 2u);
    // Pasted modules come in the order they were copied: the generic module first, then the head.
    EXPECT_TRUE(pasted[0]->Downstream().empty());
    EXPECT_TRUE(pasted[1]->Upstream().empty());

    std::string file = Saved();
    std::string genericTag = "<Generic UID=\"" + generic->UID() + "\"";
    std::size_t at = file.find(genericTag);
    ASSERT_NE(at, std::string::npos);
    const std::string empty = "linkedto=\"\"";
    // The search starts at the module's own tag, so the empty attribute it finds is the one that
    // follows that tag and not one of an earlier module.
    std::size_t linked = file.find(empty, at);
    file.replace(linked, empty.size(), "linkedto=\"" + lone->UID() + "\"");
    auto loaded = ReadProjectBytes(file, "", ReadOptions());
    for (TElement* module : MonthModules(*dynamic_cast<TElemMonth*>(loaded->Child(0)->Child(0))))
        if (IsFuelChainModule(*module)) {
            // Every head of the loaded month is looked at, because lone points into the first
            // project and cannot be compared with objects of the second.
            EXPECT_TRUE(module->Upstream().empty());
        }
}

// The hover text of every kind of module shows the user's caption and description as typed, never
// as markup (the labels under the diagram are rich text).
TEST_F(DiagramEdits, HoverTextsShowTheUsersTextsAsTyped) {
    // Holds the angle brackets, the ampersand and the double quote, so each of these has to turn
    // up as an entity in the hover text.
    const std::string caption = "<b>Mill</b> & \"Co\"";
    const std::string description = "<a href=\"file:///etc\">see</a>";
    for (ElementKind kind : kAllElementKinds) {
        if (kind <= ElementKind::Month || KindInfo(kind).diagramImage < 0)
            continue;
        SCOPED_TRACE(KindInfo(kind).elementName);
        TElement* module = PlaceModule(*month, kind, 1100, 900);
        ASSERT_NE(module, nullptr);
        // The result is ignored: the head cannot link to every kind, and the texts have to be
        // escaped whether the module is linked or alone.
        LinkModules(*Head(), *module);
        module->CaptionProperty().SetValueAsString(caption, {});
        module->DescriptionProperty().SetValueAsString(description, {});
        std::string info = module->GetInfoHtml();
        EXPECT_NE(info.find("&lt;b&gt;Mill&lt;/b&gt; &amp; &quot;Co&quot;"), std::string::npos)
            << info;
        EXPECT_NE(info.find("&lt;a href=&quot;file:///etc&quot;&gt;see&lt;/a&gt;"),
                  std::string::npos)
            << info;
        // Finding the escaped text does not rule out that the raw text is shown as well in another
        // part of the hover. These two checks do.
        EXPECT_EQ(info.find("<a "), std::string::npos) << info;
        EXPECT_EQ(info.find("<b>Mill"), std::string::npos) << info;
        DeleteModules(*month, {module});
    }
}

TEST_F(DiagramEdits, LinkingTwoSelectedModulesFollowsTheChain) {
    TElement* crop = PlaceModule(*month, kCrop, 900, 900);
    TElement* plant = PlaceModule(*month, kConversion1, 1000, 900);
    // Either order of selection gives crop -> plant.
    EXPECT_EQ(LinkEitherWay(*plant, *crop), crop);
    ASSERT_EQ(crop->Downstream().size(), 1u);
    EXPECT_EQ(crop->Downstream()[0], plant);
    EXPECT_TRUE(UnlinkModules(*crop, *plant));
    // A second unlink finds no link and reports false. The pair is then free to be linked again in
    // the other order of selection.
    EXPECT_FALSE(UnlinkModules(*crop, *plant));
    EXPECT_EQ(LinkEitherWay(*crop, *plant), crop);
    // Two modules that cannot follow each other stay apart.
    TElement* liquid = PlaceModule(*month, ElementKind::FuelChain1, 1100, 900);
    TElement* gas = PlaceModule(*month, ElementKind::FuelChain2, 1200, 900);
    EXPECT_EQ(LinkEitherWay(*liquid, *gas), nullptr);
    EXPECT_TRUE(liquid->Downstream().empty() && gas->Downstream().empty());
}

TEST_F(DiagramEdits, PlacingSnapsToTheGridAndMarksModified) {
    int before = Count();
    TElement* crop = PlaceModule(*month, kCrop, 612, 338);
    ASSERT_NE(crop, nullptr);
    // On a grid of 25, 612 is 24.48 steps and goes down to 600, while 338 is 13.52 steps and goes
    // up to 350.
    EXPECT_EQ(crop->XPos().Value(), 600);
    EXPECT_EQ(crop->YPos().Value(), 350);
    EXPECT_EQ(Count(), before + 1);
    EXPECT_TRUE(project->IsModifiedTree());
    EXPECT_EQ(PlaceModule(*month, ElementKind::Month, 0, 0), nullptr);
    EXPECT_EQ(PlaceModule(*month, ElementKind::FuelChain, 0, 0), nullptr); // the abstract class
    // Names are matched without regard to case and also with the class prefix. Month is a known
    // element but no module, so it gives nullopt just as an unknown name does.
    EXPECT_EQ(ModuleKindOfName("croPproduction1"), kCrop);
    EXPECT_EQ(ModuleKindOfName("TElemCropProduction1"), kCrop);
    EXPECT_EQ(ModuleKindOfName("Month"), std::nullopt);
    EXPECT_EQ(ModuleKindOfName("Nope"), std::nullopt);
}

TEST_F(DiagramEdits, CopyKeepsOnlyTheLinksInsideAndPasteOnlyAdds) {
    // drying -> transport -> plant in the first chain: copy the first two.
    TElement* drying = OfKind(kDrying);
    ASSERT_NE(drying, nullptr);
    ASSERT_EQ(drying->Downstream().size(), 1u);
    TElement* transport = drying->Downstream()[0];
    ASSERT_EQ(transport->Downstream().size(), 1u);
    TElement* plant = transport->Downstream()[0];
    TElement* crop = drying->Upstream()[0];

    std::string clip = CopyModules({drying, transport}, "1.0 (build 0)", 46000);
    EXPECT_EQ(PasteableKind(clip), ClipboardKind::Modules);
    pugi::xml_document doc;
    ParseXmlBytes(clip, doc);
    pugi::xml_node root = doc.document_element();
    EXPECT_STREQ(root.attribute("cliptype").value(), "modules");
    EXPECT_STREQ(root.attribute("xmlversion").value(), "4");
    EXPECT_STREQ(root.attribute("appversion").value(), "1.0 (build 0)");
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node n : root.children())
        nodes.push_back(n);
    ASSERT_EQ(nodes.size(), 2u);
    // The link from the drying to the transport lies inside the copy and is written with the
    // original's UID. The one from the transport to the plant leads outside, so its attribute is
    // left empty.
    EXPECT_EQ(std::string(nodes[0].attribute("linkedto").value()), transport->UID());
    EXPECT_STREQ(nodes[1].attribute("linkedto").value(), "");
    // The copy changed nothing.
    EXPECT_EQ(transport->Downstream()[0], plant);

    int before = Count();
    std::vector<TElement*> pasted = PasteModules(*month, clip);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(Count(), before + 2);
    EXPECT_NE(pasted[0]->UID(), drying->UID());
    EXPECT_NE(pasted[1]->UID(), transport->UID());
    ASSERT_EQ(pasted[0]->Downstream().size(), 1u);
    // The clip names the original transport, yet the pasted drying has to link to the pasted
    // transport: paste must carry links over to the new UIDs.
    EXPECT_EQ(pasted[0]->Downstream()[0], pasted[1]);
    EXPECT_TRUE(pasted[0]->Upstream().empty());
    EXPECT_TRUE(pasted[1]->Downstream().empty());
    // The offset of 50 is two grid steps, so the copies stay on the grid and do not cover their
    // originals.
    EXPECT_EQ(pasted[0]->XPos().Value(), drying->XPos().Value() + 50);
    EXPECT_EQ(pasted[0]->YPos().Value(), drying->YPos().Value() + 50);
    // The originals keep their place and their links.
    EXPECT_EQ(drying->Upstream()[0], crop);
    EXPECT_EQ(transport->Downstream()[0], plant);
    EXPECT_TRUE(project->IsModifiedTree());

    // The copy of one module made by the element itself has the same form and pastes.
    std::string single = plant->CopyToClipboard();
    EXPECT_EQ(PasteableKind(single), ClipboardKind::Modules);
    EXPECT_EQ(PasteModules(*month, single).size(), 1u);
    // Text of another kind pastes nothing.
    EXPECT_TRUE(PasteModules(*month, "<?xml version=\"1.0\"?><vyrclipboard/>").empty());
    EXPECT_TRUE(PasteModules(*month, "hello").empty());
    EXPECT_EQ(Count(), before + 3);
}

// The modules of a class share their hooks and dependants, which act on the module that holds
// them: a pasted transport, and the one an undo brings back, follow their own mode and distance.
TEST_F(DiagramEdits, PastedAndRestoredModulesFollowTheirOwnInputs) {
    TElement* original = OfKind(kDrying)->Downstream()[0];
    ASSERT_NE(dynamic_cast<TVYRList*>(original->FindProperty("Mode")), nullptr);
    auto mode = [](TElement* m) { return dynamic_cast<TVYRList*>(m->FindProperty("Mode")); };
    auto intensity = [](TElement* m) {
        return dynamic_cast<TVYRfloat*>(m->FindProperty("EnergyIntensity"));
    };
    auto stored = [&](TElement* m) { return VariantToFloat(intensity(m)->GetStoredDefault()); };
    // The fuel a row of the transport's fuel table uses, from the module's distance.
    auto rowFuelUse = [](TElement* m) {
        TVYRArray* fuels = m->FindArray("TransportFuels");
        return fuels && fuels->Count() > 0
                   ? dynamic_cast<TVYRfloat*>(fuels->Row(0)->FindProperty("FuelUsed"))
                   : nullptr;
    };

    // Two modes whose energy intensities differ.
    ChoiceList modes;
    mode(original)->FillItems(modes);
    std::vector<std::pair<std::string, long double>> picked;
    for (const ChoiceItem& item : modes) {
        std::string guid = ItemGuidByText(*original, "Mode", item.text);
        mode(original)->SetValueAsString(guid, {});
        // The first mode is taken as it is, a later one only if its intensity differs from the
        // first. With equal intensities the checks below could not tell which module a hook had
        // acted on.
        if (picked.empty() || stored(original) != picked[0].second)
            picked.emplace_back(guid, stored(original));
        if (picked.size() == 2)
            break;
    }
    ASSERT_EQ(picked.size(), 2u);

    DiagramEdit paste(*month, "paste");
    std::vector<TElement*> pasted;
    // The copy is made inside the edit as well, and pasted lies outside the lambda so that the new
    // module can be used after Run returns.
    ASSERT_TRUE(paste.Run(
        *project, [&] { pasted = PasteModules(*month, CopyModules({original}, "1.0", 46000)); }));
    ASSERT_EQ(pasted.size(), 1u);
    TElement* copy = pasted[0];
    mode(original)->SetValueAsString(picked[0].first, {});
    // The original is set first and the copy second. A hook still tied to the original would now
    // overwrite the original's intensity, and the next check would fail.
    mode(copy)->SetValueAsString(picked[1].first, {});
    EXPECT_EQ(stored(original), picked[0].second);
    EXPECT_EQ(stored(copy), picked[1].second);
    EXPECT_EQ(intensity(copy)->Value(), picked[1].second);

    // A pasted table of default rows is empty until its defaults are applied.
    if (copy->FindArray("TransportFuels")->Count() == 0)
        copy->FindArray("TransportFuels")->AddRow();
    TVYRfloat* originalRow = rowFuelUse(original);
    TVYRfloat* copyRow = rowFuelUse(copy);
    ASSERT_NE(originalRow, nullptr);
    ASSERT_NE(copyRow, nullptr);
    // The same mode of a non-zero intensity in both, and different distances.
    const auto& moving = picked[1].second != 0 ? picked[1] : picked[0];
    mode(copy)->SetValueAsString(moving.first, {});
    mode(original)->SetValueAsString(moving.first, {});
    copy->FindProperty("Distance")->SetValueAsFloat(10);
    original->FindProperty("Distance")->SetValueAsFloat(20);
    EXPECT_GT(copyRow->CurrentDefault(), 0);
    // The row's fuel use grows with the distance, so 20 must give twice what 10 gives. The check
    // for more than zero before it keeps this from passing as 0 = 0.
    EXPECT_EQ(copyRow->CurrentDefault() * 2, originalRow->CurrentDefault());

    // Undoing the paste brings back new objects for the month's modules.
    const std::string uid = original->UID();
    ASSERT_TRUE(paste.Undo(*project));
    TElement* restored = FindModule(*month, uid);
    ASSERT_NE(restored, nullptr);
    // Both modes are set in turn, so at least one of the two calls is a real change whichever mode
    // the undo brought back.
    mode(restored)->SetValueAsString(picked[1].first, {});
    EXPECT_EQ(stored(restored), picked[1].second);
    mode(restored)->SetValueAsString(picked[0].first, {});
    EXPECT_EQ(stored(restored), picked[0].second);
}

TEST_F(DiagramEdits, DeleteUnlinksTheNeighboursAndMarksModified) {
    TElement* drying = OfKind(kDrying);
    TElement* crop = drying->Upstream()[0];
    TElement* transport = drying->Downstream()[0];
    const std::string uid = drying->UID();
    int before = Count();
    // The same module is named twice on purpose: it has to be deleted once, and the count goes
    // down by one.
    DeleteModules(*month, {drying, drying});
    EXPECT_EQ(Count(), before - 1);
    EXPECT_TRUE(crop->Downstream().empty());
    EXPECT_TRUE(transport->Upstream().empty());
    EXPECT_TRUE(project->IsModifiedTree());
    // The UID must be gone from the whole saved text, which also covers link attributes of the
    // neighbours that could still name it.
    EXPECT_EQ(Saved().find(uid), std::string::npos);
}

TEST_F(DiagramEdits, BuildingAChainFromNames) {
    // A month without modules, so the first row starts at the top left grid position and the
    // coordinates below can be given as fixed numbers.
    auto empty = dynamic_cast<TElemMonth*>(
        TElement::CreateIn<TElemMonth>(*project->Child(0), DefaultsMode::None));
    empty->CaptionProperty().SetValueAsString("4", {});
    BuiltChain built =
        BuildChainFromNames(*empty, {"FuelChain1", "CropProduction1", "Nope", "FeedstockTrans"});
    ASSERT_EQ(built.modules.size(), 3u);
    auto at = [&](int i) {
        return std::make_pair(built.modules[i]->XPos().Value(), built.modules[i]->YPos().Value());
    };
    // The next block in a row stands 125 further right, from 25 to 150, and the next row 100
    // further down, from 25 to 125.
    EXPECT_EQ(at(0), std::make_pair(25, 25));
    EXPECT_EQ(at(1), std::make_pair(150, 25));
    // The unknown name starts a new row; the crop still feeds the transport below it.
    EXPECT_EQ(at(2), std::make_pair(25, 125));
    EXPECT_EQ(built.modules[0]->Downstream()[0], built.modules[1]);
    EXPECT_EQ(built.modules[1]->Downstream()[0], built.modules[2]);
    EXPECT_TRUE(built.refusedLinks.empty());

    // A refused link starts a new row and is told; a second chain goes below the first.
    BuiltChain refused = BuildChainFromNames(*empty, {"FuelChain1", "BlendingDepot", "FuelChain2"});
    ASSERT_EQ(refused.modules.size(), 3u);
    auto row = [&](int i) {
        return std::make_pair(refused.modules[i]->XPos().Value(),
                              refused.modules[i]->YPos().Value());
    };
    // The first chain's lowest row is at 125, so this one begins at 225. Each refused link then
    // opens another row, at 325 and 425.
    EXPECT_EQ(row(0), std::make_pair(25, 225));
    EXPECT_EQ(row(1), std::make_pair(25, 325));
    EXPECT_EQ(row(2), std::make_pair(25, 425));
    EXPECT_TRUE(refused.modules[0]->Downstream().empty());
    std::vector<std::string> expected = {"You cannot link Fuel chain Liquid to Depot",
                                         "You cannot link Depot to Fuel chain Gas"};
    EXPECT_EQ(refused.refusedLinks, expected);

    // A ready-made chain is drawn the same way, with its keys.
    BuiltChain ready = ImportReadyMadeChain(*empty, 0);
    ASSERT_GT(ready.modules.size(), 3u);
    EXPECT_TRUE(IsFuelChainModule(*ready.modules[0]));
    // The lowest row so far is at 425, which puts the ready-made chain at 525.
    EXPECT_EQ(ready.modules[0]->YPos().Value(), 525);
    EXPECT_TRUE(ready.refusedLinks.empty());
    EXPECT_THROW(ImportReadyMadeChain(*empty, 100000), Error);
}

TEST_F(DiagramEdits, CsvImportListsEveryBadLineOnceAndImportsTheRest) {
    int before = month->FuelChainCount();
    std::vector<ChainImportError> errors = ImportChainsIntoMonth(
        *month, "Fuel type,Quantity of fuel (litres)\r\nBIOETH,10\r\nNOPE,20\r\nBIOD,30\r\n"
                "ALSO,40\r\n");
    EXPECT_EQ(month->FuelChainCount(), before + 2);
    EXPECT_TRUE(project->IsModifiedTree());
    EXPECT_EQ(ChainImportMessage(errors),
              "Error while reading CSV file at line 2\r\nUnknown biofuel type code (NOPE)\r\n"
              "Error while reading CSV file at line 4\r\nUnknown biofuel type code (ALSO)");
    EXPECT_EQ(ChainImportMessage({}), "");
}

TEST_F(DiagramEdits, EveryEditUndoesToTheSameSavedProject) {
    TElement* drying = OfKind(kDrying);
    const std::string driedUid = drying->UID();
    // Undo replaces the month's modules by new objects, so the changes below look the module up by
    // UID each time they run.
    auto find = [&](const std::string& uid) { return FindModule(*month, uid); };
    // Made before the first edit, while drying still points at a live module.
    std::string clip = CopyModules({drying, drying->Downstream()[0]}, "1.0", 46000);
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"place", [&] { PlaceModule(*month, kCrop, 700, 700); }},
        {"delete", [&] { DeleteModules(*month, {find(driedUid)}); }},
        {"move",
         [&] {
             MoveModules({{find(driedUid), 1000, 1000}});
         }},
        {"unlink",
         [&] {
             TElement* d = find(driedUid);
             UnlinkModules(*d, *d->Downstream()[0]);
         }},
        {"link",
         [&] {
             // Unlinks, places and links within one edit, so a single undo has to take all three
             // back.
             TElement* d = find(driedUid);
             TElement* next = d->Downstream()[0];
             UnlinkModules(*d, *next);
             TElement* crop = PlaceModule(*month, kCrop, 700, 700);
             LinkModules(*crop, *next);
         }},
        {"paste", [&] { PasteModules(*month, clip); }},
        {"import", [&] { ImportChainsIntoMonth(*month, "Fuel type\r\nBIOETH\r\n"); }},
        {"build",
         [&] {
             BuildChainFromNames(*month, {"FuelChain1", "CropProduction1"});
         }},
        {"ready-made", [&] { ImportReadyMadeChain(*month, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string original = Saved();
        DiagramEdit edit(*month, c.name);
        ASSERT_TRUE(edit.Run(*project, c.change));
        std::string changed = Saved();
        // Without a real change the comparison after the undo would prove nothing.
        ASSERT_NE(changed, original);
        EXPECT_TRUE(edit.Undo(*project));
        EXPECT_EQ(Saved(), original);
        EXPECT_TRUE(edit.Redo(*project));
        // The saved text holds UIDs, so a redo has to bring back the very modules the change added
        // and not similar ones with new UIDs.
        EXPECT_EQ(Saved(), changed);
        // A second undo shows that the state after a redo can be undone too, and it leaves the
        // project as the next case expects it.
        EXPECT_TRUE(edit.Undo(*project));
        EXPECT_EQ(Saved(), original);
    }
    // An edit that changes nothing has nothing to undo; one whose month is gone does nothing.
    DiagramEdit nothing(*month, "nothing");
    EXPECT_FALSE(nothing.Run(*project, [] {}));
    DiagramEdit gone(*month, "gone");
    ASSERT_TRUE(gone.Run(*project, [&] { PlaceModule(*month, kCrop, 0, 0); }));
    // From here on month is not used any more. The edit looks for its month in the project it is
    // given, so it gets null and refuses the undo.
    project->Child(0)->TakeChild(month);
    EXPECT_EQ(gone.MonthIn(*project), nullptr);
    EXPECT_FALSE(gone.Undo(*project));
}

} // namespace

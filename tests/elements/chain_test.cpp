#include "TestModules.h"
#include "model/elements/ChainFigures.h"
#include "model/properties/TVYRfloatWithUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace quillon;
using namespace quillon::testing;

namespace {

// A month-like root holding a chain head F, crop production C and conversion V, linked
// F -> C -> V, with a defaults version of the given date (and so methodology period).
class Chain : public ::testing::Test {
protected:
    void SetUpChain(const char* versionIdent) {
        RegisterTestClasses();
        std::string xml = std::string("<VYR><versions><version ident=\"") + versionIdent +
                          "\"/></versions></VYR>";
        defaults.LoadFromXmlText(xml);
        root = TElement::CreateRoot<TElement>(DefaultsMode::None);
        root->SetDefaultsDocument(&defaults);
        f = TElement::CreateIn<TestHead>(*root, DefaultsMode::None);
        c = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
        v = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
        v->kind = ElementKind::Conversion1;
        ASSERT_TRUE(f->Link(c));
        ASSERT_TRUE(c->Link(v));
    }
    void SetUp() override { SetUpChain("20110101000000"); } // period 2

    TDefDefaults defaults;
    std::unique_ptr<TElement> root;
    TestHead* f = nullptr;
    TestModule* c = nullptr;
    TestModule* v = nullptr;
};

} // namespace

TEST_F(Chain, HeadChainAndLinkRules) {
    std::vector<TElement*> chain;
    v->CollectChain(chain, true);
    EXPECT_EQ(chain, (std::vector<TElement*>{f, c, v}));
    EXPECT_EQ(c->ChainHead(false), f);
    EXPECT_EQ(f->ChainHead(false), nullptr);
    EXPECT_EQ(f->ChainHead(true), f);
    EXPECT_EQ(v->FindKind(ElementKind::FuelChain1, true, false, true), f);
    EXPECT_EQ(f->FindKind(ElementKind::Conversion1, true, false, false), v);

    auto* other = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    auto* loose = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    struct Case {
        const char* trace;
        TElement* from;
        TElement* to;
        bool allowed;
    } cases[] = {
        {"cycle", v, c, false},
        {"cycle to the head", v, f, false},
        {"itself", c, c, false},
        {"already linked", f, c, false},
        {"target has an upstream element", other, c, false},
        {"nothing", f, nullptr, false},
        {"free module", v, loose, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.trace);
        EXPECT_EQ(k.from->CanLinkTo(k.to), k.allowed);
    }
    EXPECT_FALSE(other->Link(c));
    EXPECT_EQ(c->Upstream(), (std::vector<TElement*>{f}));
}

TEST_F(Chain, FreeingAModuleRemovesItsLinksOnBothSides) {
    root->TakeChild(c).reset();
    EXPECT_TRUE(f->Downstream().empty());
    EXPECT_TRUE(v->Upstream().empty());
    EXPECT_EQ(root->ChildCount(), 2);
}

TEST_F(Chain, OccurrenceCountsModulesOfTheKindUpstream) {
    auto* second = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    ASSERT_TRUE(v->Link(second));
    EXPECT_EQ(c->KindCount({ElementKind::CropProduction1}), 1);
    EXPECT_EQ(v->KindCount({ElementKind::CropProduction1}), 1);
    EXPECT_EQ(second->KindCount({ElementKind::CropProduction1}), 2);
    EXPECT_EQ(second->KindCount({ElementKind::CropProduction1, ElementKind::Conversion1}), 3);
    EXPECT_EQ(f->KindCount({ElementKind::CropProduction1}), 0);
    // Past a limit the count stops at one more than the limit.
    EXPECT_EQ(second->KindCount({ElementKind::CropProduction1, ElementKind::Conversion1}, 3), 3);
    EXPECT_EQ(second->KindCount({ElementKind::CropProduction1, ElementKind::Conversion1}, 1), 2);
    EXPECT_EQ(second->KindCount({ElementKind::CropProduction1, ElementKind::Conversion1}, 0), 1);
}

TEST_F(Chain, CollectingDownstreamLeavesOutWhatIsListedWithAllBelowIt) {
    // A short list is searched and a long one hashed: both answer alike.
    for (int loose : {0, 40}) {
        SCOPED_TRACE(loose);
        std::vector<TElement*> listed{c};
        for (int i = 0; i < loose; ++i)
            listed.push_back(TElement::CreateIn<TestModule>(*root, DefaultsMode::None));
        std::vector<TElement*> expected = listed;
        expected.push_back(f);
        f->CollectDownstream(listed, false);
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(Chain, AModuleWithManyBranchesIsWalkedWhole) {
    // More branches than the walks hold in place: every one is still listed in link order, and
    // none may link back to the module they branch from.
    auto* hub = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    std::vector<TElement*> branches;
    for (int i = 0; i < 50; ++i) {
        branches.push_back(TElement::CreateIn<TestModule>(*root, DefaultsMode::None));
        ASSERT_TRUE(hub->Link(branches.back()));
    }
    std::vector<TElement*> all;
    hub->CollectDownstream(all, true);
    std::vector<TElement*> expected{hub};
    expected.insert(expected.end(), branches.begin(), branches.end());
    EXPECT_EQ(all, expected);
    for (int i : {0, 17, 31, 32, 49}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(branches[static_cast<std::size_t>(i)]->CanLinkTo(hub));
    }
    EXPECT_TRUE(v->CanLinkTo(hub));
}

TEST_F(Chain, ContributionsFollowTheProductRule) {
    c->emissions = 1000;
    v->yieldFactor = 0.4L;
    v->allocation = 0.6L;
    EXPECT_NEAR(static_cast<double>(c->ContributionToChain()), 1500.0, 1e-9);
    v->allocation = 0; // a zero factor counts as absent
    EXPECT_NEAR(static_cast<double>(c->ContributionToChain()), 2500.0, 1e-9);

    v->emissions = 500;
    EXPECT_NEAR(static_cast<double>(f->ChainTotal()), 3000.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(v->PercentOfChain()), 500.0 / 3000.0, 1e-12);
    // Only the first branch is followed.
    auto* branch = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    branch->yieldFactor = 0.5L;
    ASSERT_TRUE(c->Link(branch));
    EXPECT_NEAR(static_cast<double>(c->ContributionToChain()), 2500.0, 1e-9);
}

TEST_F(Chain, TotalUpToHere) {
    c->emissions = 1000;
    v->emissions = 100;
    v->yieldFactor = 0.4L;
    v->allocation = 0.6L;
    EXPECT_NEAR(static_cast<double>(v->TotalUpToHere()), 100 + 1000 / 0.4 * 0.6, 1e-9);
    v->yieldFactor = 0; // not divided
    EXPECT_NEAR(static_cast<double>(v->TotalUpToHere()), 100 + 1000 * 0.6, 1e-9);
    c->emissions = 0;
    v->allocation = 0.5L;
    EXPECT_NEAR(static_cast<double>(v->TotalUpToHere()), 100, 1e-9);
}

TEST_F(Chain, ResultsTextAndReportValues) {
    c->emissions = 374.5;
    v->emissions = 625.5;
    std::string html = c->GetResultsHtml();
    EXPECT_EQ(html, "Total for this module: <b>374</b> kg(CO2e)/t(crop) <br>"
                    "Contribution of this module to fuel chain: <b>374</b> kg(CO2e)/t(biofuel) <br>"
                    "Percentage contribution to chain: <b>37</b> % <br>"
                    "Total emissions up to this module: <b>374</b> kg(CO2e)/t(output) <br>");
    c->emissions = 0;
    EXPECT_NE(c->GetResultsHtml().find("Total for this module: <b>---</b>"), std::string::npos);
    EXPECT_EQ(c->GetPropertyText("TotalModule", false), "0");
    EXPECT_EQ(v->GetPropertyText("TotalContribution", false), "626");
    EXPECT_EQ(v->GetPropertyText("metodology", false), "2");
    EXPECT_EQ(v->GetPropertyText("CompanyType", false), "127");
    EXPECT_EQ(v->GetPropertyText("ElementType", false), "Conversion1");
    EXPECT_EQ(v->GetPropertyText("ModuleTitle", false),
              "Renewable fuel plant or oil seed crush/mill");
}

class ChainPeriod1 : public Chain {
protected:
    void SetUp() override { SetUpChain("20100101000000"); }
};

TEST_F(ChainPeriod1, WholeNumbersTiesToEven) {
    struct Case {
        long double emissions;
        long double expected;
    } cases[] = {{1234.5L, 1234}, {1235.5L, 1236}, {-2.5L, -2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<double>(k.emissions));
        v->emissions = k.emissions;
        EXPECT_EQ(v->ContributionToChain(), k.expected);
        EXPECT_EQ(f->ChainTotal(), k.expected);
        EXPECT_EQ(v->TotalUpToHere(), k.expected);
    }
    // Rounded at each step: 1000.4 -> 1000, then / 0.3 = 3333.33 -> 3333.
    c->emissions = 1000.4L;
    v->emissions = 0;
    v->yieldFactor = 0.3L;
    EXPECT_EQ(c->ContributionToChain(), 3333);
}

namespace {

// Appends count modules with varied emissions and factors behind the last module of the chain.
void Lengthen(TElement& root, TElement* last, int count) {
    for (int i = 0; i < count; ++i) {
        auto* m = TElement::CreateIn<TestModule>(root, DefaultsMode::None);
        m->kind = ElementKind::Conversion1;
        m->emissions = 10 + i % 7 * 3.25L;
        m->yieldFactor = i % 5 == 0 ? 0 : 0.9L + i % 3 * 0.05L; // 0 counts as absent
        m->allocation = i % 4 == 0 ? 1 : 0.8L;
        ASSERT_TRUE(last->Link(m));
        last = m;
    }
}

} // namespace

TEST_F(Chain, OnePassFiguresAreEachModulesOwn) {
    // In both rounding regimes the figures of one pass along the chain are those each module
    // gives alone, and the head's total is their sum.
    for (const char* version : {"20110101000000", "20100101000000"}) {
        SCOPED_TRACE(version);
        SetUpChain(version);
        c->emissions = 1000.4L;
        v->emissions = 250;
        v->yieldFactor = 0.3L;
        Lengthen(*root, v, 300);
        ChainFigures figures = CalculateChain(*f);
        ASSERT_EQ(figures.modules.size(), 302u);
        long double sum = 0;
        for (const ChainModuleFigures& m : figures.modules) {
            long double alone = m.module->ContributionToChain();
            EXPECT_NEAR(m.contribution, alone, 1e-12L * std::max(1.0L, std::fabs(alone)));
            EXPECT_NEAR(m.totalUpToHere, m.module->TotalUpToHere(), 1e-9L);
            // What the module answered, as it gives it (a zero yield stays zero here).
            EXPECT_EQ(m.own, m.module->GetModuleEmissions());
            EXPECT_EQ(m.yield, m.module->GetYield());
            EXPECT_EQ(m.allocationFactor, m.module->GetAllocationFactor());
            EXPECT_EQ(m.secondFactor, m.module->GetSecondFactor());
            sum += m.contribution;
        }
        EXPECT_NEAR(figures.total, sum, 1e-9L * sum);
        EXPECT_EQ(f->ChainTotal(), figures.total);
    }
}

TEST_F(Chain, TwentyThousandModulesNeedNoRecursion) {
    // Walking a chain this long recursively would take the stack, and walking it again for
    // every module would not finish.
    Lengthen(*root, v, 20000);
    std::vector<TElement*> all;
    f->CollectDownstream(all, true);
    EXPECT_EQ(all.size(), 20003u);
    TElement* last = all.back();
    EXPECT_EQ(last->ChainHead(true), f);
    ChainFigures figures = CalculateChain(*f);
    ASSERT_EQ(figures.modules.size(), 20002u);
    EXPECT_EQ(figures.modules.back().totalUpToHere, last->TotalUpToHere());
    EXPECT_GT(f->ChainTotal(), 0);
    // The searches up and down the chain, and the occurrence count that picks a module's
    // default values, which stops past the number of sets.
    EXPECT_EQ(last->FindKind(ElementKind::FuelChain1, false, false, true), f);
    EXPECT_EQ(f->FindKind(ElementKind::Conversion1, true, false, false), v);
    EXPECT_EQ(f->FindKind(ElementKind::Generic, true, false, true), nullptr);
    EXPECT_EQ(last->FindKind(ElementKind::Generic, true, false, true), nullptr);
    EXPECT_EQ(last->KindCount({ElementKind::Conversion1}), 20001);
    EXPECT_EQ(last->KindCount({ElementKind::Conversion1}, 2), 3);
    EXPECT_EQ(last->KindCount({ElementKind::CropProduction1}, 2), 1);
    // A pass in downstream order with the heads remembered finds every module's head.
    {
        ChainHeadScope heads;
        std::size_t headed = 0;
        for (TElement* e : all)
            headed += e->ChainHead(true) == f;
        EXPECT_EQ(headed, all.size());
    }
    EXPECT_EQ(last->ChainHead(true), f);
}

// Within a calculation pass a chain is walked once; a change the model counts (a value, a
// default, a link) makes the next question walk it again, and outside a pass every question does.
TEST_F(Chain, APassRemembersTheFiguresUntilTheModelChanges) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a value set", [this] { c->yield->SetValueAsFloat(2); }},
        {"a value made default again", [this] { c->yield->ResetToDefault(); }},
        {"a link undone", [this] { c->Unlink(v); }},
        {"a link made", [this] {
             c->Unlink(v);
             c->Link(v);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (c->Downstream().empty()) {
            ASSERT_TRUE(c->Link(v));
        }
        c->yield->SetValueAsFloat(1);
        c->emissions = 1000;
        v->emissions = 2000;
        {
            ChainCalculationPass pass;
            const long double before = f->ChainTotal();
            EXPECT_EQ(before, CalculateChain(*f).total);
            // The module answers differently without the model counting a change: the pass
            // still holds the figures it has.
            c->emissions = 5000;
            EXPECT_EQ(f->ChainTotal(), before);
            k.change();
            EXPECT_NE(f->ChainTotal(), before);
            EXPECT_EQ(f->ChainTotal(), CalculateChain(*f).total);
        }
        c->emissions = 7000;
        EXPECT_EQ(f->ChainTotal(), CalculateChain(*f).total);
        // A new pass starts from nothing: what the last one remembered went with it.
        {
            ChainCalculationPass pass;
            EXPECT_EQ(f->ChainTotal(), CalculateChain(*f).total);
        }
    }
}

// Elements of one class share the index of their properties; one that made other properties,
// before or after its first question, still finds its own, and a module of another class its.
TEST_F(Chain, PropertiesAreFoundWhateverElseTheElementsOfTheClassHave) {
    ASSERT_NE(c->FindProperty("cropyield"), nullptr); // the class's index is made from c
    EXPECT_EQ(c->FindProperty("CROPYIELD"), c->yield);
    EXPECT_EQ(c->FindProperty("Extra"), nullptr);
    v->Add<TVYRfloat>("Extra", "Extra", 2);
    auto* extra = v->Add<TVYRString>("Second note", "Note");
    EXPECT_EQ(v->FindProperty("extra")->Ident(), "Extra");
    EXPECT_EQ(v->FindProperty("note"), v->note); // the first of two properties of one ident
    EXPECT_NE(v->FindProperty("note"), extra);
    EXPECT_EQ(v->FindProperty("CropYield"), v->yield);
    EXPECT_EQ(c->FindProperty("Extra"), nullptr);
    EXPECT_EQ(f->FindProperty("countryorigin")->Ident(), "CountryOrigin");
    EXPECT_EQ(f->FindProperty("CropYield"), nullptr);
}

namespace {

// The warning text of the module's note, as the editor shows it.
const char* g_noteWarning = nullptr;

bool NoteWarning(const TVYRProperty&, std::string& text) {
    if (!g_noteWarning)
        return false;
    text = g_noteWarning;
    return true;
}

} // namespace

TEST_F(Chain, WarningsListTheEditorsHintsOnOneLineEach) {
    c->note->SetOnWarning(&NoteWarning);
    struct Case {
        const char* hint;
        const char* listed;
    };
    const Case cases[] = {
        {"Plain", "Note: Plain"},
        // A paragraph break, a line break and a lone line feed are one blank each.
        {"A\r\n\r\nB\r\nC\nD", "Note: A B C D"},
        {"\r\nA\n\n", "Note:  A  "},
        // Three line breaks in a row: a paragraph break, then a line break.
        {"A\r\n\r\n\r\nB", "Note: A  B"},
        // A carriage return that starts no break stays.
        {"A\r\rB\r\n", "Note: A\r\rB "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hint);
        g_noteWarning = k.hint;
        std::vector<std::string> warnings = c->GetWarnings();
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), k.listed), warnings.end());
    }
    g_noteWarning = nullptr;
}

namespace {

// An element whose first property is named after its variant, made before its properties, in
// texts made for it; the variant "L" names it in literal texts.
class VariantModule : public TElement {
public:
    explicit VariantModule(std::string v) : variant(std::move(v)) {}
    void CreateProperties() override {
        if (variant == "L")
            Add<TVYRString>("Caption of L", "IdentL");
        else
            Add<TVYRString>("Caption of " + variant, "Ident" + variant);
        Add<TVYRString>("Shared caption", "Shared");
    }
    std::string variant;
};

VariantModule* MakeVariant(TElement& parent, const char* variant) {
    auto made = std::make_unique<VariantModule>(variant);
    VariantModule* raw = made.get();
    TElement::Construct(std::move(made), &parent, DefaultsMode::None);
    return raw;
}

} // namespace

// Elements of one class that name a property differently at the same place each keep their own
// names, while equal names are held once for the whole class.
TEST(ClassNames, EachElementKeepsItsOwnNamesAndSharesEqualOnes) {
    auto root = TElement::CreateRoot<TElement>(DefaultsMode::None);
    VariantModule* a = MakeVariant(*root, "A");
    VariantModule* literal = MakeVariant(*root, "L");
    VariantModule* b = MakeVariant(*root, "B");
    VariantModule* literalAgain = MakeVariant(*root, "L");
    VariantModule* again = MakeVariant(*root, "A");
    struct Case {
        VariantModule* element;
        const char* ident;
        const char* caption;
    } cases[] = {{a, "IdentA", "Caption of A"},        {literal, "IdentL", "Caption of L"},
                 {b, "IdentB", "Caption of B"},        {literalAgain, "IdentL", "Caption of L"},
                 {again, "IdentA", "Caption of A"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ident);
        TVYRProperty* first = k.element->FindProperty(k.ident);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Ident(), k.ident);
        EXPECT_EQ(first->Caption(), k.caption);
        EXPECT_EQ(k.element->FindProperty("shared")->Caption(), "Shared caption");
    }
    EXPECT_EQ(b->FindProperty("IdentA"), nullptr);
    EXPECT_EQ(&again->FindProperty("IdentA")->Ident(), &a->FindProperty("IdentA")->Ident());
    EXPECT_EQ(&b->FindProperty("Shared")->Caption(), &a->FindProperty("Shared")->Caption());

    // A property made once the element is finished is named as given, not after the class.
    auto* late = again->Add<TVYRString>("Late caption", "IdentB");
    EXPECT_EQ(late->Ident(), "IdentB");
    EXPECT_EQ(late->Caption(), "Late caption");
}

namespace {

// What the float of a FloatModule is made from; the texts reach the float as temporaries, so
// that equal addresses in turn hold different texts.
struct FloatVariant {
    const char* ident;
    int precision;
    const char* tolerance;
    const char* unit;
};

// An element whose one float is made from its variant, named after it.
class FloatModule : public TElement {
public:
    explicit FloatModule(FloatVariant v) : variant(v) {}
    void CreateProperties() override {
        number = Add<TVYRfloatWithUnit>(std::string("Number ") + variant.ident,
                                        std::string(variant.ident), variant.precision,
                                        std::string(variant.tolerance), std::string(variant.unit),
                                        &TVYRUnit::Create<TVYRUnitGazMassPerMass>);
    }
    FloatVariant variant;
    TVYRfloatWithUnit* number = nullptr;
};

// An element of another class with a float of other names at the same place.
class OtherFloatModule : public TElement {
public:
    void CreateProperties() override {
        Add<TVYRfloat>("Other number", "OtherNumber", 5, "%50");
    }
};

} // namespace

// Elements of a class made one after the other, and after one of another class, each keep the
// names, precision, tolerance, unit and value their own arguments give, even where the last
// element of the class at the same place had others.
TEST(ClassNames, EachFloatKeepsWhatItsOwnArgumentsGive) {
    auto root = TElement::CreateRoot<TElement>(DefaultsMode::None);
    struct Case {
        FloatVariant variant;
        bool otherFirst;
        long double tolerance;
        int storageUnit;
        int form;
    } cases[] = {
        {{"Number", 3, "%15", "0:(CO2e)?(feedstock)"}, false, 0.15L, 0, 0},
        {{"Number", 4, "%30", "1:(CO2e)?(output)"}, false, 0.30L, 1, 0},
        {{"Number", 4, "", "1:(CO2e)?(output)"}, false, 0, 1, 0},
        // The plant's yield sees the quantity in another form under the same description.
        {{"PlantYield", 4, "", "1:(CO2e)?(output)"}, false, 0, 1, 1},
        {{"Number", 4, "", "1:(CO2e)?(output)"}, false, 0, 1, 0},
        {{"Number", 3, "%15", "0:(CO2e)?(feedstock)"}, true, 0.15L, 0, 0},
    };
    std::vector<FloatModule*> made;
    for (const Case& k : cases) {
        if (k.otherFirst)
            TElement::Construct(std::make_unique<OtherFloatModule>(), root.get(), DefaultsMode::None);
        auto element = std::make_unique<FloatModule>(k.variant);
        made.push_back(element.get());
        TElement::Construct(std::move(element), root.get(), DefaultsMode::None);
    }
    for (std::size_t i = 0; i < made.size(); ++i)
        made[i]->number->SetValueAsFloat(static_cast<long double>(i) + 0.5L);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(i);
        const TVYRfloatWithUnit& number = *made[i]->number;
        EXPECT_EQ(number.Ident(), k.variant.ident);
        EXPECT_EQ(number.Caption(), std::string("Number ") + k.variant.ident);
        EXPECT_EQ(number.Precision(), k.variant.precision);
        EXPECT_EQ(number.HasTolerance(), k.tolerance != 0);
        EXPECT_NEAR(static_cast<double>(number.Tolerance()), static_cast<double>(k.tolerance),
                    1e-12);
        EXPECT_EQ(number.Unit().StorageUnit(), k.storageUnit);
        EXPECT_EQ(number.Unit().Shared().form, k.form);
        EXPECT_EQ(number.Unit().Shared().text, k.variant.unit);
        EXPECT_EQ(number.Value(), static_cast<long double>(i) + 0.5L);
    }
}

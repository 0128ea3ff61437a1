/*
 * These tests follow a property between its default and its actual value, and a change from one
 * property to those that depend on it. Setting a value makes a property actual; a new default then
 * replaces it only when forced. A change also recomputes the stored default of each dependant
 * through its hook, at once or, inside a DependantRefreshScope, when the scope closes or the
 * stored default is read. Hooks are bound before the input changes, since it is the change that
 * triggers the refresh. FakeOwner supplies the defaults version and lookup result and counts
 * modifications, while FakeArray plays a table of rows.
 */
#include "FakeOwner.h"
#include "defaults/Defaults.h"
#include "model/properties/TVYRBoolean.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRString.h"
#include "model/properties/TVYRfloatWithUnit.h"

#include <gtest/gtest.h>

using namespace quillon;
using quillon::testing::FakeOwner;

namespace {

const NumberFormat kDot;

// A row table stand-in.
class FakeArray : public PropertyArray {
public:
    // The owner is borrowed and may be null; a null one makes the array foreign to properties that
    // have an owner.
    explicit FakeArray(PropertyOwner* owner) : m_owner(owner) {}
    PropertyOwner* ArrayOwner() const override { return m_owner; }
    bool RowsAreDefault() const override { return rowsDefault; }
    // Records each call, so a test can see whether, and how often, a property registered itself
    // with the array.
    void AddRelatedProperty(const std::string& name, TVYRProperty* property) override {
        related.emplace_back(name, property);
    }
    // Tests switch this to false to play a table holding actual data.
    bool rowsDefault = true;
    std::vector<std::pair<std::string, TVYRProperty*>> related;

private:
    PropertyOwner* m_owner;
};

// The second argument forces the default onto an actual value. In these calls the result tells
// whether the property was actual beforehand, so the forced call also returns true although the
// property ends up default.
TEST(NewDefaults, ActualValuesSurviveUnlessForced) {
    FakeOwner owner;
    TVYRfloat p(&owner, "Yield", "CropYield", 3);
    EXPECT_FALSE(p.ApplyNewDefaultFromString("7.4", false, 2, "wheat", "T", true));
    EXPECT_TRUE(p.IsDefault());
    EXPECT_TRUE(p.HasDefault());
    EXPECT_EQ(7.4L, p.GetValueAsFloat());

    p.SetValueAsFloat(8);
    EXPECT_TRUE(p.ApplyNewDefaultFromString("7.5", false, 2, "", "", true));
    EXPECT_FALSE(p.IsDefault());
    EXPECT_EQ(8, p.GetValueAsFloat());
    // The new default is stored beneath the actual value: 8 stays in use while 7.5 waits for a
    // reset.
    EXPECT_EQ(7.5L, VariantToFloat(p.GetStoredDefault()));

    EXPECT_TRUE(p.ApplyNewDefaultFromString("7.6", true, 2, "", "", true));
    EXPECT_TRUE(p.IsDefault());
    EXPECT_EQ(7.6L, p.GetValueAsFloat());

    // An unreadable text keeps the current default.
    p.ApplyNewDefaultFromString("n/a", true, -1, "", "", false);
    // Even a forced call leaves the 7.6 when the text is no number, yet the last argument still
    // takes effect and HasDefault turns false.
    EXPECT_EQ(7.6L, p.GetValueAsFloat());
    EXPECT_FALSE(p.HasDefault());
}

TEST(NewDefaults, AFoundDefaultKeepsItsSourceWhileItsValueTextIsTheOneApplied) {
    // One found default applied to several properties: a list takes what its row names in its
    // own code list, an integer its rewritten text, so the kept source must follow the text.
    FakeOwner owner;
    // The texts are value, magnitude, reference index and detail; the index "2" comes out as the
    // number 2.
    const FoundDefault found(DefaultText{"7.4", "T", "2", "wheat"});
    TVYRfloat a(&owner, "Yield", "CropYield", 3);
    TVYRfloat b(&owner, "Yield", "CropYield", 3);
    TVYRInteger i(&owner, "Count", "Count");
    TVYRString t(&owner, "Crop", "Crop");
    struct Case {
        const char* trace;
        TVYRProperty* property;
        const char* text;
        const char* last;
    } cases[] = {
        {"first use", &a, "7.4", "7.4"},
        {"another text", &b, "7.5", "7.5"},
        {"rewritten text", &i, "3.0", "3"},
        {"the first text again", &a, "7.4", "7.4"},
        {"a text property", &t, "barley", "barley"},
    };
    // The order of the cases matters because all share one found default. Going back to "7.4"
    // after "7.5" and "3" would expose a source still tied to the previous text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        EXPECT_FALSE(c.property->ApplyFoundDefault(c.text, found, true, true));
        EXPECT_EQ(c.last, c.property->LastDefaultText());
        EXPECT_EQ("T", c.property->Magnitude());
        EXPECT_EQ("wheat", c.property->DefaultDetail());
        EXPECT_EQ(2, c.property->ReferenceIndex());
        EXPECT_TRUE(c.property->IsDefault());
    }
    // Each takes the number or text it was given, not the one the found default read.
    EXPECT_EQ(7.4L, a.GetValueAsFloat());
    EXPECT_EQ(7.5L, b.GetValueAsFloat());
    EXPECT_EQ(3, i.Value());
    EXPECT_EQ("barley", t.Text());
    // For a text property an empty text is a usable default, so it replaces "barley" instead of
    // being passed over as unreadable.
    t.ApplyFoundDefault("", found, true, false);
    EXPECT_EQ("", t.Text());
}

TEST(NewDefaults, TextsAreReadByType) {
    TVYRBoolean b(nullptr, "C", "B");
    b.ApplyNewDefaultFromString("1.0", false, -1, "", "", true);
    EXPECT_TRUE(b.Value());
    // "x" is no number and leaves the true in place, whereas "2" below is a number and turns the
    // flag false.
    b.ApplyNewDefaultFromString("x", false, -1, "", "", true);
    EXPECT_TRUE(b.Value());
    b.ApplyNewDefaultFromString("2", false, -1, "", "", true);
    EXPECT_FALSE(b.Value());

    TVYRInteger i(nullptr, "C", "I");
    i.ApplyNewDefaultFromString("3.0", false, -1, "", "", true);
    // A whole number loses its ".0" in the remembered text. "3.5" is remembered as given although
    // it cannot become the value, so text and value may differ afterwards.
    EXPECT_EQ("3", i.LastDefaultText());
    EXPECT_EQ(3, i.Value());
    i.ApplyNewDefaultFromString("3.5", false, -1, "", "", true);
    EXPECT_EQ("3.5", i.LastDefaultText());
    EXPECT_EQ(3, i.Value());

    // The stored default from text: booleans only take 0 or 1, integers whole numbers.
    b.SetDefaultValueAsString("2");
    EXPECT_FALSE(b.Value());
    // The flag was false before this line, so the true can only come from "1.7" being read as 1.
    b.SetDefaultValueAsString("1.7");
    EXPECT_TRUE(b.Value());
    i.SetDefaultValueAsString("12.0");
    EXPECT_EQ(12, i.Value());
    i.SetDefaultValueAsString("12.5");
    EXPECT_EQ(12, i.Value());
}

TEST(NewDefaults, RowDefaultsOnlyReachDefaultProperties) {
    TVYRString s(nullptr, "C", "S");
    s.SetValueAsString("mine", kDot);
    // Without force the whole call is ignored on an actual property, magnitude included.
    // ApplyNewDefaultFromString differs: it stores the new default beneath the actual value.
    s.ApplyDefaultValue("theirs", "C", false, 1, "d");
    EXPECT_EQ("mine", s.Text());
    EXPECT_EQ("", s.Magnitude());
    s.ApplyDefaultValue("theirs", "C", true, 1, "d");
    EXPECT_TRUE(s.IsDefault());
    EXPECT_EQ("theirs", s.Text());
    EXPECT_EQ("C", s.Magnitude());
    EXPECT_EQ(1, s.ReferenceIndex());
}

TEST(Reset, MarksTheOwnerModifiedOnlyWhenActual) {
    FakeOwner owner;
    TVYRInteger p(&owner, "C", "I", 4);
    // The result tells whether there was an actual value to drop. With none, the owner's count
    // stays at 0, so a needless reset does not mark the owner modified.
    EXPECT_FALSE(p.ResetToDefault());
    EXPECT_EQ(0, owner.modifiedCount);
    p.SetValueAsInteger(9);
    EXPECT_TRUE(p.ResetToDefault());
    EXPECT_EQ(1, owner.modifiedCount);
    EXPECT_EQ(4, p.Value());

    // Turns the default 4 into an actual value: the number stays the same and only the state
    // changes.
    p.UseDefaultAsActual();
    EXPECT_FALSE(p.IsDefault());
    EXPECT_EQ(4, p.Value());
}

// An owner that keeps no places of its properties holds the links as the property's own.
TEST(Dependants, RefreshTheirStoredDefaultOnEveryChange) {
    FakeOwner owner;
    TVYRfloat yield(&owner, "Yield", "Yield", 3);
    TVYRfloat straw(&owner, "Straw", "Straw", 3);
    straw.SetHookInputs(&yield, "");
    straw.SetOnCalcDefault(
        [](const TVYRProperty& p) { return Variant(p.HookSource()->GetValueAsFloat() / 2); });
    yield.AddDependant(&straw);
    // The second add of the same dependant is ignored, and so is the one below, whose owner
    // differs from that of yield. One link remains.
    yield.AddDependant(&straw);
    TVYRfloat stranger(nullptr, "X", "X", 3);
    yield.AddDependant(&stranger);
    EXPECT_EQ(1u, yield.Dependants().size());

    yield.SetValueAsFloat(8);
    // The hook halves the yield, 8 / 2 = 4, and the result is already stored without anyone asking
    // straw for its value.
    EXPECT_EQ(4, VariantToFloat(straw.GetStoredDefault()));
    // Default as actual takes the stored default, not the hook's value.
    yield.SetValueAsFloat(10);
    // The change to 10 has stored 5. With the hook unbound, 1.0 replaces it and nothing can
    // compute it anew, so the 1 below must come from the stored default.
    straw.SetOnCalcDefault({});
    straw.SetDefaultValueAsVariant(1.0L);
    straw.UseDefaultAsActual();
    EXPECT_EQ(1, straw.GetValueAsFloat());

    // Setting a boolean from text does not refresh its dependants.
    TVYRBoolean flag(&owner, "F", "F");
    TVYRInteger count(&owner, "N", "N");
    count.SetHookInputs(&flag, "");
    count.SetOnCalcDefault([](const TVYRProperty& p) {
        return Variant(p.HookSource()->GetValueAsInteger() != 0 ? 5 : 0);
    });
    flag.AddDependant(&count);
    flag.SetValueAsString("1", kDot);
    EXPECT_EQ(0, VariantToInt(count.GetStoredDefault()));
    // The flag already got its 1 from the text, yet setting it again as an integer refreshes the
    // dependant, so the refresh does not hinge on a different value.
    flag.SetValueAsInteger(1);
    EXPECT_EQ(5, VariantToInt(count.GetStoredDefault()));
}

namespace {

// Two inputs and a dependant whose hook adds them, counting its calls.
struct SumOfTwo {
    // Declared first, so the owner exists before the properties that point to it and is destroyed
    // after them.
    FakeOwner owner;
    TVYRfloat a{&owner, "A", "A", 3};
    TVYRfloat b{&owner, "B", "B", 3};
    TVYRfloat sum{&owner, "Sum", "Sum", 3};
    // The hook captures nothing and reaches the counter and the inputs through these statics. Each
    // new SumOfTwo takes both over, so use one at a time.
    static inline int calls = 0;
    static inline const SumOfTwo* current = nullptr;

    SumOfTwo() {
        calls = 0;
        current = this;
        sum.SetOnCalcDefault([](const TVYRProperty&) {
            ++calls;
            return Variant(current->a.GetValueAsFloat() + current->b.GetValueAsFloat());
        });
        // The sum hangs on both inputs; a change to both within a scope would cost two calls if
        // dependants were not gathered once.
        a.AddDependant(&sum);
        b.AddDependant(&sum);
    }
    // Reading is not neutral: inside an open scope it carries out a waiting refresh first and so
    // can raise the call count.
    long double Stored() const { return VariantToFloat(sum.GetStoredDefault()); }
};

} // namespace

TEST(DependantRefreshScope, RefreshesEachDependantOnceAfterAllItsInputs) {
    SumOfTwo m;
    {
        // The scope gathers changes of defaults as well as of actual values. Here a changes twice
        // and b once, yet the sum is computed one time, from the final 4 + 3 = 7.
        DependantRefreshScope scope;
        m.a.ApplyDefaultValue("2", "", false, -1, "");
        m.b.ApplyDefaultValue("3", "", false, -1, "");
        m.a.SetValueAsFloat(4);
        EXPECT_EQ(0, SumOfTwo::calls);
    }
    EXPECT_EQ(1, SumOfTwo::calls);
    EXPECT_EQ(7, m.Stored());

    // Outside a scope every change refreshes at once, as an edit in a window does.
    m.b.SetValueAsFloat(5);
    EXPECT_EQ(2, SumOfTwo::calls);
    EXPECT_EQ(9, m.Stored());
}

TEST(DependantRefreshScope, ReadingOrSettingTheStoredDefaultMeanwhileActsAsAtOnce) {
    struct Case {
        const char* name;
        const char* ownText; // the dependant's own default text after the inputs, or null
        bool readBetween;    // the stored default is read between the two inputs
        long double stored;
        int calls;
    };
    // The inputs are 2 and 3. Setting the sum's own 11 cancels the waiting refresh, so the hook is
    // not called at all. The read in between sees 2 + 0 = 2 and costs a call of its own, making
    // two.
    const Case cases[] = {
        // The dependant's own default set after its inputs stays: no refresh overwrites it.
        {"own default after", "11", false, 11, 0},
        // A text that is no number sets nothing, so the refresh still comes.
        {"unreadable own default", "x", false, 5, 1},
        // Read in between: refreshed then with the first input, and again at the end.
        {"read in between", nullptr, true, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case sets the call counter back to 0 and both inputs to their
        // initial 0.
        SumOfTwo m;
        // Starts at a number the sum cannot give here, so a read that never took place would not
        // pass for a result.
        long double between = -1;
        {
            DependantRefreshScope scope;
            m.a.ApplyDefaultValue("2", "", false, -1, "");
            if (c.readBetween)
                between = m.Stored();
            m.b.ApplyDefaultValue("3", "", false, -1, "");
            if (c.ownText)
                m.sum.ApplyDefaultValue(c.ownText, "", false, -1, "");
        }
        EXPECT_EQ(c.stored, m.Stored());
        EXPECT_EQ(c.calls, SumOfTwo::calls);
        if (c.readBetween) {
            EXPECT_EQ(2, between);
        }
    }
}

// The running call count shows when each refresh happens: one on opening the inner scope (1 + 0),
// one on closing it (1 + 2), and one on closing the outer scope (10 + 20).
TEST(DependantRefreshScope, NestedScopesEachRefreshTheirOwnChanges) {
    SumOfTwo m;
    {
        DependantRefreshScope outer;
        m.a.SetValueAsFloat(1);
        {
            // Opening refreshes what the outer scope gathered before it.
            DependantRefreshScope inner;
            EXPECT_EQ(1, SumOfTwo::calls);
            EXPECT_EQ(1, m.Stored());
            m.b.SetValueAsFloat(2);
        }
        EXPECT_EQ(2, SumOfTwo::calls);
        EXPECT_EQ(3, m.Stored());
        // The outer scope goes on gathering after the inner one has closed, so these two changes
        // together cost a single call.
        m.a.SetValueAsFloat(10);
        m.b.SetValueAsFloat(20);
    }
    EXPECT_EQ(3, SumOfTwo::calls);
    EXPECT_EQ(30, m.Stored());
}

TEST(DependantRefreshScope, HookReadingItsOwnStoredDefaultSeesItRefreshedInTurn) {
    // The hook keeps its stored default while the switch is off: a refresh with the switch on
    // leaves a mark that a later refresh with it off keeps.
    FakeOwner owner;
    TVYRInteger toggle(&owner, "Switch", "Switch");
    TVYRInteger sticky(&owner, "Sticky", "Sticky");
    sticky.SetHookInputs(&toggle, "");
    sticky.SetOnCalcDefault([](const TVYRProperty& p) {
        if (p.HookSource()->GetValueAsInteger() != 0)
            return Variant(p.HookSource()->GetValueAsInteger() * 10);
        // The hook asks for the stored default of the very property being refreshed. That has to
        // yield the value held; starting the refresh again would never end.
        return p.GetStoredDefault();
    });
    toggle.AddDependant(&sticky);
    {
        DependantRefreshScope scope;
        toggle.SetValueAsInteger(4);
        // This read is what stores 4 * 10 = 40. Without it the hook would first run when the scope
        // closes, see only the 0, and the 40 would never have existed.
        EXPECT_EQ(40, VariantToInt(sticky.GetStoredDefault()));
        toggle.SetValueAsInteger(0);
    }
    EXPECT_EQ(40, VariantToInt(sticky.GetStoredDefault()));
}

TEST(DependantRefreshScope, ADependantDestroyedWhileWaitingIsForgotten) {
    FakeOwner owner;
    TVYRfloat input(&owner, "In", "In", 3);
    // Opened outside the block below, so the scope is still gathering when the dependant is
    // destroyed.
    DependantRefreshScope scope;
    {
        TVYRfloat dependant(&owner, "Out", "Out", 3);
        dependant.SetOnCalcDefault([](const TVYRProperty&) { return Variant(1.0L); });
        input.AddDependant(&dependant);
        // Puts the dependant on the waiting list just before its life ends. There is no
        // expectation to check: the test is that closing the scope does not touch it.
        input.SetValueAsFloat(2);
    }
    // Closing the scope must not refresh the freed dependant.
}

TEST(RelatedInputs, WarnWhileDefaultNextToActualData) {
    FakeOwner owner;
    TVYRfloat n(&owner, "Nitrogen", "N", 3);
    TVYRfloat p(&owner, "Phosphate", "P", 3);
    FakeArray fertilisers(&owner);
    FakeArray elsewhere(nullptr);
    // Of the four calls two count: the repeated array is dropped, and so is the array whose owner
    // is not that of n.
    n.AddRelatedInput(&fertilisers, "Fertilisers");
    n.AddRelatedInput(&fertilisers, "Fertilisers");
    n.AddRelatedInput(&elsewhere, "Other");
    n.AddRelatedInput(&p, "Phosphate");
    ASSERT_EQ(2u, n.RelatedInputs().size());
    // The array was told once, under the caption of n, despite the double add; the array without
    // an owner was not told at all.
    ASSERT_EQ(1u, fertilisers.related.size());
    EXPECT_EQ("Nitrogen", fertilisers.related[0].first);
    EXPECT_TRUE(elsewhere.related.empty());

    EXPECT_FALSE(n.HasWarning());
    fertilisers.rowsDefault = false;
    // One input with actual data is enough to warn, but the text lists all related inputs,
    // including the phosphate that is still default.
    EXPECT_EQ("Please also provide actual data for \"Fertilisers, Phosphate\"", n.GetWarningText());
    // Actual data of its own settles the matter for n. The check hook bound next is stronger: its
    // true gives a warning even on an actual value.
    n.SetValueAsFloat(1);
    EXPECT_FALSE(n.ShowsWarning());

    n.SetOnCheckRelated([](const TVYRProperty&) { return true; });
    EXPECT_TRUE(n.HasWarning());
}

TEST(DefaultInfo, ListsValueMagnitudeRangeReferenceAndDetail) {
    FakeOwner owner;
    TDefVersion version;
    version.References = {"ref zero", "BioGrace 4d"};
    owner.version = &version;
    TVYRfloatWithUnit p(&owner, "Yield", "CropYield", 3, "%15", "0.1:(crop)",
                        &TVYRUnit::Create<TVYRUnitMassPerArea>);
    // Index 1 picks the second reference and "c" is spelled out as Conservative. The value appears
    // in kg/ha, not in the display unit.
    p.ApplyNewDefaultFromString("7400", true, 1, "wheat, EU", "c", true);
    EXPECT_EQ("default value: 7400 kg(crop)/ha, magnitude: Conservative, range: 15 %"
              "<br>reference: BioGrace 4d<br>default detail: wheat, EU",
              p.GetDefaultInfo(kDot));

    // Index 5 lies beyond the two references and the detail is empty, so both parts are left out.
    // The unknown magnitude "Q" is shown as it stands.
    p.ApplyNewDefaultFromString("7400", true, 5, "", "Q", true);
    // The hook rewords each part and finally, as part 5, the whole text. Before that last call
    // four characters are cut from the front by count. As the hook has put two characters before
    // the line-break mark, the cut takes those and only half of the mark, which leaves the "r>"
    // after "[5".
    p.SetOnInfoPart([](const TVYRProperty&, int part, std::string& text) {
        text = "[" + std::to_string(part) + text + "]";
    });
    // The leading "<br>" is cut after the hook has reworded the parts.
    EXPECT_EQ("[5r>default value: 7400 kg(crop)/ha][1, magnitude: Q][2, range: 15 %]]",
              p.GetDefaultInfo(kDot));
}

TEST(OwnDefaultLookup, ConvertsTheFoundTextByType) {
    FakeOwner owner;
    TDefVersion version;
    TDefValues values;
    owner.values = &values;
    owner.found = true;
    TVYRInteger i(&owner, "C", "Count", 5);
    TVYRBoolean b(&owner, "C", "Flag");
    TVYRfloat f(&owner, "C", "Yield", 3);
    Variant value;
    owner.cell = "2";
    // Without a defaults version the lookup fails even though the owner is set to find a cell.
    EXPECT_FALSE(i.LookupDefaultValue(value)); // no defaults version
    owner.version = &version;
    struct Case {
        TVYRProperty* property;
        const char* cell;
        bool found;
        Variant value;
    };
    // A lookup is stricter than applying a new default: "2.0" is refused for an integer and "2"
    // for a boolean. Numbers need a dot, so "7,25" fails. Comparing variants also checks the type
    // held, not just the number.
    const Case cases[] = {
        {&i, "2", true, 2},   {&i, "2.0", false, {}},    {&b, "1", true, true},
        {&b, "2", false, {}}, {&f, "7.25", true, 7.25L}, {&f, "7,25", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        owner.cell = c.cell;
        // Emptied before each lookup, so the comparison shows that a failed one leaves the
        // caller's value untouched.
        value = Variant();
        EXPECT_EQ(c.found, c.property->LookupDefaultValue(value));
        EXPECT_EQ(c.value, value);
        // Looking a default up only reports it; the property itself does not become actual.
        EXPECT_TRUE(c.property->IsDefault());
    }
    EXPECT_EQ("INV", owner.lastFilter.Country);
    ASSERT_NE(nullptr, owner.lastDefaults);
    // The owner remembers its latest lookup, which is the last case of the table, the Yield
    // property.
    EXPECT_EQ("Yield", owner.lastDefaults->Ident());
    owner.found = false;
    EXPECT_FALSE(f.LookupDefaultValue(value));
}

TEST(YesNoUnknown, ShowsAndReadsAnswers) {
    TvyrYesNoUnkNA p(nullptr, "C", "Restored");
    EXPECT_EQ("-", p.GetDisplayText(false, kDot));
    // A new property answers to state -1, while unknown text such as "maybe" below gives 0. Both
    // are shown as a dash.
    EXPECT_TRUE(p.IsState(-1));
    struct Case {
        const char* text;
        int value;
        const char* shown;
    };
    // Answers are matched without regard to case. Text that matches none becomes 0 rather than
    // raising an error, unlike in a plain integer property.
    const Case cases[] = {{"no", 1, "No"}, {"YES", 2, "Yes"}, {"N/A", 3, "n/a"}, {"maybe", 0, "-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        p.SetValueAsString(c.text, kDot);
        EXPECT_EQ(c.value, p.Value());
        EXPECT_EQ(c.shown, p.GetDisplayText(false, kDot));
        EXPECT_TRUE(p.IsState(c.value));
    }
    TvyrYesNoUnk q(nullptr, "C", "Q");
    q.SetState(2);
    // SetState changes the answer without making the property actual, whereas reading a text does
    // make a value of it.
    EXPECT_TRUE(q.IsDefault());
    EXPECT_EQ("Yes", q.GetDisplayText(false, kDot));
    q.SetValueAsString("n/a", kDot);
    // This class has no "n/a" answer, so the text that gave 3 above counts as unknown here.
    EXPECT_EQ(0, q.Value());
}

TEST(Assign, CopiesOnlyFromTheSameClass) {
    TVYRfloat source(nullptr, "C", "Source", 3);
    source.SetDefaultValueAsVariant(2.0L);
    source.SetValueAsFloat(3);
    source.SetCalcDefault(true);
    TVYRfloat target(nullptr, "C", "Target", 3);
    target.Assign(source);
    // The copy takes the identifier, the actual value, the stored default and the calculated flag,
    // so the target can no longer be told from the source by its name.
    EXPECT_EQ("Source", target.Ident());
    EXPECT_EQ(3, target.GetValueAsFloat());
    EXPECT_EQ(2, VariantToFloat(target.GetStoredDefault()));
    EXPECT_TRUE(target.IsCalcDefault());

    TVYRfloatWithUnit other(nullptr, "C", "Other", 3, "", "", &TVYRUnit::Create<TVYRUnitMass>);
    // Holding a float too is not enough: between different classes the call changes nothing and
    // raises no error.
    other.Assign(source);
    EXPECT_EQ("Other", other.Ident());
    EXPECT_TRUE(other.IsDefault());
}

// Properties of one class share the texts of their names and defaults; a change of one must
// reach no other.
TEST(SharedTexts, EachPropertyKeepsItsOwnNamesAndDefaultSource) {
    FakeOwner owner;
    TVYRfloat a(&owner, "Yield", "CropYield", 3);
    TVYRfloat b(&owner, "Yield", "CropYield", 3);
    a.ApplyNewDefaultFromString("7.40", true, 1, "wheat, EU", "C", true);
    b.ApplyNewDefaultFromString("7.40", true, 1, "wheat, EU", "C", true);
    // Up to here a and b hold equal texts, which may be shared. Only b changes now, so a must
    // still show the old text, detail, magnitude and index.
    b.ApplyNewDefaultFromString("6.1", true, 2, "barley", "T", true);
    EXPECT_EQ("7.40", a.LastDefaultText());
    EXPECT_EQ("wheat, EU", a.DefaultDetail());
    EXPECT_EQ("C", a.Magnitude());
    EXPECT_EQ(1, a.ReferenceIndex());
    EXPECT_EQ("6.1", b.LastDefaultText());
    EXPECT_EQ("barley", b.DefaultDetail());
    EXPECT_EQ("T", b.Magnitude());

    // A row default changes magnitude and detail and keeps the last default text.
    a.ApplyDefaultValue("8", "", true, -1, "");
    EXPECT_EQ("", a.Magnitude());
    EXPECT_EQ("", a.DefaultDetail());
    EXPECT_EQ("7.40", a.LastDefaultText());
    EXPECT_EQ("T", b.Magnitude());

    // Assign takes the identifier only; the caption stays the target's.
    TVYRfloat c(&owner, "Straw", "StrawYield", 3);
    c.Assign(b);
    EXPECT_EQ("CropYield", c.Ident());
    EXPECT_EQ("Straw", c.Caption());
    EXPECT_EQ("Yield", b.Caption());
    EXPECT_EQ("CropYield", a.Ident());
}

// Hooks and lists are held apart from the property once the first is set; unbinding one keeps
// the others.
TEST(SharedTexts, HooksAndDependantsSurviveEachOther) {
    FakeOwner owner;
    TVYRfloat yield(&owner, "Yield", "Yield", 3);
    TVYRfloat straw(&owner, "Straw", "Straw", 3);
    EXPECT_TRUE(yield.Dependants().empty());
    EXPECT_TRUE(yield.DependantArrays().empty());
    EXPECT_TRUE(yield.RelatedInputs().empty());
    EXPECT_FALSE(yield.HasCalcDefault());
    // Unbinding what was never bound leaves the property plain.
    yield.SetOnCalcDefault({});
    EXPECT_FALSE(yield.HasCalcDefault());
    EXPECT_FALSE(yield.HasWarning());

    straw.SetOnWarning([](const TVYRProperty&, std::string& text) {
        text = "too much straw";
        return true;
    });
    straw.SetHookInputs(&yield, "");
    straw.SetOnCalcDefault(
        [](const TVYRProperty& p) { return Variant(p.HookSource()->GetValueAsFloat() / 4); });
    yield.AddDependant(&straw);
    FakeArray rows(&owner);
    yield.AddDependantArray(&rows);
    yield.AddDependantArray(&rows);
    EXPECT_EQ(1u, yield.DependantArrays().size());

    yield.SetValueAsFloat(8);
    // The hook divides by 4, so 8 gives 2. The same call shows that the hook, its input and the
    // link all work next to the warning hook.
    EXPECT_EQ(2, VariantToFloat(straw.GetStoredDefault()));
    EXPECT_EQ("too much straw", straw.GetWarningText());

    straw.SetOnWarning({});
    EXPECT_FALSE(straw.HasWarning());
    EXPECT_TRUE(straw.HasCalcDefault());
    // With the warning hook gone the chain must still work: 12 / 4 = 3 is stored, and the still
    // default straw reports it as its value.
    yield.SetValueAsFloat(12);
    EXPECT_EQ(3, VariantToFloat(straw.GetStoredDefault()));
    EXPECT_EQ(3, straw.GetValueAsFloat());
}

TEST(StringHolding, EachTextReplacesTheOneHeldWhateverItsLengthOrSource) {
    TVYRString s(nullptr, "C", "S", "fallback");
    const std::string guid = "10A02157-975A-5E82-B1C3-AC9088518ACD";
    struct Step {
        const char* what;
        std::string text;
    };
    // The steps run on one property, each text replacing the one before, so growing, shrinking and
    // equal lengths are all met. The text with a zero byte needs its length given, since a plain
    // literal would end at the zero.
    const Step steps[] = {
        {"a long text", guid},
        {"another of the same length", "2C253B8F-A27C-426B-A04C-75B3C59DAD12"},
        {"a shorter one", "ab"},
        {"a longer one", std::string(300, 'z')},
        {"one with a zero byte", std::string("a\0b", 3)},
        {"one byte", "q"},
    };
    std::string spare;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        s.SetValueAsString(step.text, kDot);
        EXPECT_FALSE(s.IsDefault());
        EXPECT_EQ(s.Text(), step.text);
        // The view may point into the property or into spare, so it is good only until either of
        // them changes.
        EXPECT_EQ(s.TextView(spare), step.text);
    }
    // A part of the text held, and the text held itself.
    s.SetValueAsString(guid, kDot);
    // The new text is a view into the text being replaced, so the setter must not overwrite its
    // source before it has copied it. Characters 9 to 12 of the guid are "975A".
    s.SetValueAsString(s.TextView(spare).substr(9, 4), kDot);
    EXPECT_EQ(s.Text(), "975A");
    s.SetValueAsString(s.TextView(spare), kDot);
    EXPECT_EQ(s.Text(), "975A");
    // An empty actual text holds nothing and is no default.
    s.SetValueAsString("", kDot);
    EXPECT_FALSE(s.IsDefault());
    EXPECT_EQ(s.TextView(spare), "");
    // Read from a file: escapes undone, a text without one taken as it stands.
    s.ReadXmlValue("x\\\\y\\x41");
    EXPECT_EQ(s.Text(), "x\\yA");
    s.ReadXmlValue(guid);
    EXPECT_EQ(s.Text(), guid);
    // Default again: the stored default is read where it is held, a computed one in spare.
    s.ResetToDefault();
    EXPECT_EQ(s.TextView(spare), "fallback");
    s.SetOnCalcDefault([](const TVYRProperty&) { return Variant(std::string("computed")); });
    EXPECT_EQ(s.TextView(spare), "computed");
    // A computed default has no home in the property, so spare holds it and must outlive the view.
    EXPECT_EQ(spare, "computed");
}

TEST(StringConversions, NumbersFromTextUseDots) {
    TVYRString s(nullptr, "C", "S");
    struct Case {
        const char* text;
        int asInteger;
        long double asFloat;
    };
    // Ties go to the even number, so 2.5 gives 2 and 3.5 gives 4, whereas a float property cuts
    // the fraction. Text that is no number counts as 0, and 1e12 is held at the largest 32-bit
    // integer, while the float keeps it in full.
    const Case cases[] = {
        {"2.5", 2, 2.5L}, {"3.5", 4, 3.5L}, {"abc", 0, 0}, {"1e12", 2147483647, 1e12L}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.SetValueAsString(c.text, kDot);
        EXPECT_EQ(c.asInteger, s.GetValueAsInteger());
        EXPECT_EQ(c.asFloat, s.GetValueAsFloat());
    }
}

} // namespace

// The links between the properties of an element: hooks and dependants are held once for all
// elements that link alike, and every element's hooks and dependants act on its own properties.
#include "model/elements/TElement.h"
#include "model/properties/TVYRfloat.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// A source, a target whose default is twice the source, and a property without an identifier
// (kept but not registered) whose default is the source plus the element's offset.
class Linked : public TElement {
public:
    void CreateProperties() override {
        source = Add<TVYRfloat>("Source", "Source", 3);
        target = Add<TVYRfloat>("Target", "Target", 3);
        hidden = Add<TVYRfloat>("Hidden", "", 3);
    }
    void LinkProperties() override {
        target->SetHookInputs(source, "twice");
        target->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
            return p.HookText() == "twice" ? 2 * p.HookSource()->GetValueAsFloat() : -1.0L;
        });
        hidden->SetOnCalcDefault([](const TVYRProperty& p) -> Variant {
            const Linked& self = OwnerAs<Linked>(p);
            return self.source->Value() + self.offset;
        });
        hidden->SetOnWarning([](const TVYRProperty& p, std::string& text) {
            text = "offset " + std::to_string(static_cast<int>(OwnerAs<Linked>(p).offset));
            return OwnerAs<Linked>(p).offset > 0;
        });
        source->AddDependant(target);
        source->AddDependant(hidden);
        source->AddDependant(target);
        target->AddRelatedInput(source, "Source");
        target->AddRelatedInput(source, "Again");
    }

    TVYRfloat* source = nullptr;
    TVYRfloat* target = nullptr;
    TVYRfloat* hidden = nullptr;
    long double offset = 0;
};

long double Stored(const TVYRfloat* p) {
    return VariantToFloat(p->GetStoredDefault());
}

TEST(PropertyLinks, EachElementsHooksAndDependantsActOnItsOwnProperties) {
    auto first = TElement::CreateRoot<Linked>(DefaultsMode::None);
    auto second = TElement::CreateRoot<Linked>(DefaultsMode::None);
    second->offset = 100;

    first->source->SetValueAsFloat(1);
    second->source->SetValueAsFloat(5);
    EXPECT_EQ(Stored(first->target), 2);
    EXPECT_EQ(Stored(first->hidden), 1);
    EXPECT_EQ(Stored(second->target), 10);
    EXPECT_EQ(Stored(second->hidden), 105);
    EXPECT_EQ(first->target->HookSource(), first->source);
    EXPECT_EQ(second->target->HookSource(), second->source);

    // The dependants are listed once, in the order they were added, as the element's own.
    EXPECT_EQ(first->source->Dependants(),
              (std::vector<TVYRProperty*>{first->target, first->hidden}));
    EXPECT_EQ(second->source->Dependants(),
              (std::vector<TVYRProperty*>{second->target, second->hidden}));
    EXPECT_TRUE(first->target->Dependants().empty());

    EXPECT_FALSE(first->hidden->HasWarning());
    EXPECT_EQ(second->hidden->GetWarningText(), "offset 100");

    // A default target asks for actual data once its own related source is actual.
    ASSERT_EQ(first->target->RelatedInputs().size(), 1u);
    EXPECT_EQ(first->target->RelatedInputs()[0].property, first->source);
    EXPECT_EQ(second->target->RelatedInputs()[0].property, second->source);
    second->source->ResetToDefault();
    EXPECT_EQ(first->target->GetWarningText(),
              "Please also provide actual data for \"Source\"");
    EXPECT_FALSE(second->target->HasWarning());

    // Unbinding the hook of one element leaves the other's.
    first->target->SetOnCalcDefault(nullptr);
    EXPECT_FALSE(first->target->HasCalcDefault());
    EXPECT_TRUE(second->target->HasCalcDefault());
    second->source->SetValueAsFloat(6);
    EXPECT_EQ(Stored(second->target), 12);
}

} // namespace

namespace {

// Three plain properties, linked by the test; Reordered makes the same ones in another order, so
// the same edits name other places.
class Plain : public TElement {
public:
    void CreateProperties() override {
        a = Add<TVYRfloat>("A", "A", 3);
        b = Add<TVYRfloat>("B", "B", 3);
        c = Add<TVYRfloat>("C", "C", 3);
    }
    TVYRfloat* a = nullptr;
    TVYRfloat* b = nullptr;
    TVYRfloat* c = nullptr;
};

class Reordered : public Plain {
public:
    void CreateProperties() override {
        c = Add<TVYRfloat>("C", "C", 3);
        b = Add<TVYRfloat>("B", "B", 3);
        a = Add<TVYRfloat>("A", "A", 3);
    }
};

Variant One(const TVYRProperty&) { return 1.0L; }
Variant Two(const TVYRProperty&) { return 2.0L; }

template <class Element> void CheckRepeatedEdits() {
    // Every round makes the same edits on new elements: the later rounds meet edits already made.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto first = TElement::CreateRoot<Element>(DefaultsMode::None);
        auto second = TElement::CreateRoot<Element>(DefaultsMode::None);

        // One edit applied to two different starting sets keeps what each had.
        first->a->SetOnCalcDefault(One);
        first->b->SetOnCalcDefault(Two);
        first->a->SetHookInputs(first->c, "t");
        first->b->SetHookInputs(first->c, "t");
        EXPECT_EQ(first->a->CurrentDefault(), 1);
        EXPECT_EQ(first->b->CurrentDefault(), 2);
        EXPECT_EQ(first->a->HookSource(), first->c);
        EXPECT_EQ(first->b->HookSource(), first->c);

        // The same edit with other arguments from the same starting set.
        second->a->SetOnCalcDefault(One);
        second->a->SetHookInputs(second->b, "u");
        EXPECT_EQ(second->a->HookText(), "u");
        EXPECT_EQ(second->a->HookSource(), second->b);
        EXPECT_EQ(first->a->HookText(), "t");

        first->c->AddDependant(first->a);
        second->c->AddDependant(second->b);
        second->c->AddDependant(second->a);
        EXPECT_EQ(first->c->Dependants(), (std::vector<TVYRProperty*>{first->a}));
        EXPECT_EQ(second->c->Dependants(), (std::vector<TVYRProperty*>{second->b, second->a}));

        // Taking a hook back returns to a set met before, which still reads as it did.
        first->b->SetOnCalcDefault(nullptr);
        EXPECT_FALSE(first->b->HasCalcDefault());
        EXPECT_EQ(first->b->HookText(), "t");
        EXPECT_TRUE(first->a->HasCalcDefault());
    }
}

TEST(PropertyLinks, RepeatedEditsGiveWhatEachEditMakesOfItsOwnStart) {
    CheckRepeatedEdits<Plain>();
    // The same edits by a class whose properties lie at other places.
    CheckRepeatedEdits<Reordered>();
    CheckRepeatedEdits<Plain>();

    // Many arguments of one edit on one starting set: each keeps its own result even where
    // what is remembered of them shares room.
    for (int i = 0; i < 3000; ++i) {
        auto element = TElement::CreateRoot<Plain>(DefaultsMode::None);
        std::string text = "text " + std::to_string(i);
        element->a->SetHookInputs(element->c, text);
        ASSERT_EQ(element->a->HookText(), text);
    }
}

} // namespace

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

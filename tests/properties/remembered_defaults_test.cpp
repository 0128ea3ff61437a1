#include "model/properties/ModelChanges.h"
#include "model/properties/RememberedDefaults.h"
#include "model/properties/TVYRfloat.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// What the calculated default below answers, and how often it was asked.
long double g_answer = 0;
int g_asked = 0;
bool g_changesWhileAsked = false;

Variant CountedDefault(const TVYRProperty&) {
    ++g_asked;
    if (g_changesWhileAsked)
        CountModelChange();
    return g_answer;
}

class RememberedDefaultsTest : public ::testing::Test {
protected:
    RememberedDefaultsTest() : property(nullptr, "C", "X", 3) {
        g_answer = 2.5L;
        g_asked = 0;
        g_changesWhileAsked = false;
        property.SetOnCalcDefault(&CountedDefault);
    }
    TVYRfloat property;
};

TEST_F(RememberedDefaultsTest, AScopeComputesEachDefaultOnceAndOutsideEveryReadComputes) {
    EXPECT_EQ(2.5L, property.Value());
    EXPECT_EQ(2.5L, property.Value());
    EXPECT_EQ(2, g_asked);
    {
        RememberedDefaultsScope scope;
        {
            // A nested scope ending forgets nothing of the outer one.
            RememberedDefaultsScope inner;
            EXPECT_EQ(2.5L, property.Value());
        }
        EXPECT_EQ(2.5L, property.Value());
        EXPECT_EQ(3, g_asked);
    }
    EXPECT_EQ(2.5L, property.Value());
    EXPECT_EQ(4, g_asked);
}

TEST_F(RememberedDefaultsTest, AChangeToAModelForgetsWhatWasRemembered) {
    RememberedDefaultsScope scope;
    EXPECT_EQ(2.5L, property.Value());
    g_answer = 4;
    CountModelChange();
    EXPECT_EQ(4, property.Value());
    EXPECT_EQ(4, property.Value());
    EXPECT_EQ(2, g_asked);
}

TEST_F(RememberedDefaultsTest, ADefaultComputedAcrossAChangeIsNotKept) {
    RememberedDefaultsScope scope;
    g_changesWhileAsked = true;
    property.Value();
    property.Value();
    EXPECT_EQ(2, g_asked);
    g_changesWhileAsked = false;
    property.Value();
    property.Value();
    EXPECT_EQ(3, g_asked);
}

} // namespace

/*
 * Numeric properties are tested here for how they round, read, convert and warn about their
 * values. Most tests run a table of cases: text or a number goes into a property, and the shown
 * text, the converted number or the warning is compared. Text passes through a NumberFormat, so
 * one value can be checked with a dot and with a comma. The properties have no owner, so the
 * results depend only on what each test sets. In the unit tests the stored number stays in the
 * base unit, and only display calls convert it.
 */
#include "FakeOwner.h"
#include "model/properties/TVYRBoolean.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "util/Error.h"

#include <gtest/gtest.h>

using namespace quillon;
using quillon::testing::FakeOwner;

namespace {

const NumberFormat kDot;
const NumberFormat kComma{','};

TEST(FloatDisplay, RoundsToSignificantDigitsWithTiesToEven) {
    struct Case {
        const char* value;
        int precision;
        const char* dot;
        const char* comma;
    };
    const Case cases[] = {
        {"12345.678", 3, "12300", "12300"},
        {"0.000123456", 3, "0.000123", "0,000123"},
        {"0.0004", 1, "0.0004", "0,0004"},
        {"2.25", 2, "2.2", "2,2"},
        {"2.35", 2, "2.4", "2,4"},
        {"-2.35", 2, "-2.4", "-2,4"},
        {"0", 3, "0", "0"},
        {"1E-7", 3, "1E-7", "1E-7"},
        {"999.5", 3, "1000", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TVYRfloat p(nullptr, "C", "X", c.precision);
        p.SetValueAsString(c.value, kDot);
        EXPECT_EQ(c.dot, p.GetDisplayText(false, kDot));
        EXPECT_EQ(c.comma, p.GetDisplayText(false, kComma));
    }
}

// The range is the default plus or minus its percentage, bounds included: 30 % of 2.0 is 0.6, so
// 1.4 to 2.6 stays quiet. A zero value or a zero default does not warn at all.
TEST(FloatTolerance, WarnsOutsideTheRangeAroundANonZeroDefault) {
    struct Case {
        const char* tolerance;
        long double defaultValue;
        long double value;
        bool warns;
    };
    // The percent sign has to lead: "%0" warns at the slightest difference, while "0%" and an
    // empty tolerance stay quiet even for 100 against 2.
    const Case cases[] = {
        {"%30", 2.0L, 1.4L, false},
        {"%30", 2.0L, 2.6L, false},
        {"%30", 2.0L, 1.39L, true},
        {"%30", 2.0L, 2.61L, true},
        // Compared at 15 significant digits: beyond the bound only further down does not warn,
        // beyond it within those digits does.
        {"%30", 2.0L, 2.6000000000000001L, false},
        {"%30", 2.0L, 1.3999999999999999L, false},
        {"%30", 2.0L, 2.6000000000001L, true},
        {"%30", 2.0L, 1.3999999999999L, true},
        {"%30", 2.0L, 0.0L, false},
        {"%30", 0.0L, 5.0L, false},
        {" %30\t", 2.0L, 2.61L, true},
        {"%0", 2.0L, 2.0L, false},
        {"%0", 2.0L, 2.000001L, true},
        {"0%", 2.0L, 100.0L, false},
        {"", 2.0L, 100.0L, false},
        // A negative default keeps its range around it.
        {"%30", -2.0L, -2.5L, false},
        {"%30", -2.0L, -2.7L, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tolerance) + " " + std::to_string(static_cast<double>(c.value)));
        TVYRfloat p(nullptr, "C", "X", 3, c.tolerance);
        p.SetDefaultValueAsVariant(c.defaultValue);
        p.SetValueAsFloat(c.value);
        EXPECT_EQ(c.warns, p.HasWarning());
        // The "%0" case is left out because the expected text names 30%. The padded " %30\t" case
        // stays in, so the blanks may not reach the message.
        if (c.warns && std::string(c.tolerance) != "%0") {
            // The two escaped bytes are the UTF-8 plus-minus sign. The literal is split after them
            // because a hex escape would otherwise swallow the digits of "30%".
            EXPECT_EQ("The input data you have provided is different \r\nfrom the default value by "
                      "more than \xC2\xB1"
                      "30%\r\nPlease check that your value is correct.",
                      p.GetWarningText());
        }
    }
}

TEST(FloatTolerance, HookWarningComesFirst) {
    TVYRfloat p(nullptr, "C", "X", 3, "%10");
    p.SetOnWarning([](const TVYRProperty&, std::string& text) {
        text = "Please include the electricity emissions factor";
        return true;
    });
    // The value still equals the default here, so only the hook's text appears. The 2 set next is
    // 100 % off, which adds the range text after a blank line.
    p.SetDefaultValueAsVariant(1.0L);
    EXPECT_EQ("Please include the electricity emissions factor", p.GetWarningText());
    p.SetValueAsFloat(2);
    EXPECT_EQ("Please include the electricity emissions factor\r\n\r\nThe input data you have "
              "provided is different \r\nfrom the default value by more than \xC2\xB1"
              "10%\r\nPlease check that your value is correct.",
              p.GetWarningText());
}

TEST(FloatConversion, NumbersFromTextFollowTheUserFormat) {
    TVYRfloat p(nullptr, "C", "X", 3);
    p.SetValueAsString("1,5", kComma);
    EXPECT_EQ(1.5L, p.GetValueAsFloat());
    EXPECT_EQ("1,5", p.GetValueAsString(kComma));
    // GetXmlText takes no format and writes a dot even though the value was entered with a comma.
    EXPECT_EQ("1.5", p.GetXmlText());
    p.SetValueAsFloat(-2.9L);
    // The fraction is cut towards zero: -2.9 gives -2, not -3.
    EXPECT_EQ(-2, p.GetValueAsInteger());
}

TEST(FloatWithUnit, ShowsTheValueInTheDisplayUnit) {
    TVYRfloatWithUnit p(nullptr, "Crop yield", "CropYield", 3, "", "0.1:(crop)",
                        &TVYRUnit::Create<TVYRUnitMassPerArea>);
    // The value is stored in kg/ha and shown in tonnes, so 2500 reads 2.5. Passing true drops the
    // "(crop)" suffix. SetDisplayValue goes the other way, 3.0 becoming 3000, while the default's
    // text stays in kg/ha.
    p.SetValueAsFloat(2500);
    EXPECT_EQ("2.5 Tonnes(crop)/ha", p.GetDisplayText(false, kDot));
    EXPECT_EQ("2,5 Tonnes/ha", p.GetDisplayText(true, kComma));
    EXPECT_EQ(2.5L, VariantToFloat(p.GetDisplayValue()));
    p.SetDisplayValue(3.0L);
    EXPECT_EQ(3000, p.GetValueAsFloat());
    p.SetDefaultValueAsVariant(7400.0L);
    EXPECT_EQ("7400 kg(crop)/ha", p.GetDefaultValueAsString(kDot));
}

TEST(FloatWithUnit, ChangeDisplayUnitKeepsTheNumberAndMakesItActual) {
    TVYRfloatWithUnit p(nullptr, "Crop yield", "CropYield", 3, "",
                        "0.1:", &TVYRUnit::Create<TVYRUnitMassPerArea>);
    p.SetDefaultValueAsVariant(5000.0L); // 5 Tonnes/ha
    p.SetCalcDefault(true);
    // The number shown is kept, not the quantity: 5000 kg/ha reads as 5 tonnes, so switching to
    // unit 0 stores 5 kg/ha. That is a new value, hence neither default nor calculated any more.
    p.ChangeDisplayUnit(0);
    EXPECT_FALSE(p.IsDefault());
    EXPECT_FALSE(p.IsCalcDefault());
    EXPECT_EQ(5, p.GetValueAsFloat());
    EXPECT_EQ("5 kg/ha", p.GetDisplayText(true, kDot));

    // Resetting also brings back the original display unit; otherwise the default would read 5000
    // kg/ha.
    EXPECT_TRUE(p.ResetToDefault());
    EXPECT_EQ(1, p.Unit().DisplayUnit());
    EXPECT_EQ("5 Tonnes/ha", p.GetDisplayText(true, kDot));
}

TEST(ConversionErrors, NumberPropertiesRejectTextThatIsNoNumber) {
    TVYRInteger i(nullptr, "C", "I");
    TVYRBoolean b(nullptr, "C", "B");
    TVYRfloat f(nullptr, "C", "F", 3);
    struct Case {
        TVYRProperty* property;
        const char* text;
        const char* message;
    };
    // The properties are shared between the cases, so a rejected text that still changed one would
    // also show in its later cases. 99999999999 is made of digits only but does not fit a 32-bit
    // integer.
    const Case cases[] = {
        {&i, "abc", "'abc' is not a valid integer value"},
        {&i, "1.5", "'1.5' is not a valid integer value"},
        {&i, "99999999999", "'99999999999' is not a valid integer value"},
        {&b, "yes", "'yes' is not a valid integer value"},
        {&f, "1.5", "'1.5' is not a valid floating point value"}, // the user writes ","
        {&f, "", "'' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.property->SetValueAsString(c.text, kComma);
            // Reached only if the call accepted the text. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_STREQ(c.message, e.what());
        }
        EXPECT_TRUE(c.property->IsDefault());
    }
}

} // namespace

#include "controls/NumericText.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

RegionalFormat Dot() {
    return RegionalFormat{".", ",", "$", false};
}

RegionalFormat Comma() {
    return RegionalFormat{",", ".", "\xE2\x82\xAC", true};
}

} // namespace

TEST(NumericText, LenientReadingAcceptsBothSeparators) {
    struct Case {
        const char* text;
        bool dotOk;
        long double dotValue;
        bool commaOk;
        long double commaValue;
    } cases[] = {
        {"1.5", true, 1.5L, true, 1.5L},
        {"1,5", true, 1.5L, true, 1.5L},
        {"-1,25", true, -1.25L, true, -1.25L},
        {"+2", true, 2, true, 2},
        {",5", true, 0.5L, true, 0.5L},
        {"1,5e2", true, 150, true, 150},
        {"1.5E-1", true, 0.15L, true, 0.15L},
        {"2e", true, 2, true, 2},
        {" 7 ", true, 7, true, 7},
        {"1.000,5", false, 0, false, 0}, // thousands separators are not read
        {"1,2,3", false, 0, false, 0},
        {"1.5.", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {"--1", false, 0, false, 0},
        {"1e5x", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long double v = -99;
        EXPECT_EQ(ReadFloatLenient(c.text, Dot(), v), c.dotOk);
        if (c.dotOk) {
            EXPECT_EQ(v, c.dotValue);
        }
        v = -99;
        EXPECT_EQ(ReadFloatLenient(c.text, Comma(), v), c.commaOk);
        if (c.commaOk) {
            EXPECT_EQ(v, c.commaValue);
        }
    }
    long double v = 0;
    EXPECT_FALSE(ReadRegionalFloat("1.5", Comma(), v)); // the plain reading is strict
    EXPECT_TRUE(ReadRegionalFloat("1,5", Comma(), v));
}

TEST(NumericText, FloatFormats) {
    struct Case {
        long double value;
        FloatTextFormat style;
        int precision, digits;
        const char* dot;
        const char* comma;
    } cases[] = {
        {1.25L, FloatTextFormat::Fixed, 15, 3, "1.250", "1,250"},
        {0, FloatTextFormat::Fixed, 15, 3, "0.000", "0,000"},
        {-0.0004L, FloatTextFormat::Fixed, 15, 3, "0.000", "0,000"},
        {2.345L, FloatTextFormat::Fixed, 15, 2, "2.35", "2,35"},
        {1.2345L, FloatTextFormat::Fixed, 3, 3, "1.230", "1,230"},
        {1234.5L, FloatTextFormat::Fixed, 3, 2, "1.23E3", "1,23E3"},
        {25, FloatTextFormat::Fixed, -15, -1, "25.0", "25,0"},
        {1234567.891L, FloatTextFormat::Number, 15, 2, "1,234,567.89", "1.234.567,89"},
        {-1234.5L, FloatTextFormat::Number, 15, 0, "-1,235", "-1.235"},
        {999, FloatTextFormat::Number, 15, 1, "999.0", "999,0"},
        {-12.5L, FloatTextFormat::Currency, 15, 2, "-$12.50", "-12,50 \xE2\x82\xAC"},
        {123.5L, FloatTextFormat::General, 15, 2, "123.5", "123,5"},
        {1e-7L, FloatTextFormat::General, 15, 2, "1E-7", "1E-7"},
        {2.0L / 3, FloatTextFormat::General, 4, 0, "0.6667", "0,6667"},
        {12345, FloatTextFormat::General, 4, 0, "1.235E4", "1,235E4"},
        {1234.5L, FloatTextFormat::Exponent, 4, 2, "1.235E+03", "1,235E+03"},
        {-0.00015L, FloatTextFormat::Exponent, 3, 0, "-1.50E-4", "-1,50E-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dot);
        EXPECT_EQ(FormatFloatText(c.value, c.style, c.precision, c.digits, Dot()), c.dot);
        EXPECT_EQ(FormatFloatText(c.value, c.style, c.precision, c.digits, Comma()), c.comma);
    }
}

TEST(NumericText, HexadecimalRoundTrips) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    } cases[] = {
        {"1F", true, 31},
        {"ff", true, 255},
        {"0", true, 0},
        {"-A", true, -10},
        {"7FFFFFFFFFFFFFFF", true, 0x7FFFFFFFFFFFFFFFLL},
        {"-8000000000000000", true, static_cast<long long>(0x8000000000000000ULL)},
        {"8000000000000000", false, 0},
        {"10000000000000000", false, 0},
        {"$1F", false, 0},
        {"G", false, 0},
        {"", false, 0},
        {"-", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long long v = 0;
        EXPECT_EQ(ReadHexInteger(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
            long long back = 0;
            ASSERT_TRUE(ReadHexInteger(FormatHexInteger(v), back));
            EXPECT_EQ(back, v);
        }
    }
    EXPECT_EQ(FormatHexInteger(255), "FF");
    EXPECT_EQ(FormatHexInteger(-10), "-A");
}

TEST(NumericText, DottedAddresses) {
    struct Case {
        const char* text;
        std::int32_t value;
        const char* shown;
    } cases[] = {
        {"1.2.3.4", 0x04030201, "1.2.3.4"},
        {"192.168.0.1", static_cast<std::int32_t>(0x0100A8C0u), "192.168.0.1"},
        {"10.0.0.1..", 0x0100000A, "10.0.0.1"}, // trailing dots are dropped
        {"10.1", 0x0100000A, "10.0.0.1"},
        {"0.0.0.0", 0, "0.0.0.0"},
        {"255.255.255.255", -1, "255.255.255.255"},
        {"256.1.1.1", -1, "255.255.255.255"},
        {"abc", -1, "255.255.255.255"},
        {"", -1, "255.255.255.255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadDottedAddress(c.text), c.value);
        EXPECT_EQ(FormatDottedAddress(ReadDottedAddress(c.text)), c.shown);
    }
}

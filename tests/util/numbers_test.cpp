#include "util/Error.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <random>
#include <string>

using namespace quillon;

TEST(Numbers, GeneralFormat) {
    struct Case {
        long double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {123.5L, "123.5"},
        {-0.25L, "-0.25"},
        {0.00001L, "0.00001"},
        {1e-7L, "1E-7"},
        {1.5e20L, "1.5E20"},
        {1e15L, "1E15"},
        {123456789012345.0L, "123456789012345"},
        {0.1L + 0.2L, "0.3"},
        {2.0L / 3.0L, "0.666666666666667"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatGeneral(c.value), c.text);
    }
    EXPECT_EQ(FormatGeneral(1.25L, ','), "1,25");
}

TEST(Numbers, ParsingAcceptsOnlyDotNumbers) {
    struct Case {
        const char* text;
        bool ok;
        long double value;
    } cases[] = {
        {"1.5", true, 1.5L}, {" -2e3 ", true, -2000}, {".5", true, 0.5L},
        {"1,5", false, 0},   {"abc", false, 0},       {"", false, 0},
        {"inf", false, 0},   {"0x10", false, 0},      {"1e", false, 0},
        {".", false, 0},     {"-.", false, 0},        {"+", false, 0},
        {"1.2.3", false, 0}, {"1..2", false, 0},      {"1-2", false, 0},
        {"\t7.25\t", true, 7.25L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long double v = 0;
        EXPECT_EQ(TryParseFloat(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_THROW(ParseFloat("x"), ParseError);
}

TEST(Numbers, PlainDecimalsReadAsTheFullConversion) {
    // Plain decimals take a short way; it must give the very number the full conversion gives,
    // sign of zero included, up to the digits where the short way hands over.
    auto full = [](const std::string& text) {
        long double v = 0;
        const char* first = text.c_str() + (text[0] == '+' ? 1 : 0);
        std::from_chars(first, text.c_str() + text.size(), v);
        return v;
    };
    auto same = [&](const std::string& text) {
        long double v = -1;
        long double expected = full(text);
        ASSERT_TRUE(TryParseFloat(text, v)) << text;
        EXPECT_TRUE(v == expected && std::signbit(v) == std::signbit(expected)) << text;
    };
    for (const char* text :
         {"0", "-0", "-0.000", "+7", "5.", ".5", "007.250", "0.1", "0.3", "-2.675",
          "9999999999999999999", "18446744073709551615", "99999999999999999999",
          "1234567890123456789.5", "0.1234567890123456789", "0.000000000000000000000000001",
          "0.0000000000000000000000000001", "123456.7890123456789012345678", "-.0", "00.000",
          "0000000000000000000000001.5", "1.000000000000000000000", "0.00000000000000000012345",
          "10000000000000000000", "1000000000000000000.0"})
        same(text);
    std::mt19937_64 random(30);
    for (int n = 0; n < 20000; ++n) {
        std::string text = random() % 4 == 0 ? "-" : "";
        int digits = 1 + static_cast<int>(random() % 22);
        int point = static_cast<int>(random() % (digits + 1));
        for (int i = 0; i < digits; ++i) {
            if (i == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        same(text);
    }
}

TEST(Numbers, RoundingCleansToTheDigitsFormatGeneralWrites) {
    // Rounding first cleans a value to the 15 digits FormatGeneral writes; a short way settles
    // most values without writing them and must give the number the written text reads as.
    auto written = [](long double v, int decimals) {
        long double clean = v;
        TryParseFloat(FormatGeneral(v), clean);
        long double scale = std::pow(10.0L, decimals);
        return std::roundl(clean * scale) / scale;
    };
    auto same = [&](long double v, int decimals) {
        long double expected = written(v, decimals);
        long double r = RoundHalfAway(v, decimals);
        EXPECT_TRUE(r == expected && std::signbit(r) == std::signbit(expected))
            << FormatGeneral(v) << " to " << decimals << ": " << FormatGeneral(r);
    };
    for (long double v : {2.45L, -1.005L, 0.125L, 1000000000000005.0L, 999999999999999.5L,
                          99999999999999.95L, 1e15L, 1e14L, 1e-13L, 1e41L, 1e42L, 1e-14L,
                          123456789012345678.0L, 0.1L + 0.2L, 2.0L / 3.0L, -7.0L / 9.0L})
        for (int decimals : {0, 1, 2, 3, 6})
            same(v, decimals);
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 20000; ++n) {
        // Quotients as the modules make them, and decimal texts near a half of the 15th digit.
        long double a = static_cast<long double>(unit(random)) * 1000;
        long double b = static_cast<long double>(unit(random)) * 50 + 0.01L;
        long double v = std::pow(10.0L, static_cast<int>(random() % 40) - 18) * a / b;
        same(random() % 2 ? v : -v, static_cast<int>(random() % 5));
        long double half = 0;
        std::string text = std::to_string(random() % 1000000000) + "." +
                           std::to_string(100000 + random() % 900000) + "5";
        ASSERT_TRUE(TryParseFloat(text, half));
        same(half, static_cast<int>(random() % 5));
    }
}

TEST(Numbers, RoundingModes) {
    EXPECT_EQ(RoundTiesEven(2.5L), 2);
    EXPECT_EQ(RoundTiesEven(3.5L), 4);
    EXPECT_EQ(RoundTiesEven(-2.5L), -2);
    EXPECT_EQ(FormatGeneral(RoundHalfAway(2.45L, 1)), "2.5");
    EXPECT_EQ(FormatGeneral(RoundHalfAway(-1.005L, 2)), "-1.01");
    EXPECT_EQ(FormatFixed(2.45, 1), "2.5"); // a decimal half written in binary still rounds up
    EXPECT_EQ(FormatFixed(-2.45, 1), "-2.5");
    EXPECT_EQ(FormatFixed(-0.04, 1), "0.0");
    EXPECT_EQ(FormatGeneral(RoundSignificant(12345, 3)), "12300");
    EXPECT_EQ(FormatGeneral(RoundSignificant(0.012355, 3)), "0.0124");
    EXPECT_EQ(FormatGeneral(RoundSignificant(1250, 2)), "1200"); // tie to even
}

TEST(Numbers, FileNumbersIgnoreTheCLibraryLocale) {
    // A desktop toolkit may switch the C library to the user's locale; file numbers keep ".".
    const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!comma)
        comma = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    long double v = 0;
    EXPECT_TRUE(TryParseFloat("1.25", v));
    EXPECT_EQ(v, 1.25L);
    EXPECT_EQ(FormatGeneral(1.25L), "1.25");
    EXPECT_EQ(FormatFixed(1.25L, 1), "1.3");
    std::setlocale(LC_NUMERIC, "C");
    if (!comma)
        GTEST_SKIP() << "no comma locale installed";
}

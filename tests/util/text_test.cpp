#include "util/Text.h"

#include <gtest/gtest.h>

using namespace quillon;

TEST(Text, EveryWindows1252ByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(byte)), byte);
    }
}

TEST(Text, Windows1252DecodesAndEncodes) {
    struct Case {
        std::string cp1252, utf8;
    } cases[] = {
        {"\x80", "\xE2\x82\xAC"},     // euro sign
        {"\x9F", "\xC5\xB8"},         // Y with diaeresis
        {"\xE9", "\xC3\xA9"},         // e acute
        {"\x81", "\xC2\x81"},         // undefined byte keeps its code
        {"CO2 \xB2", "CO2 \xC2\xB2"}, // superscript two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
    EXPECT_EQ(Utf8ToCp1252("\xE2\x88\x9E"), "?"); // infinity has no code
}

TEST(Text, CaseInsensitiveComparisonFoldsLatin1) {
    EXPECT_TRUE(SameText("C\xC3\xB4te", "C\xC3\x94TE")); // Côte, CÔTE
    EXPECT_TRUE(SameText("wheat", "WHEAT"));
    EXPECT_FALSE(SameText("wheat", "wheats"));
    EXPECT_LT(CompareText("apple", "Banana"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_EQ(CompareText("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"), 0);
    EXPECT_EQ(FindText("Rapeseed (C\xC3\xB4te)", "c\xC3\x94TE"), 10u);
    EXPECT_EQ(UpperCase("\xC3\xBF\xC5\xA1"), "\xC5\xB8\xC5\xA0");
}

TEST(Text, CaseKeysAreEqualExactlyForTextsThatAreTheSame) {
    struct Case {
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {"wheat", "WHEAT"},
        {"wheat", "wheats"},
        {"C\xC3\xB4te", "C\xC3\x94TE"},     // Côte, CÔTE
        {"\xC3\xBF", "\xC5\xB8"},           // y and Y with diaeresis
        {"\xE9t\xE9", "\xC3\x89T\xC3\x89"}, // a stray Windows-1252 byte against UTF-8
        {"\xE9", "e"},
        {"\xC3\x97", "\xC3\xB7"}, // the multiplication and division signs have no case
        {"", ""},
        {"{ab-12}", "{AB-12}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(CaseKey(c.a) == CaseKey(c.b), SameText(c.a, c.b));
        if (SameText(c.a, c.b))
            EXPECT_EQ(CaseHash{}(c.a), CaseHash{}(c.b));
    }
    EXPECT_TRUE(SameText("\xE9t\xE9", "\xC3\x89T\xC3\x89"));
}

TEST(Text, SplittingAndCommaText) {
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Split("a||b", '|'), (std::vector<std::string>{"a", "", "b"}));
    std::vector<std::string> items{"FuelChain1", "Crop Production", "a,b", "say \"hi\""};
    EXPECT_EQ(ToCommaText(items), "FuelChain1,\"Crop Production\",\"a,b\",\"say \"\"hi\"\"\"");
    EXPECT_EQ(FromCommaText(ToCommaText(items)), items);
    long long v = 0;
    EXPECT_TRUE(TryParseInt("-12", v));
    EXPECT_EQ(v, -12);
    EXPECT_FALSE(TryParseInt("1.5", v));
    EXPECT_FALSE(TryParseInt("*", v));
    EXPECT_FALSE(TryParseInt("", v));
    EXPECT_FALSE(TryParseInt("--1", v));
    EXPECT_FALSE(TryParseInt("+-1", v));
}

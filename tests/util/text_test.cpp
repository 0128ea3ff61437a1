#include "util/Text.h"
#include "util/TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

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

TEST(Text, FirstInvalidUtf8FindsTheFirstByteThatIsNoCharacter) {
    const struct {
        const char* text;
        std::size_t bad;
    } cases[] = {
        {"plain", std::string_view::npos},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", std::string_view::npos},
        {"\xed\x9f\xbf \xee\x80\x80", std::string_view::npos}, // around the surrogates
        {"ab\xe9", 2},                // a Windows-1252 byte
        {"a\xc3", 1},                 // cut short
        {"\xc0\xaf", 0},              // an overlong form
        {"x\xed\xa0\x80", 1},         // a surrogate, which no file may carry into an output
        {"xy\xed\xbf\xbf", 2},        // the last surrogate
        {"\xf4\x90\x80\x80", 0},      // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(FirstInvalidUtf8(c.text), c.bad);
    }
}

TEST(Text, HighBytesAreFoundAtEveryOffsetOfAnAsciiRun) {
    // ASCII is passed over whole words at a time: a byte that is not ASCII must be seen where it
    // is, at either end of a word, of a double word and of the text.
    const std::string ascii = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    const struct {
        char byte;
        const char* utf8;
    } highs[] = {{'\x80', "\xE2\x82\xAC"}, {'\xE9', "\xC3\xA9"}, {'\x81', "\xC2\x81"}};
    for (std::size_t length = 1; length <= ascii.size(); ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const auto& high : highs) {
                SCOPED_TRACE(testing::Message() << length << " bytes, " << int(high.byte & 0xFF)
                                                << " at " << at);
                std::string bytes = ascii.substr(0, length);
                bytes[at] = high.byte;
                std::string utf8 = bytes.substr(0, at) + high.utf8 + bytes.substr(at + 1);
                ASSERT_EQ(Cp1252ToUtf8Size(bytes), utf8.size());
                ASSERT_EQ(Cp1252ToUtf8(bytes), utf8);
                ASSERT_EQ(FirstInvalidUtf8(bytes), at);
                ASSERT_EQ(FirstInvalidUtf8(utf8), std::string_view::npos);
            }
        }
        ASSERT_EQ(Cp1252ToUtf8(ascii.substr(0, length)), ascii.substr(0, length));
        ASSERT_EQ(FirstInvalidUtf8(ascii.substr(0, length)), std::string_view::npos);
    }
}

TEST(Text, MalformedUtf8AfterAnAsciiRunIsFoundAtItsFirstByte) {
    const char* malformed[] = {
        "\xC3x",         // a lead byte followed by ASCII
        "\xE2\x82x",     // a three-byte form cut short by ASCII
        "\xF0\x9F\x98",  // a four-byte form cut short by the end of the text
        "\xED\xA0\x80",  // a surrogate
        "\xC1\xBF",      // an overlong form
        "\xBF",          // a continuation byte alone
    };
    const std::string ascii(40, 'a');
    for (const char* bad : malformed) {
        for (std::size_t at = 0; at <= 24; ++at) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(bad)) << " at "
                                            << at);
            // A valid character before the run must not hide what comes after it.
            std::string text = "\xC3\xA9" + ascii.substr(0, at) + bad;
            ASSERT_EQ(FirstInvalidUtf8(text), at + 2);
            ASSERT_EQ(FirstInvalidUtf8(text + ascii), at + 2);
        }
    }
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

TEST(Text, SameTextAgreesWithCompareText) {
    // SameText settles ASCII texts several bytes at a time; it must find texts equal exactly when
    // CompareText does, whatever the length, the letters next to the case ranges and the bytes
    // beyond ASCII anywhere in the text.
    const std::string alphabet = "aAzZmM09@[`{_-.";
    const std::vector<std::string> beyond = {"\xC3\xA9", "\xC3\x89", "\xE9", "\xC9", "\xFF"};
    std::mt19937 random(30);
    auto text = [&](std::size_t length) {
        std::string t;
        while (t.size() < length)
            t += random() % 12 == 0 ? beyond[random() % beyond.size()]
                                    : std::string(1, alphabet[random() % alphabet.size()]);
        return t;
    };
    auto flipped = [&](std::string t) {
        for (char& c : t)
            if (random() % 2 && std::isalpha(static_cast<unsigned char>(c)))
                c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? c - 32 : c + 32);
        return t;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string a = text(random() % 40);
        std::string b = flipped(a);
        switch (random() % 4) {
        case 0: // a case-flipped copy
            break;
        case 1: // one byte changed
            if (!b.empty())
                b[random() % b.size()] = alphabet[random() % alphabet.size()];
            break;
        case 2: // longer or shorter
            b = random() % 2 ? b + text(1 + random() % 3) : b.substr(0, b.size() / 2);
            break;
        default: // unrelated
            b = text(a.size());
        }
        ASSERT_EQ(SameText(a, b), CompareText(a, b) == 0) << a << " / " << b;
        ASSERT_EQ(SameText(b, a), CompareText(a, b) == 0) << a << " / " << b;
        if (SameText(a, b)) {
            ASSERT_EQ(CaseHash{}(a), CaseHash{}(b)) << a << " / " << b;
        }
    }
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
        {"{5b1f0c2e-9d4a-4e8b-a1f3-0c6d2e7b9a48}", "{5B1F0C2E-9D4A-4E8B-A1F3-0C6D2E7B9A48}"},
        // Beyond ASCII in the second and the last word of eight bytes.
        {"rapeseed C\xC3\xB4te d'Or", "RAPESEED C\xC3\x94TE D'OR"},
        {"rapeseed oil, \xE9t\xE9", "RAPESEED OIL, \xC3\x89T\xC3\x89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(CaseKey(c.a) == CaseKey(c.b), SameText(c.a, c.b));
        if (SameText(c.a, c.b)) {
            EXPECT_EQ(CaseHash{}(c.a), CaseHash{}(c.b));
        }
    }
    EXPECT_TRUE(SameText("\xE9t\xE9", "\xC3\x89T\xC3\x89"));
    // Texts that differ only in a zero byte after the end, or in length, hash apart.
    EXPECT_NE(CaseHash{}("rapeseed"), CaseHash{}(std::string_view("rapeseed\0", 9)));
    EXPECT_NE(CaseHash{}("ab"), CaseHash{}(std::string_view("ab\0", 3)));
}

TEST(Text, CaseHashesOfDistinctNamesSpreadOut) {
    // Names that differ in one character anywhere, as the idents of a table's rows do.
    std::set<std::size_t> hashes;
    int names = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string name = "Row" + std::to_string(i) + "_of_the_defaults_table";
        std::rotate(name.begin(), name.begin() + i % name.size(), name.end());
        hashes.insert(CaseHash{}(name));
        ++names;
    }
    EXPECT_GE(hashes.size(), static_cast<std::size_t>(names) - 2);
}

TEST(Text, LinesBreakAtEveryOffsetOfAWord) {
    // Line breaks are looked for eight bytes at a time: a break at either end of a word, and a
    // CR LF split across two words, must end the line where it is.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (const char* separator : {"\n", "\r", "\r\n"}) {
        for (std::size_t first = 0; first <= 20; ++first) {
            for (std::size_t second = 0; second <= 9; ++second) {
                SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(separator))
                                                << " after " << first << " and " << second);
                std::vector<std::string> expected{letters.substr(0, first),
                                                  letters.substr(first, second)};
                std::string text = expected[0] + separator + expected[1] + separator;
                ASSERT_EQ(SplitLines(text), expected);
                TextLines lines;
                lines.AssignText(text);
                ASSERT_EQ(lines, expected);
                // Without the final break a last line that is not empty ends with the text.
                if (second > 0) {
                    text.resize(text.size() - std::strlen(separator));
                    ASSERT_EQ(SplitLines(text), expected);
                    lines.AssignText(text);
                    ASSERT_EQ(lines, expected);
                }
            }
        }
    }
    EXPECT_EQ(FindLineBreak("abcdefghij\nk", 11), std::string_view::npos);
    EXPECT_EQ(FindLineBreak("ab\rcdefghij\nk", 3), 11u);
}

TEST(Text, ReplaceAllReplacesEveryOccurrenceFromTheLeft) {
    const struct {
        const char *text, *from, *to, *result;
    } cases[] = {
        {"a\r\n\r\nb", "\r\n", " ", "a  b"},
        {"xx", "x", "yy", "yyyy"}, // longer than what it replaces
        {"aaa", "aa", "b", "ba"},  // occurrences do not overlap
        {"abab", "ab", "", ""},
        {"abc", "d", "z", "abc"},
        {"abc", "", "z", "abc"}, // nothing to look for
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " " + c.from);
        EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.result);
    }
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

TEST(Text, WholeNumbersReadAsTheFullConversion) {
    // What a whole number of a file is: one optional sign, then digits only, within the range
    // of a long long (its lowest value included only as far as its magnitude is).
    auto full = [](std::string_view text, long long& value) {
        std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        long long v = 0;
        auto res = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size())
            return false;
        value = text[0] == '-' ? -v : v;
        return true;
    };
    auto same = [&](std::string_view text) {
        long long expected = 7, v = 7;
        bool ok = full(text, expected);
        ASSERT_EQ(TryParseInt(text, v), ok) << text;
        EXPECT_EQ(v, expected) << text;
    };
    for (std::string_view text :
         {"0", "-0", "+0", "12", "-12", "+12", "007", "-", "+", "", " 1", "1 ", "1.5", "1e3",
          "0x10", "--1", "+-1", "9223372036854775807", "9223372036854775808",
          "-9223372036854775807", "-9223372036854775808", "0000000000000000000000000000042",
          "99999999999999999999", "18446744073709551615", "18446744073709551616",
          "1000000000000000000", "10000000000000000000"})
        same(text);
    std::mt19937_64 random(31);
    const char alphabet[] = "0123456789000999+- .";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % (sizeof alphabet - 1)];
        same(text);
    }
}

TEST(Text, IsAsciiLooksAtEveryByte) {
    struct Case {
        std::string_view text;
        bool ascii;
    };
    const Case cases[] = {
        {"", true},
        {"FuelChain1", true},
        {"Fuelperbiofuel and its rows", true},
        {"C\xC3\xB4te", false},
        // Past two words, and in the last byte.
        {"Fuelperbiofuel and it\xE9", false},
        {std::string_view("abc\0def", 7), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAscii(c.text), c.ascii) << c.text;
}

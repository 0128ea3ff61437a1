#include "defaults/Escapes.h"

#include <gtest/gtest.h>

using namespace quillon;

TEST(Escapes, Unescape) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"\\101\\x42\\u0043", "ABC"},
        {"\\xe9", "\xC3\xA9"},       // a Windows-1252 code
        {"\\u20AC", "\xE2\x82\xAC"}, // the euro sign has a code
        {"\\u221E", "?"},            // infinity has none
        {"a\\tb\\nc\\\\d", "a\tb\nc\\d"},
        {"\\x4", "\\x4"}, // too few digits: kept as written
        {"\\12", "\\12"},
        {"\\u12", "\\u12"},
        {"end\\", "end\\"},
        {"\\q\\,", "q,"},
        {"\\\\x41\\\\", "\\x41\\"}, // an escaped backslash, then plain text that looks like a code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UnescapeDefaults(c.in), c.out);
    }
}

TEST(Escapes, EscapeRoundTripsAReferenceText) {
    std::string text = "Ann\xC3\xA9x V; \"typical\" <values>\tx\\y, 'z'\r\nline2\x01";
    std::string escaped = EscapeDefaults(text);
    EXPECT_EQ(escaped, "Ann\xC3\xA9x V\\x3B \\x22typical\\x22 \\x3Cvalues\\x3E\\tx\\\\y, "
                       "\\x27z\\x27\r\nline2\\x01");
    EXPECT_EQ(UnescapeDefaults(escaped), text);
}

TEST(Escapes, IdentifierRule) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Crop yield ", "CropYield"},
        {"N2O rate <= 5", "N2ORateLt25"},
        {"a>b", "aGtb"},
        {"x >= y", "xGteY"},
        {"1st.value", "_1st_value"},
        {"R&D", "RAndD"},
        {"_under score", "_underScore"},
        {"CropProduction1", "CropProduction1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MakeIdentifier(c.in), c.out);
    }
}

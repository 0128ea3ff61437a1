#include "model/properties/PropertyEscape.h"
#include "model/properties/TVYRBoolean.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRString.h"
#include "model/properties/TVYRfloatWithUnit.h"

#include "util/Error.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;

namespace {

const NumberFormat kDot;
const NumberFormat kComma{','};

// Writes one property into a fresh owner element.
struct Written {
    pugi::xml_document doc;
    pugi::xml_node element;
    explicit Written(const TVYRProperty& p) {
        element = doc.append_child("Module");
        p.WriteXml(element);
    }
    bool HasAttribute(const char* name) const { return !element.attribute(name).empty(); }
    std::string Attribute(const char* name) const { return element.attribute(name).value(); }
};

std::unique_ptr<TVYRfloatWithUnit> CropYield() {
    return std::make_unique<TVYRfloatWithUnit>(nullptr, "Crop yield", "CropYield", 3, "",
                                               "0.1:", &TVYRUnit::Create<TVYRUnitMassPerArea>);
}

TEST(FileForm, EscapingRoundTripsAndKeepsPunctuation) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"a\"b<c>\\d", "a\\x22b\\x3Cc\\x3E\\\\d"},
        {"it's, a; b", "it's, a; b"},
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {"\x01\x1F\x7F", "\\x01\\x1F\\x7F"},
        {"caf\xC3\xA9 \xC2\xA2", "caf\xC3\xA9 \xC2\xA2"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(c.escaped, EscapeValueText(c.text));
        EXPECT_EQ(c.text, UnescapeValueText(c.escaped));
    }
}

TEST(FileForm, UnescapingToleratesEveryMalformedEscape) {
    struct Case {
        const char* escaped;
        const char* text;
    };
    const Case cases[] = {
        {"\\x4", "\\x4"},      {"\\xZZ", "\\xZZ"},
        {"\\u12", "\\u12"},    {"\\u20AC", "\xE2\x82\xAC"}, // the euro sign exists in the code page
        {"\\u4E2D", "?"},      {"\\uD800", "?"},
        {"\\101", "A"},        {"\\12", "\\12"},
        {"\\q", "q"},          {"end\\", "end\\"},
        {"\\xA2", "\xC2\xA2"}, {"\\\\x41", "\\x41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(c.text, UnescapeValueText(c.escaped));
    }
}

TEST(FileForm, ShortTextsAreAttributesAndLongOnesChildrenOfProp) {
    TVYRString p(nullptr, "Notes", "Notes");
    p.SetValueAsString(std::string(50, 'x'), kDot);
    Written fifty(p);
    EXPECT_EQ(std::string(50, 'x'), fifty.Attribute("Notes"));
    EXPECT_FALSE(fifty.element.child("prop"));

    p.SetValueAsString(std::string(60, 'y'), kDot);
    Written sixty(p);
    EXPECT_FALSE(sixty.HasAttribute("Notes"));
    EXPECT_EQ(std::string(60, 'y'),
              std::string(sixty.element.child("prop").child("Notes").text().get()));

    // Characters, not bytes, are counted.
    std::string accented;
    for (int i = 0; i < 50; ++i)
        accented += "\xC3\xA9";
    p.SetValueAsString(accented, kDot);
    EXPECT_EQ(accented, Written(p).Attribute("Notes"));
}

TEST(FileForm, StringReadsBackWhatItWrote) {
    TVYRString p(nullptr, "Notes", "Notes", "fallback");
    const std::string value = "a\"b<c>\\d";
    p.SetValueAsString(value, kDot);
    Written w(p);
    EXPECT_EQ("a\\x22b\\x3Cc\\x3E\\\\d", w.Attribute("Notes"));
    TVYRString q(nullptr, "Notes", "Notes", "fallback");
    q.ReadXmlValue(w.Attribute("Notes"));
    EXPECT_FALSE(q.IsDefault());
    EXPECT_EQ(value, q.Text());

    // An actual empty text is written as an empty attribute and reads back as default.
    p.SetValueAsString("", kDot);
    Written empty(p);
    ASSERT_TRUE(empty.HasAttribute("Notes"));
    EXPECT_EQ("", empty.Attribute("Notes"));
    q.ReadXmlValue(empty.Attribute("Notes"));
    EXPECT_TRUE(q.IsDefault());
    EXPECT_EQ("fallback", q.Text());

    // Default values are not written.
    EXPECT_FALSE(Written(q).HasAttribute("Notes"));
}

TEST(FileForm, FloatsUseDotsWhateverTheUserFormat) {
    TVYRfloat p(nullptr, "C", "Amount", 3);
    struct Case {
        const char* screen;
        const char* file;
    };
    const Case cases[] = {{"1234567,25", "1234567.25"}, {"0,0000001", "1E-7"}, {"0,35", "0.35"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        p.SetValueAsString(c.screen, kComma);
        EXPECT_EQ(c.file, Written(p).Attribute("Amount"));
        TVYRfloat q(nullptr, "C", "Amount", 3);
        q.ReadXmlValue(c.file);
        EXPECT_EQ(p.GetValueAsFloat(), q.GetValueAsFloat());
    }
}

TEST(FileForm, FloatWithUnitWritesItsDisplayUnitEvenWhileDefault) {
    auto p = CropYield();
    // Storage kg/ha, display Tonnes/ha: the default is written as the unit alone.
    EXPECT_EQ("|Tonnes/ha", Written(*p).Attribute("CropYield"));
    auto q = CropYield();
    q->Unit().SetDisplayUnit(0);
    q->ReadXmlValue("|Tonnes/ha");
    EXPECT_TRUE(q->IsDefault());
    EXPECT_EQ(1, q->Unit().DisplayUnit());

    p->SetValueAsFloat(2500);
    EXPECT_EQ("2500|Tonnes/ha", Written(*p).Attribute("CropYield"));
    auto r = CropYield();
    r->Unit().SetDisplayUnit(0);
    r->ReadXmlValue("2500|Tonnes/ha");
    EXPECT_FALSE(r->IsDefault());
    EXPECT_EQ("2.5 Tonnes/ha", r->GetDisplayText(true, kDot));

    // With the display unit equal to the storage unit a default writes nothing.
    auto s = CropYield();
    s->Unit().SetDisplayUnit(0);
    EXPECT_FALSE(Written(*s).HasAttribute("CropYield"));
}

TEST(FileForm, CalculatedValuesCarryTheMarker) {
    TVYRfloat p(nullptr, "C", "Share", 3);
    p.SetOnCalcDefault([](const TVYRProperty&) { return Variant(0.25L); });
    p.ApplyCalculatedDefault();
    EXPECT_FALSE(p.IsDefault());
    EXPECT_TRUE(p.IsCalcDefault());
    EXPECT_EQ("\xC2\xA2"
              "0.25",
              Written(p).Attribute("Share"));

    TVYRfloat q(nullptr, "C", "Share", 3);
    q.ReadXmlValue("\xC2\xA2"
                   "0.25");
    EXPECT_TRUE(q.IsCalcDefault());
    EXPECT_FALSE(q.IsDefault());
    EXPECT_EQ(0.25L, q.GetValueAsFloat());
    q.ReadXmlValue("0.5");
    EXPECT_FALSE(q.IsCalcDefault());
}

TEST(FileForm, UnreadableNumbersAreRefusedAndBooleansFallBack) {
    TVYRInteger i(nullptr, "C", "I", 7);
    TVYRBoolean t(nullptr, "C", "T", true);
    TVYRBoolean f(nullptr, "C", "F", false);
    TVYRfloat x(nullptr, "C", "X", 3);
    x.SetDefaultValueAsVariant(1.5L);
    auto u = CropYield();
    u->SetDefaultValueAsVariant(4.0L);
    // A number that is none is never taken as the default: the reader says so.
    for (const char* text : {"abc", "1,5", "\xC2\xA2", "\\x41", "1e99999", "--1", " ", "NaN"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(i.ReadXmlValue(text), ParseError);
        EXPECT_THROW(x.ReadXmlValue(text), ParseError);
        // (A blank or a sign the unit reader takes for a unit name leaves no number: default.)
        if (std::string(text) != " " && std::string(text) != "\xC2\xA2") {
            EXPECT_THROW(u->ReadXmlValue(text), ParseError);
        }
        t.ReadXmlValue(text);
        f.ReadXmlValue(text);
        EXPECT_EQ(1, t.GetValueAsInteger());
        EXPECT_EQ(0, f.GetValueAsInteger());
    }
    // A unit alone is a default value in another display unit.
    u->ReadXmlValue("|");
    EXPECT_EQ(4.0L, u->GetValueAsFloat());
    i.ReadXmlValue("12");
    t.ReadXmlValue("0");
    f.ReadXmlValue("1");
    EXPECT_EQ(12, i.GetValueAsInteger());
    EXPECT_FALSE(t.Value());
    EXPECT_TRUE(f.Value());
}

} // namespace

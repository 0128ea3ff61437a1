#include "util/Error.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

using namespace quillon;

TEST(Xml, ReadsBytesInTheEncodingTheyDeclare) {
    struct Case {
        std::string bytes;
    } cases[] = {
        {"<?xml version=\"1.0\"?><a t=\"C\xF4te\"/>"},                             // 8-bit
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a t=\"C\xC3\xB4te\"/>"},      // declared UTF-8
        {"\xEF\xBB\xBF<a t=\"C\xC3\xB4te\"/>"},                                    // UTF-8 mark
        {std::string("\xFF\xFE<\0a\0 \0t\0=\0\"\0C\0\xF4\0t\0e\0\"\0/\0>\0", 28)}, // UTF-16
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        ParseXmlBytes(c.bytes, doc);
        EXPECT_STREQ(doc.child("a").attribute("t").value(), "C\xC3\xB4te");
    }
}

TEST(Xml, WritesWindows1252WithDeclarationAndKeepsAttributeOrder) {
    pugi::xml_document doc;
    auto root = doc.append_child("VYR");
    root.append_attribute("z") = "1";
    root.append_attribute("a") = "C\xC3\xB4te";
    std::string bytes = XmlToBytes(doc);
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                     "<VYR z=\"1\" a=\"C\xF4te\" />\r\n");
    pugi::xml_document back;
    ParseXmlBytes(bytes, back);
    EXPECT_STREQ(back.child("VYR").attribute("a").value(), "C\xC3\xB4te");
}

TEST(Xml, ParseErrorsCarryMessageAndOffset) {
    pugi::xml_document doc;
    try {
        ParseXmlBytes("<a><b></a>", doc);
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_GT(e.offset(), 0);
        EXPECT_NE(std::string(e.what()).find("XML parse error"), std::string::npos);
    }
}

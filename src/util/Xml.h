#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace quillon {

// The character encoding an XML file is written in.
enum class XmlEncoding { Windows1252, Utf8, Utf16LE };

// How an XML document is written.
struct XmlWriteOptions {
    XmlEncoding encoding = XmlEncoding::Windows1252;
    bool crlf = true;   // line breaks as CR LF
    bool indent = true; // one element a line, indented by two blanks
    bool byteOrderMark = false;
};

// Decodes the bytes of an XML file to UTF-8: a byte-order mark or the encoding of the declaration
// decides (UTF-8, UTF-16), anything else is read as Windows-1252.
std::string DecodeXmlBytes(std::string_view bytes);

// Parses XML bytes into doc (see DecodeXmlBytes); throws ParseError with the parser's message and
// byte offset.
void ParseXmlBytes(std::string_view bytes, pugi::xml_document& doc);

// Parses text that is already UTF-8; throws ParseError.
void ParseXmlText(std::string_view utf8, pugi::xml_document& doc);

// Reads and parses an XML file; throws FileError or ParseError.
void LoadXmlFile(const std::string& path, pugi::xml_document& doc);

// Serialises a document with its declaration in the chosen encoding and returns the bytes.
std::string XmlToBytes(const pugi::xml_document& doc, const XmlWriteOptions& options = {});

// Serialises a document as UTF-8 text without declaration.
std::string XmlToText(const pugi::xml_node& node, bool indent = true);

// Writes a document to a file (atomically) in the chosen encoding; throws FileError.
void SaveXmlFile(const pugi::xml_document& doc, const std::string& path,
                 const XmlWriteOptions& options = {});

// The first child element whose name equals name without regard to letter case.
pugi::xml_node ChildNoCase(const pugi::xml_node& parent, std::string_view name);

// The attribute whose name equals name without regard to letter case.
pugi::xml_attribute AttrNoCase(const pugi::xml_node& node, std::string_view name);

// The value of an attribute found without regard to letter case, or the fallback.
std::string AttrText(const pugi::xml_node& node, std::string_view name,
                     std::string_view fallback = {});

// The value of an attribute found without regard to letter case, or the fallback, where the
// document holds it: valid while the document lives and the attribute is not changed.
std::string_view AttrView(const pugi::xml_node& node, std::string_view name,
                          std::string_view fallback = {});

// An integer attribute (found without regard to case); the fallback when absent, not an integer or
// outside the 32-bit range.
int AttrInt(const pugi::xml_node& node, std::string_view name, int fallback);

// A boolean attribute: any integer (non-zero is true) or "true"/"false" in any case; else the
// fallback.
bool AttrBool(const pugi::xml_node& node, std::string_view name, bool fallback);

// The text content of an element (its first text or CDATA child).
std::string NodeText(const pugi::xml_node& node);

} // namespace quillon

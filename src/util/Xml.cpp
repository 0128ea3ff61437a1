#include "util/Xml.h"

#include "util/Error.h"
#include "util/Files.h"
#include "util/Text.h"

#include <cstdint>
#include <sstream>

namespace quillon {
namespace {

// The encoding named by the declaration at the start of an 8-bit text, lower case, or "".
std::string DeclaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, 5) != "<?xml")
        return {};
    auto end = bytes.find("?>");
    if (end == std::string_view::npos)
        return {};
    std::string decl = LowerCase(bytes.substr(0, end));
    auto pos = decl.find("encoding");
    if (pos == std::string::npos)
        return {};
    pos = decl.find_first_of("\"'", pos);
    if (pos == std::string::npos)
        return {};
    auto close = decl.find(decl[pos], pos + 1);
    if (close == std::string::npos)
        return {};
    return decl.substr(pos + 1, close - pos - 1);
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

// The deepest nesting of elements a document may have: the files read here need fewer than 10
// levels, and code that walks a document recursively must not run out of stack.
constexpr int kMaxXmlDepth = 256;

void CheckXmlDepth(const pugi::xml_document& doc) {
    int depth = 0;
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (pugi::xml_node child = node.first_child()) {
            if (++depth > kMaxXmlDepth)
                throw ParseError("XML parse error: elements nested deeper than " +
                                     std::to_string(kMaxXmlDepth) + " levels",
                                 -1);
            node = child;
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == doc)
                return;
        }
        if (node)
            node = node.next_sibling();
    }
}

// Throws ParseError, with the offset, when the parse failed or the document nests too deeply.
void CheckParsed(const pugi::xml_parse_result& res, const pugi::xml_document& doc) {
    if (!res)
        throw ParseError(std::string("XML parse error: ") + res.description() + " at offset " +
                             std::to_string(res.offset),
                         res.offset);
    CheckXmlDepth(doc);
}

} // namespace

std::string DecodeXmlBytes(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return Utf16ToUtf8(bytes.substr(2), false);
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return Utf16ToUtf8(bytes.substr(2), true);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("<\0?\0", 4))
        return Utf16ToUtf8(bytes, false);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\0<\0?", 4))
        return Utf16ToUtf8(bytes, true);
    std::string enc = DeclaredEncoding(bytes);
    if (enc == "utf-8" || enc == "utf8")
        return std::string(bytes);
    return Cp1252ToUtf8(bytes);
}

void ParseXmlText(std::string_view utf8, pugi::xml_document& doc) {
    // A file that says it is UTF-8 but is not would carry broken text into every output.
    if (std::size_t bad = FirstInvalidUtf8(utf8); bad != std::string_view::npos)
        throw ParseError("the file is not valid UTF-8 (byte " + std::to_string(bad) + ")",
                         static_cast<std::ptrdiff_t>(bad));
    pugi::xml_parse_result res =
        doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    CheckParsed(res, doc);
}

void ParseXmlBytes(std::string_view bytes, pugi::xml_document& doc) {
    // Large 8-bit files are decoded straight into a buffer the document owns and parsed in
    // place, so the text is not copied again.
    bool eightBit = !(bytes.size() >= 2 &&
                      (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" ||
                       bytes.substr(0, 2) == "\xEF\xBB" || bytes[0] == '\0' || bytes[1] == '\0'));
    if (!eightBit) {
        ParseXmlText(DecodeXmlBytes(bytes), doc);
        return;
    }
    std::string enc = DeclaredEncoding(bytes);
    if (enc == "utf-8" || enc == "utf8") {
        ParseXmlText(bytes, doc);
        return;
    }
    std::size_t size = Cp1252ToUtf8Size(bytes);
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(size ? size : 1));
    if (!buffer)
        throw ParseError("XML parse error: Out of memory", 0);
    Cp1252ToUtf8Into(bytes, buffer);
    pugi::xml_parse_result res =
        doc.load_buffer_inplace_own(buffer, size, pugi::parse_default, pugi::encoding_utf8);
    CheckParsed(res, doc);
}

void LoadXmlFile(const std::string& path, pugi::xml_document& doc) {
    std::string bytes = ReadFileBytes(path);
    try {
        ParseXmlBytes(bytes, doc);
    } catch (const ParseError& e) {
        throw ParseError(std::string(e.what()) + " in \"" + path + "\"", e.offset());
    }
}

std::string XmlToText(const pugi::xml_node& node, bool indent) {
    StringWriter w;
    unsigned flags = pugi::format_no_declaration;
    flags |= indent ? pugi::format_indent : pugi::format_raw;
    node.print(w, "  ", flags, pugi::encoding_utf8);
    return w.out;
}

std::string XmlToBytes(const pugi::xml_document& doc, const XmlWriteOptions& options) {
    std::string text = XmlToText(doc, options.indent);
    const char* name = options.encoding == XmlEncoding::Windows1252 ? "windows-1252"
                       : options.encoding == XmlEncoding::Utf8      ? "utf-8"
                                                                    : "utf-16";
    std::string eol = options.crlf ? "\r\n" : "\n";
    std::string full = std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?>" + eol;
    if (options.crlf) {
        // pugixml writes LF; line breaks inside texts were read as LF too.
        std::string converted;
        converted.reserve(text.size() + text.size() / 16);
        for (char c : text) {
            if (c == '\n')
                converted += "\r\n";
            else if (c != '\r')
                converted += c;
        }
        full += converted;
    } else {
        full += text;
    }
    switch (options.encoding) {
    case XmlEncoding::Windows1252:
        // What the code page lacks is written as character references, never as "?".
        return Utf8ToCp1252WithReferences(full);
    case XmlEncoding::Utf8:
        return options.byteOrderMark ? "\xEF\xBB\xBF" + full : full;
    case XmlEncoding::Utf16LE:
        return std::string("\xFF\xFE", 2) + Utf8ToUtf16LE(full);
    }
    return full;
}

void SaveXmlFile(const pugi::xml_document& doc, const std::string& path,
                 const XmlWriteOptions& options) {
    WriteFileAtomic(path, XmlToBytes(doc, options));
}

pugi::xml_node ChildNoCase(const pugi::xml_node& parent, std::string_view name) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && SameText(c.name(), name))
            return c;
    return {};
}

pugi::xml_attribute AttrNoCase(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (SameText(a.name(), name))
            return a;
    return {};
}

std::string_view AttrView(const pugi::xml_node& node, std::string_view name,
                          std::string_view fallback) {
    pugi::xml_attribute a = node.attribute(std::string(name).c_str());
    if (!a)
        a = AttrNoCase(node, name);
    return a ? std::string_view(a.value()) : fallback;
}

std::string AttrText(const pugi::xml_node& node, std::string_view name, std::string_view fallback) {
    return std::string(AttrView(node, name, fallback));
}

int AttrInt(const pugi::xml_node& node, std::string_view name, int fallback) {
    long long number = 0;
    if (!TryParseInt(AttrText(node, name), number) || number < INT32_MIN || number > INT32_MAX)
        return fallback;
    return static_cast<int>(number);
}

bool AttrBool(const pugi::xml_node& node, std::string_view name, bool fallback) {
    std::string text = AttrText(node, name);
    long long number = 0;
    if (TryParseInt(text, number))
        return number != 0;
    if (SameText(text, "true"))
        return true;
    if (SameText(text, "false"))
        return false;
    return fallback;
}

std::string NodeText(const pugi::xml_node& node) {
    return node.text().get();
}

} // namespace quillon

#include "model/properties/PropertyEscape.h"

#include "util/Text.h"

namespace quillon {
std::string EscapeValueText(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case 8:
            out += "\\b";
            continue;
        case 9:
            out += "\\t";
            continue;
        case 10:
            out += "\\n";
            continue;
        case 12:
            out += "\\f";
            continue;
        case 13:
            out += "\\r";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        default:
            break;
        }
        if (c < 32 || c == '"' || c == 127 || c == '<' || c == '>') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string_view UnescapeValueText(std::string_view text, std::string& spare) {
    // Most stored values (numbers, GUIDs, names) hold no escape at all.
    if (text.find('\\') == std::string_view::npos)
        return text;
    spare = UnescapeValueText(text);
    return spare;
}

std::string UnescapeValueText(std::string_view text) {
    if (text.find('\\') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            ++i;
            continue;
        }
        char e = text[i + 1];
        switch (e) {
        case 'b':
            out += '\b';
            i += 2;
            continue;
        case 'f':
            out += '\f';
            i += 2;
            continue;
        case 'n':
            out += '\n';
            i += 2;
            continue;
        case 'r':
            out += '\r';
            i += 2;
            continue;
        case 't':
            out += '\t';
            i += 2;
            continue;
        case '\\':
            out += '\\';
            i += 2;
            continue;
        case 'x': {
            long v = ReadHexDigits(text, i + 2, 2);
            if (v < 0)
                break;
            AppendCp1252Byte(out, static_cast<unsigned char>(v & 0xFF));
            i += 4;
            continue;
        }
        case 'u': {
            long v = ReadHexDigits(text, i + 2, 4);
            if (v < 0)
                break;
            std::string utf8;
            // A lone surrogate has no character of its own.
            AppendUtf8(utf8, (v >= 0xD800 && v <= 0xDFFF) ? U'?' : static_cast<char32_t>(v));
            out += Cp1252ToUtf8(Utf8ToCp1252(utf8));
            i += 6;
            continue;
        }
        default:
            if (e >= '0' && e <= '7') {
                if (i + 3 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '7' &&
                    text[i + 3] >= '0' && text[i + 3] <= '7') {
                    unsigned v = static_cast<unsigned>((e - '0') * 64 + (text[i + 2] - '0') * 8 +
                                                       (text[i + 3] - '0'));
                    AppendCp1252Byte(out, static_cast<unsigned char>(v & 0xFF));
                    i += 4;
                    continue;
                }
                break;
            }
            // Before any other character the backslash is dropped.
            out += e;
            i += 2;
            continue;
        }
        // A malformed \x, \u or octal escape: the backslash stays and the rest reads as text.
        out += '\\';
        ++i;
    }
    return out;
}

} // namespace quillon

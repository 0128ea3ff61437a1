#include "defaults/Escapes.h"

#include "util/Text.h"

namespace quillon {
namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string UnescapeDefaults(std::string_view s) {
    if (s.find('\\') == std::string_view::npos)
        return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        // The text up to the next backslash stands as it is.
        std::size_t slash = s.find('\\', i);
        out.append(s.substr(i, slash - i));
        if (slash == std::string_view::npos)
            break;
        i = slash;
        if (i + 1 >= s.size()) { // a final backslash stays
            out.push_back('\\');
            break;
        }
        char e = s[i + 1];
        int value = 0;
        if (e >= '0' && e <= '7') {
            bool ok = i + 4 <= s.size();
            for (int k = 1; ok && k <= 3; ++k) {
                char d = s[i + k];
                ok = d >= '0' && d <= '7';
                value = value * 8 + (d - '0');
            }
            if (ok) {
                AppendCp1252Byte(out, static_cast<unsigned char>(value & 0xFF));
                i += 4;
            } else {
                out.push_back('\\');
                ++i;
            }
            continue;
        }
        switch (e) {
        case 'x':
            value = static_cast<int>(ReadHexDigits(s, i + 2, 2));
            if (value >= 0) {
                AppendCp1252Byte(out, static_cast<unsigned char>(value));
                i += 4;
            } else {
                out.push_back('\\');
                ++i;
            }
            continue;
        case 'u':
        case 'U':
            value = static_cast<int>(ReadHexDigits(s, i + 2, 4));
            if (value >= 0) {
                std::string utf8;
                AppendUtf8(utf8, static_cast<char32_t>(value));
                // Through the 8-bit code page: characters it lacks become "?".
                out += Cp1252ToUtf8(Utf8ToCp1252(utf8));
                i += 6;
            } else {
                out.push_back('\\');
                ++i;
            }
            continue;
        case 'b':
            out.push_back('\b');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'f':
            out.push_back('\f');
            break;
        case 'r':
            out.push_back('\r');
            break;
        default:
            out.push_back(e);
            break; // "\\" and any other: the character kept
        }
        i += 2;
    }
    return out;
}

std::string EscapeDefaults(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\':
            out += "\\\\";
            continue;
        case '\b':
            out += "\\b";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\f':
            out += "\\f";
            continue;
        case '\r':
        case '\n':
        case ',':
            out.push_back(ch);
            continue;
        default:
            break;
        }
        if (c < 32 || c == '"' || c == '\'' || c == ';' || c == 127 || c == '<' || c == '>') {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

std::string MakeIdentifier(std::string_view name) {
    std::string s = Trim(name);
    s = ReplaceAll(s, "<=", "Lt2");
    s = ReplaceAll(s, "<", "Lt");
    s = ReplaceAll(s, ">=", "Gte");
    s = ReplaceAll(s, ">", "Gt");
    s = ReplaceAll(s, ".", "_");
    s = ReplaceAll(s, "&", "And");
    std::string out;
    std::size_t i = 0;
    if (!s.empty() && (IsLetter(s[0]) || s[0] == '_')) {
        out.push_back(s[0]);
        i = 1;
    } else {
        out.push_back('_');
    }
    bool dropped = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (IsLetter(c) || IsDigit(c) || c == '_') {
            if (dropped && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            out.push_back(c);
            dropped = false;
        } else {
            dropped = true;
        }
    }
    return out;
}

} // namespace quillon

#include "util/Text.h"

#include "util/ByteWords.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace quillon {
namespace {

using words::kEveryByte;
using words::kHighBits;

// The first byte at or after p with its high bit set, or end. Texts are mostly ASCII, so whole
// words are tested at a time.
const char* SkipAscii(const char* p, const char* end) {
    while (end - p >= 16 && words::HighBytes(words::Load(p) | words::Load(p + 8)) == 0)
        p += 16;
    for (; end - p >= 8; p += 8)
        if (std::uint64_t high = words::HighBytes(words::Load(p)))
            return p + words::FirstMarked(high);
    while (p < end && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    return p;
}

// Code points of the Windows-1252 bytes 0x80-0x9F; 0 marks the five undefined bytes.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t DecodeByte(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
        return kHigh[b - 0x80];
    return b;
}

int EncodeCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return 0x80 + i;
    if (cp == 0x81 || cp == 0x8D || cp == 0x8F || cp == 0x90 || cp == 0x9D)
        return static_cast<int>(cp);
    return -1;
}

// Reads one UTF-8 sequence at pos; returns false (and leaves pos) when malformed.
bool NextUtf8(std::string_view s, std::size_t& pos, char32_t& cp) {
    auto c = static_cast<unsigned char>(s[pos]);
    int len = 0;
    if (c < 0x80) {
        cp = c;
        ++pos;
        return true;
    }
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return false;
    }
    if (pos + len > s.size())
        return false;
    for (int i = 1; i < len; ++i) {
        auto d = static_cast<unsigned char>(s[pos + i]);
        if ((d & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no characters.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return false;
    pos += len;
    return true;
}

// Reads one character for case folding: UTF-8 when well formed, else the byte as Windows-1252.
char32_t NextChar(std::string_view s, std::size_t& pos) {
    char32_t cp;
    if (NextUtf8(s, pos, cp))
        return cp;
    return DecodeByte(static_cast<unsigned char>(s[pos++]));
}

unsigned char AsciiUpper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

char32_t FoldUpper(char32_t c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    switch (c) {
    case 0xFF:
        return 0x178;
    case 0x161:
        return 0x160;
    case 0x153:
        return 0x152;
    case 0x17E:
        return 0x17D;
    default:
        return c;
    }
}

char32_t FoldLower(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x178:
        return 0xFF;
    case 0x160:
        return 0x161;
    case 0x152:
        return 0x153;
    case 0x17D:
        return 0x17E;
    default:
        return c;
    }
}

template <typename Fold> std::string MapCase(std::string_view text, Fold fold) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        char32_t cp;
        if (NextUtf8(text, pos, cp)) {
            char32_t f = fold(cp);
            if (f == cp)
                out.append(text.substr(start, pos - start));
            else
                AppendUtf8(out, f);
        } else {
            out.push_back(text[pos++]);
        }
    }
    return out;
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-8 forms of the bytes 0x80-0xFF.
static const std::array<std::string, 128>& HighTable() {
    static const auto table = [] {
        std::array<std::string, 128> t;
        for (int b = 0x80; b < 0x100; ++b)
            AppendUtf8(t[static_cast<std::size_t>(b - 0x80)],
                       DecodeByte(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

std::size_t Cp1252ToUtf8Size(std::string_view bytes) {
    const auto& table = HighTable();
    std::size_t size = bytes.size();
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while ((p = SkipAscii(p, end)) < end) {
        size += table[static_cast<unsigned char>(*p) - 0x80].size() - 1;
        ++p;
    }
    return size;
}

void Cp1252ToUtf8Into(std::string_view bytes, char* out) {
    const auto& table = HighTable();
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        // Copy the run of ASCII bytes in one go.
        const char* run = p;
        p = SkipAscii(p, end);
        std::memcpy(out, run, static_cast<std::size_t>(p - run));
        out += p - run;
        if (p < end) {
            const std::string& utf8 = table[static_cast<unsigned char>(*p) - 0x80];
            std::memcpy(out, utf8.data(), utf8.size());
            out += utf8.size();
            ++p;
        }
    }
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out(Cp1252ToUtf8Size(bytes), '\0');
    Cp1252ToUtf8Into(bytes, out.data());
    return out;
}

namespace {

// UTF-8 to Windows-1252: a character the code page lacks becomes "?" or, with references, a
// decimal character reference; a malformed byte is kept as it is.
std::string ToCp1252(std::string_view text, bool references) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++pos;
            continue;
        }
        char32_t cp;
        if (NextUtf8(text, pos, cp)) {
            int code = EncodeCodePoint(cp);
            if (code >= 0)
                out.push_back(static_cast<char>(code));
            else if (references)
                out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
            else
                out.push_back('?');
        } else {
            out.push_back(static_cast<char>(b));
            ++pos;
        }
    }
    return out;
}

} // namespace

std::string Utf8ToCp1252(std::string_view text) {
    return ToCp1252(text, false);
}

std::size_t FirstInvalidUtf8(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::size_t pos = 0;
    char32_t cp;
    // Every ASCII byte is a character of its own: only the others need reading.
    while ((pos = static_cast<std::size_t>(SkipAscii(begin + pos, end) - begin)) < text.size())
        if (!NextUtf8(text, pos, cp))
            return pos;
    return std::string_view::npos;
}

std::string Utf8ToCp1252WithReferences(std::string_view text) {
    return ToCp1252(text, true);
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](std::size_t i) -> char32_t {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            char32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000)
            u = 0xFFFD;
        AppendUtf8(out, u);
    }
    return out;
}

std::string Utf8ToUtf16LE(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = NextChar(text, pos);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

long ReadHexDigits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size())
        return -1;
    long value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        int d = HexDigitValue(text[pos + i]);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

void AppendCp1252Byte(std::string& out, unsigned char byte) {
    if (byte < 0x80)
        out.push_back(static_cast<char>(byte));
    else
        out += HighTable()[byte - 0x80];
}

std::string UpperCase(std::string_view text) {
    return MapCase(text, FoldUpper);
}

std::string LowerCase(std::string_view text) {
    return MapCase(text, FoldLower);
}

int CompareText(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[j]);
        if (ca < 0x80 && cb < 0x80) {
            char32_t fa = FoldUpper(ca), fb = FoldUpper(cb);
            if (fa != fb)
                return fa < fb ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        char32_t fa = FoldUpper(NextChar(a, i));
        char32_t fb = FoldUpper(NextChar(b, j));
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

namespace {

// The eight ASCII bytes of w with a..z made upper case (no byte may have its high bit set): a
// byte's high bit comes up when it is at least 'a' and stays down when it is above 'z', without
// carries between bytes since every byte is below 0x80.
std::uint64_t AsciiUpperBytes(std::uint64_t w) {
    std::uint64_t atLeastA = w + (0x80 - 'a') * kEveryByte;
    std::uint64_t aboveZ = w + (0x80 - 'z' - 1) * kEveryByte;
    std::uint64_t lower = atLeastA & ~aboveZ & kHighBits;
    return w - (lower >> 2);
}

} // namespace

bool IsAscii(std::string_view text) {
    return SkipAscii(text.data(), text.data() + text.size()) == text.data() + text.size();
}

bool SameText(std::string_view a, std::string_view b) {
    // Most texts compared are ASCII identifiers and GUIDs: settle those without decoding, and
    // stop at the first ASCII letter that differs (the characters before it lined up byte for
    // byte, so CompareText would stop there too). Eight ASCII bytes at a time while there are,
    // the last ones from the word that ends with them; bytes that are not all ASCII go to the
    // byte loop, which reads them in order.
    auto differ = [](std::uint64_t wa, std::uint64_t wb) {
        return wa != wb && AsciiUpperBytes(wa) != AsciiUpperBytes(wb);
    };
    std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t wa = words::Load(a.data() + i);
        std::uint64_t wb = words::Load(b.data() + i);
        if (words::HighBytes(wa | wb) != 0)
            break;
        if (differ(wa, wb))
            return false;
    }
    if (i < n && i + 8 > n && n >= 8) {
        // The bytes before i are ASCII and the same already: only the others can differ.
        std::uint64_t wa = words::Load(a.data() + n - 8);
        std::uint64_t wb = words::Load(b.data() + n - 8);
        if (words::HighBytes(wa | wb) == 0) {
            if (differ(wa, wb))
                return false;
            i = n;
        }
    }
    for (; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80)
            return CompareText(a, b) == 0;
        if (ca != cb && AsciiUpper(ca) != AsciiUpper(cb))
            return false;
    }
    // All characters so far were single bytes on both sides: one text ends before the other.
    return a.size() == b.size();
}

std::string CaseKey(std::string_view text) {
    std::string key(text);
    std::size_t pos = 0;
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) {
        key[pos] = static_cast<char>(AsciiUpper(static_cast<unsigned char>(text[pos])));
        ++pos;
    }
    if (pos == text.size())
        return key;
    key.resize(pos);
    while (pos < text.size()) {
        auto c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            key.push_back(static_cast<char>(AsciiUpper(c)));
            ++pos;
            continue;
        }
        // The characters CompareText compares, folded and written back as UTF-8.
        AppendUtf8(key, FoldUpper(NextChar(text, pos)));
    }
    return key;
}

namespace {

// A hash of the bytes of text, eight at a time, with a..z made upper case when fold is set.
// False when fold is set and a byte is not ASCII, which the fold does not handle.
bool HashWords(std::string_view text, bool fold, std::uint64_t& hash) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    auto mix = [&h, fold](std::uint64_t w) {
        if (fold) {
            if (words::HighBytes(w) != 0)
                return false;
            w = AsciiUpperBytes(w);
        }
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        return true;
    };
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8)
        if (!mix(words::Load(p)))
            return false;
    if (n > 0) {
        // The last bytes padded with zeros, which the length mixed in first tells from text;
        // taken from the word that ends with them when the text has one.
        std::uint64_t w = 0;
        if (text.size() >= 8)
            w = words::Load(p + n - 8) >> (8 * (8 - n));
        else
            for (std::size_t i = 0; i < n; ++i)
                w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        if (!mix(w))
            return false;
    }
    hash = h ^ (h >> 29);
    return true;
}

} // namespace

std::size_t HashOfBytes(std::string_view text) {
    std::uint64_t h = 0;
    HashWords(text, false, h);
    return static_cast<std::size_t>(h);
}

std::size_t CaseHash::operator()(std::string_view text) const {
    // The hash of the bytes of CaseKey(text), without building the key for ASCII texts: for
    // those the key is the text with its letters made upper case.
    std::uint64_t h = 0;
    if (!HashWords(text, true, h))
        HashWords(CaseKey(text), false, h);
    return static_cast<std::size_t>(h);
}

std::size_t FindText(std::string_view haystack, std::string_view needle) {
    if (needle.empty())
        return 0;
    std::string h = UpperCase(haystack);
    std::string n = UpperCase(needle);
    auto pos = h.find(n);
    if (pos == std::string::npos)
        return std::string_view::npos;
    // Folding keeps the byte length of every character handled, so positions agree.
    return pos;
}

std::string_view TrimmedView(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.substr(b, e - b);
}

std::string Trim(std::string_view text) {
    return std::string(TrimmedView(text));
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::size_t FindLineBreak(std::string_view text, std::size_t from) {
    const char* begin = text.data();
    const char* p = begin + std::min(from, text.size());
    const char* end = begin + text.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t w = words::Load(p);
        if (std::uint64_t breaks = words::BytesEqual(w, '\n') | words::BytesEqual(w, '\r'))
            return static_cast<std::size_t>(p - begin) + words::FirstMarked(breaks);
    }
    for (; p < end; ++p)
        if (*p == '\n' || *p == '\r')
            return static_cast<std::size_t>(p - begin);
    return std::string_view::npos;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t brk = std::min(FindLineBreak(text, start), text.size());
        lines.emplace_back(text.substr(start, brk - start));
        start = brk + (text.substr(brk, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    auto pos = from.empty() ? std::string_view::npos : text.find(from);
    if (pos == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (; pos != std::string_view::npos; pos = text.find(from, start)) {
        out.append(text.substr(start, pos - start));
        out.append(to);
        start = pos + from.size();
    }
    out.append(text.substr(start));
    return out;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool TryParseInt(std::string_view text, long long& value) {
    if (text.empty())
        return false;
    std::size_t i = 0;
    bool neg = false;
    if (text[0] == '+' || text[0] == '-') {
        neg = text[0] == '-';
        i = 1;
    }
    // Up to 18 digits stay within range whatever they are: read in one pass.
    if (i < text.size() && text.size() - i <= 18) {
        long long v = 0;
        for (; i < text.size(); ++i) {
            unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
            if (digit > 9)
                return false;
            v = v * 10 + digit;
        }
        value = neg ? -v : v;
        return true;
    }
    // A second sign would be taken by from_chars.
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    long long v = 0;
    auto res = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    value = neg ? -v : v;
    return true;
}

long long ParseIntOr(std::string_view text, long long fallback) {
    long long v;
    return TryParseInt(text, v) ? v : fallback;
}

std::string ToCommaText(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out.push_back(',');
        const std::string& s = items[i];
        bool quote = s.empty() && items.size() == 1;
        for (char c : s)
            if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"')
                quote = true;
        if (!quote) {
            out += s;
            continue;
        }
        out.push_back('"');
        for (char c : s) {
            if (c == '"')
                out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    return out;
}

std::vector<std::string> FromCommaText(std::string_view text) {
    std::vector<std::string> items;
    std::size_t i = 0;
    if (Trim(text).empty())
        return items;
    for (;;) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::string item;
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.push_back(text[i++]);
            }
            while (i < text.size() && text[i] != ',')
                ++i;
        } else {
            auto pos = text.find(',', i);
            if (pos == std::string_view::npos)
                pos = text.size();
            item = Trim(text.substr(i, pos - i));
            i = pos;
        }
        items.push_back(std::move(item));
        if (i >= text.size())
            break;
        ++i; // the comma
    }
    return items;
}

} // namespace quillon

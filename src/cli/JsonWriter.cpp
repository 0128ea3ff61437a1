#include "cli/JsonWriter.h"

#include "util/ByteWords.h"
#include "util/Error.h"
#include "util/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace quillon::cli {
namespace {

// The bytes of the eight that JSON escapes: control characters, quotes and backslashes. Bytes of
// multi-byte characters are none of these.
std::uint64_t ToEscape(std::uint64_t w) {
    return words::BytesBelow(w, 0x20) | words::BytesEqual(w, '"') | words::BytesEqual(w, '\\');
}

// Not zero when any byte of w is to be escaped or is not ASCII; exact only in saying whether
// there is such a byte. Subtracting 0x20 from each byte sets the high bit of those below it, and
// of bytes after them through the borrow, which only follows a byte that is marked anyway.
std::uint64_t NotPlainAscii(std::uint64_t w) {
    std::uint64_t quote = w ^ ('"' * words::kEveryByte);
    std::uint64_t backslash = w ^ ('\\' * words::kEveryByte);
    return ((w - 0x20 * words::kEveryByte) | w | ((quote - words::kEveryByte) & ~quote) |
            ((backslash - words::kEveryByte) & ~backslash)) &
           words::kHighBits;
}

// Whether any of the sixteen bytes at p is to be escaped or is not ASCII, all compared at once:
// as signed bytes, those that are not ASCII are below 0x20 with the control characters.
bool AnyNotPlainAscii16(const char* p) {
    using Bytes = signed char __attribute__((vector_size(16)));
    Bytes v;
    std::memcpy(&v, p, sizeof v);
    Bytes marked = (v < 0x20) | (v == '"') | (v == '\\');
    std::uint64_t halves[2];
    std::memcpy(halves, &marked, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

bool ToEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

} // namespace

const char JsonWriter::kBreak[2 * kBreakCopy] = {
    ',', '\n', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    ' ', ' '};

JsonWriter::JsonWriter(Sink sink) : m_sink(std::move(sink)) {
    m_buffer.resize(kPiece + kPiece / 4);
}

void JsonWriter::Grow(std::size_t n) {
    m_buffer.resize(std::max(2 * m_buffer.size(), m_used + n));
}

void JsonWriter::Put(std::string_view bytes) {
    char* at = Room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    Commit(at + bytes.size());
}

void JsonWriter::Put(char c) {
    char* at = Room(1);
    *at = c;
    Commit(at + 1);
}

void JsonWriter::PutEscaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    {
        // Most texts are ASCII with nothing to escape: copied sixteen bytes at a time while
        // looking at them, and written whole when none is found. At the first byte that is
        // not plain ASCII the copy is dropped and the text written the long way. The room is
        // for the quotes and for a short text copied as a whole word.
        char* at = Room(text.size() + 2 + 8);
        char* out = at + 1;
        const char* p = text.data();
        const char* end = p + text.size();
        std::uint64_t marked = 0;
        for (; end - p >= 16 && marked == 0; p += 16, out += 16) {
            marked = AnyNotPlainAscii16(p);
            std::memcpy(out, p, 16);
        }
        // The last bytes as one or two words: the last eight bytes of the text, looked at and
        // copied again where they overlap what came before, or a text shorter than a word
        // filled up with plain bytes.
        if (marked == 0 && p < end) {
            auto rest = static_cast<std::size_t>(end - p);
            if (text.size() >= 8) {
                if (rest > 8) {
                    marked = NotPlainAscii(words::Load(p));
                    std::memcpy(out, p, 8);
                }
                marked |= NotPlainAscii(words::Load(end - 8));
                std::memcpy(out + rest - 8, end - 8, 8);
            } else {
                std::uint64_t w = 'a' * words::kEveryByte;
                std::memcpy(&w, p, rest);
                marked = NotPlainAscii(w);
                std::memcpy(out, &w, 8);
            }
            out += rest;
        }
        if (marked == 0) {
            *at = '"';
            *out = '"';
            Commit(out + 1);
            return;
        }
    }
    if (std::size_t bad = FirstInvalidUtf8(text); bad != std::string_view::npos)
        throw Error("invalid UTF-8 byte at index " + std::to_string(bad) +
                    " of a text written as JSON");
    Put('"');
    const char* p = text.data();
    const char* end = p + text.size();
    // The bytes from plain on are written as they stand, in one piece up to the next escape.
    const char* plain = p;
    while (p < end) {
        // On to the next byte to escape, eight bytes at a time while there are eight.
        if (end - p >= 8) {
            std::uint64_t marked = ToEscape(words::Load(p));
            if (marked == 0) {
                p += 8;
                continue;
            }
            p += words::FirstMarked(marked);
        } else if (!ToEscape(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        auto c = static_cast<unsigned char>(*p);
        Put(std::string_view(plain, static_cast<std::size_t>(p - plain)));
        switch (c) {
        case '"':
            Put("\\\"");
            break;
        case '\\':
            Put("\\\\");
            break;
        case '\b':
            Put("\\b");
            break;
        case '\f':
            Put("\\f");
            break;
        case '\n':
            Put("\\n");
            break;
        case '\r':
            Put("\\r");
            break;
        case '\t':
            Put("\\t");
            break;
        default:
            char* at = Room(6);
            std::memcpy(at, "\\u00", 4);
            at[4] = kHex[c >> 4];
            at[5] = kHex[c & 0xF];
            Commit(at + 6);
        }
        plain = ++p;
    }
    Put(std::string_view(plain, static_cast<std::size_t>(p - plain)));
    Put('"');
}

void JsonWriter::NewLine(bool comma) {
    if (m_depth <= kQuickDepth) {
        Commit(PutBreak(Room(kBreakCopy), comma));
        return;
    }
    std::size_t indent = 2 * m_depth;
    char* at = Room(2 + indent);
    if (comma)
        *at++ = ',';
    *at++ = '\n';
    std::memset(at, ' ', indent);
    Commit(at + indent);
}

void JsonWriter::NextMember() {
    bool first = m_empty;
    m_empty = false;
    NewLine(!first);
}

JsonWriter& JsonWriter::EscapedKey(const JsonKey& key) {
    NextMember();
    PutEscaped(key.Text());
    Put(": ");
    m_afterKey = true;
    return *this;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    Put('{');
    ++m_depth;
    m_empty = true;
}

void JsonWriter::BeginArray() {
    BeforeValue();
    Put('[');
    ++m_depth;
    m_empty = true;
}

void JsonWriter::End(char bracket) {
    bool empty = m_empty;
    --m_depth;
    // The container ended is a member or element of the one around it, which so is not empty.
    m_empty = false;
    if (!empty)
        NewLine(false);
    Put(bracket);
    AfterValue();
}

void JsonWriter::EndObject() {
    End('}');
}

void JsonWriter::EndArray() {
    End(']');
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    PutEscaped(text);
    AfterValue();
}

void JsonWriter::Float(double value) {
    BeforeValue();
    // Digits are written in place: no number takes more than 32 bytes.
    char* at = Room(32);
    // The digits of the JSON library the rest of the program reads and writes with, so that a
    // number reads the same in every output; found again when the value came lately. Only
    // values that took the library's way are kept, so a value found here is written as before.
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    FloatText& known = m_floatTexts[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kFloatTextBits)];
    if (known.bits == bits && known.length != 0) {
        std::memcpy(at, known.text, sizeof known.text);
        Commit(at + known.length);
    } else if (!std::isfinite(value)) {
        Commit(std::copy_n("null", 4, at));
    } else if (std::abs(value) < 1e15 && value != 0 &&
               static_cast<double>(static_cast<long long>(value)) == value) {
        // The library writes a whole number below 10^15 as its digits and ".0": the shortest
        // digits that read back are the integer's own, and below 10^15 it uses no exponent.
        // Zero is left to it for the sign of negative zero.
        char* end = std::to_chars(at, at + 30, static_cast<long long>(value)).ptr;
        Commit(std::copy_n(".0", 2, end));
    } else {
        char* end = nlohmann::detail::to_chars(known.text, known.text + sizeof known.text, value);
        known.bits = bits;
        known.length = static_cast<unsigned char>(end - known.text);
        std::memcpy(at, known.text, sizeof known.text);
        Commit(at + known.length);
    }
    AfterValue();
}

void JsonWriter::Integer(long long value) {
    BeforeValue();
    char* at = Room(24);
    Commit(std::to_chars(at, at + 24, value).ptr);
    AfterValue();
}

void JsonWriter::Boolean(bool value) {
    BeforeValue();
    Put(value ? std::string_view("true") : std::string_view("false"));
    AfterValue();
}

void JsonWriter::Null() {
    BeforeValue();
    Put("null");
    AfterValue();
}

void JsonWriter::Strings(const std::vector<std::string>& texts) {
    if (texts.empty()) {
        BeforeValue();
        Put("[]");
        AfterValue();
        return;
    }
    BeginArray();
    for (const std::string& text : texts)
        String(text);
    EndArray();
}

void JsonWriter::Finish() {
    Put('\n');
    Flush();
}

void JsonWriter::Flush() {
    if (m_used == 0)
        return;
    m_sink(std::string_view(m_buffer.data(), m_used));
    m_used = 0;
}

} // namespace quillon::cli

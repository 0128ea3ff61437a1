#include "cli/JsonWriter.h"

#include "util/ByteWords.h"
#include "util/Error.h"
#include "util/Text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace quillon::cli {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

// The bytes of the eight that JSON escapes: control characters, quotes and backslashes. Bytes of
// multi-byte characters are none of these.
std::uint64_t ToEscape(std::uint64_t w) {
    return words::BytesBelow(w, 0x20) | words::BytesEqual(w, '"') | words::BytesEqual(w, '\\');
}

bool ToEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (std::size_t bad = FirstInvalidUtf8(text); bad != std::string_view::npos)
        throw Error("invalid UTF-8 byte at index " + std::to_string(bad) +
                    " of a text written as JSON");
    out += '"';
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
        out.append(plain, static_cast<std::size_t>(p - plain));
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        plain = ++p;
    }
    out.append(plain, static_cast<std::size_t>(p - plain));
    out += '"';
}

// A line break and the indent of up to 40 levels, cut to the length a line needs.
constexpr std::string_view kNewLines = "\n                                                          "
                                       "                      ";
static_assert(kNewLines.size() == 81);

} // namespace

JsonWriter::JsonWriter(Sink sink) : m_sink(std::move(sink)) {
    m_buffer.reserve(kPiece + kPiece / 4);
}

void JsonWriter::NewLine() {
    std::size_t length = 1 + 2 * m_levels.size();
    if (length <= kNewLines.size()) {
        m_buffer.append(kNewLines.data(), length);
    } else {
        m_buffer += '\n';
        m_buffer.append(length - 1, ' ');
    }
}

void JsonWriter::NextMember() {
    if (!m_levels.back())
        m_buffer += ',';
    m_levels.back() = 0;
    NewLine();
}

void JsonWriter::BeforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_levels.empty())
        NextMember();
}

void JsonWriter::AfterValue() {
    if (m_buffer.size() >= kPiece)
        Flush();
}

JsonWriter& JsonWriter::Key(JsonKey key) {
    NextMember();
    if (key.Plain()) {
        m_buffer += '"';
        m_buffer.append(key.Text());
        m_buffer.append("\": ");
    } else {
        AppendEscaped(m_buffer, key.Text());
        m_buffer.append(": ");
    }
    m_afterKey = true;
    return *this;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    m_buffer += '{';
    m_levels.push_back(1);
}

void JsonWriter::BeginArray() {
    BeforeValue();
    m_buffer += '[';
    m_levels.push_back(1);
}

void JsonWriter::End(char bracket) {
    bool empty = m_levels.back() != 0;
    m_levels.pop_back();
    if (!empty)
        NewLine();
    m_buffer += bracket;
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
    AppendEscaped(m_buffer, text);
    AfterValue();
}

void JsonWriter::Float(double value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        m_buffer += "null";
    } else if (std::abs(value) < 1e15 && value != 0 &&
               static_cast<double>(static_cast<long long>(value)) == value) {
        // The library writes a whole number below 10^15 as its digits and ".0": the shortest
        // digits that read back are the integer's own, and below 10^15 it uses no exponent.
        // Zero is left to it for the sign of negative zero.
        std::array<char, 24> digits;
        auto result = std::to_chars(digits.data(), digits.data() + digits.size(),
                                    static_cast<long long>(value));
        m_buffer.append(digits.data(), result.ptr);
        m_buffer.append(".0");
    } else {
        // The digits of the JSON library the rest of the program reads and writes with, so
        // that a number reads the same in every output.
        std::array<char, 64> digits;
        char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
        m_buffer.append(digits.data(), end);
    }
    AfterValue();
}

void JsonWriter::Integer(long long value) {
    BeforeValue();
    std::array<char, 24> digits;
    auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    m_buffer.append(digits.data(), result.ptr);
    AfterValue();
}

void JsonWriter::Boolean(bool value) {
    BeforeValue();
    m_buffer += value ? "true" : "false";
    AfterValue();
}

void JsonWriter::Null() {
    BeforeValue();
    m_buffer += "null";
    AfterValue();
}

void JsonWriter::Strings(const std::vector<std::string>& texts) {
    BeginArray();
    for (const std::string& text : texts)
        String(text);
    EndArray();
}

void JsonWriter::Finish() {
    m_buffer += '\n';
    Flush();
}

void JsonWriter::Flush() {
    if (m_buffer.empty())
        return;
    m_sink(m_buffer);
    m_buffer.clear();
}

} // namespace quillon::cli

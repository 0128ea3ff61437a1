#include "cli/JsonWriter.h"

#include "util/Error.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace quillon::cli {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

bool Continuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return c >= low && c <= high;
}

// The length of the UTF-8 sequence that starts at text[i]; 0 when it is not one (an overlong
// form, a surrogate, beyond U+10FFFF, cut short).
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    auto at = [&](std::size_t k) {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    unsigned char c = at(0);
    if (c >= 0xC2 && c <= 0xDF)
        return Continuation(at(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return Continuation(at(1), low, high) && Continuation(at(2)) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return Continuation(at(1), low, high) && Continuation(at(2)) && Continuation(at(3)) ? 4 : 0;
    }
    return 0;
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t length = SequenceLength(text, i);
            if (length == 0)
                throw Error("invalid UTF-8 byte at index " + std::to_string(i) +
                            " of a text written as JSON");
            i += length;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.append(text.data() + plain, i - plain);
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
        plain = ++i;
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

} // namespace

JsonWriter::JsonWriter(Sink sink) : m_sink(std::move(sink)) {
    m_buffer.reserve(kPiece + kPiece / 4);
}

void JsonWriter::NewLine() {
    m_buffer += '\n';
    m_buffer.append(2 * m_levels.size(), ' ');
}

void JsonWriter::BeforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty())
        return;
    Level& level = m_levels.back();
    if (!level.empty)
        m_buffer += ',';
    level.empty = false;
    NewLine();
}

void JsonWriter::AfterValue() {
    if (m_buffer.size() >= kPiece)
        Flush();
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    Level& level = m_levels.back();
    if (!level.empty)
        m_buffer += ',';
    level.empty = false;
    NewLine();
    AppendEscaped(m_buffer, key);
    m_buffer += ": ";
    m_afterKey = true;
    return *this;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    m_buffer += '{';
    m_levels.push_back({true, true});
}

void JsonWriter::BeginArray() {
    BeforeValue();
    m_buffer += '[';
    m_levels.push_back({false, true});
}

void JsonWriter::End(char bracket) {
    bool empty = m_levels.back().empty;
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

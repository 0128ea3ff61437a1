#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::cli {

// The name of a member. A name written as a literal is looked at when the program is built, and
// one that needs no escape is then written as it stands; any other name is checked and escaped
// as a text when it is written.
class JsonKey {
public:
    template <std::size_t N>
    consteval JsonKey(const char (&text)[N]) : m_text(text, N - 1), m_plain(IsPlain(m_text)) {}
    JsonKey(std::string_view text) : m_text(text) {}
    JsonKey(const std::string& text) : m_text(text) {}

    std::string_view Text() const { return m_text; }
    // True when the name is known to be ASCII without quotes, backslashes or control characters.
    bool Plain() const { return m_plain; }

private:
    static constexpr bool IsPlain(std::string_view text) {
        for (char c : text)
            if (c < 0x20 || c == '"' || c == '\\' || static_cast<unsigned char>(c) >= 0x80)
                return false;
        return true;
    }

    std::string_view m_text;
    bool m_plain = false;
};

// JSON written as it is produced, for documents too large to be built first: members and
// elements one a line, indented by two spaces a level, "{}" and "[]" for empty containers,
// strings in UTF-8 with only quotes, backslashes and control characters escaped, floating
// numbers in the shortest form that reads back the same (a whole one as "1.0", one that is not
// finite as null). The text goes to the sink in pieces of about 64 KiB; Finish ends it.
class JsonWriter {
public:
    using Sink = std::function<void(std::string_view)>;

    explicit JsonWriter(Sink sink);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the open object; throws Error when it is not valid UTF-8.
    JsonWriter& Key(JsonKey key);
    // Throws Error when the text is not valid UTF-8.
    void String(std::string_view text);
    void Float(double value);
    void Integer(long long value);
    void Boolean(bool value);
    void Null();
    // An array of strings.
    void Strings(const std::vector<std::string>& texts);
    // Ends the text with a line break and hands the rest of it to the sink.
    void Finish();

private:
    // Space for n more bytes after the text, and where they go; written bytes join the text when
    // Commit is told where they end.
    char* Room(std::size_t n);
    void Commit(const char* end);
    void Grow(std::size_t n);
    void Put(std::string_view bytes);
    void Put(char c);
    // The text in quotes, escaped; throws Error, before writing any of it, when it is not UTF-8.
    void PutEscaped(std::string_view text);
    // The comma after the previous member or element, and the new line of the next.
    void NextMember();
    void BeforeValue();
    void NewLine(bool comma);
    void AfterValue();
    void End(char bracket);
    void Flush();

    // The text of a float written lately, found by the bits of its value: the figures of a year
    // repeat from chain to chain (the same defaults in each), and their digits are the dearest
    // part of the writing. A length of 0 marks a place not used yet.
    struct FloatText {
        std::uint64_t bits = 0;
        unsigned char length = 0;
        char text[31];
    };

    Sink m_sink;
    // The text not yet handed to the sink is the first m_used bytes of m_buffer.
    std::string m_buffer;
    std::size_t m_used = 0;
    // The open containers, innermost last: whether each is still empty (a byte each, which is
    // read and written faster than a bit).
    std::vector<unsigned char> m_levels;
    bool m_afterKey = false;
    static constexpr int kFloatTextBits = 12;
    std::vector<FloatText> m_floatTexts = std::vector<FloatText>(std::size_t{1} << kFloatTextBits);
};

} // namespace quillon::cli

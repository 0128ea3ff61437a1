#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::cli {

// The name of a member. A name written as a literal is looked at when the program is built, and
// one that needs no escape is then kept ready as it is written, in quotes and followed by ": ",
// so that the writer copies it in one piece; any other name is checked and escaped as a text
// when it is written.
class JsonKey {
public:
    // Room for a ready name with its quotes, colon and blank; the writer copies all of it and
    // keeps what the name takes.
    static constexpr std::size_t kReadyRoom = 32;

    template <std::size_t N>
    consteval JsonKey(const char (&text)[N]) : m_text(text, N - 1) {
        if (!IsPlain(m_text) || m_text.size() + 4 > kReadyRoom)
            return;
        m_ready[0] = '"';
        for (std::size_t i = 0; i < m_text.size(); ++i)
            m_ready[i + 1] = m_text[i];
        m_ready[m_text.size() + 1] = '"';
        m_ready[m_text.size() + 2] = ':';
        m_ready[m_text.size() + 3] = ' ';
        m_readyLength = static_cast<unsigned char>(m_text.size() + 4);
    }
    JsonKey(std::string_view text) : m_text(text) {}
    JsonKey(const std::string& text) : m_text(text) {}

    std::string_view Text() const { return m_text; }
    // The quoted name and ": " at the start of kReadyRoom bytes, and how many of them it takes;
    // 0 when the name is to be escaped as it is written.
    const char* Ready() const { return m_ready; }
    std::size_t ReadyLength() const { return m_readyLength; }

private:
    static constexpr bool IsPlain(std::string_view text) {
        for (char c : text)
            if (c < 0x20 || c == '"' || c == '\\' || static_cast<unsigned char>(c) >= 0x80)
                return false;
        return true;
    }

    std::string_view m_text;
    char m_ready[kReadyRoom] = {};
    unsigned char m_readyLength = 0;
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
    JsonWriter& Key(const JsonKey& key) {
        if (key.ReadyLength() != 0 && m_depth <= kQuickDepth) [[likely]] {
            // The line break and indentation, then the ready name, each copied whole from a
            // fixed number of bytes; only the bytes they take are kept.
            char* at = Room(kBreakCopy + JsonKey::kReadyRoom);
            at = PutBreak(at, !m_empty);
            std::memcpy(at, key.Ready(), JsonKey::kReadyRoom);
            Commit(at + key.ReadyLength());
            m_empty = false;
            m_afterKey = true;
            return *this;
        }
        return EscapedKey(key);
    }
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
    // The bytes copied for a line break and its indentation, and the deepest level whose
    // indentation fits in them with the comma.
    static constexpr std::size_t kBreakCopy = 64;
    static constexpr std::size_t kQuickDepth = (kBreakCopy - 2) / 2;
    // A comma, a line break and more blanks than kBreakCopy needs after them.
    static const char kBreak[2 * kBreakCopy];

    // Space for n more bytes after the text, and where they go; written bytes join the text when
    // Commit is told where they end.
    char* Room(std::size_t n) {
        if (m_buffer.size() - m_used < n) [[unlikely]]
            Grow(n);
        return m_buffer.data() + m_used;
    }
    void Commit(const char* end) { m_used = static_cast<std::size_t>(end - m_buffer.data()); }
    // Writes the comma when asked, the line break and the indentation of the open level at at,
    // which has kBreakCopy bytes of room, the level being at most kQuickDepth deep; gives where
    // they end.
    char* PutBreak(char* at, bool comma) const {
        std::memcpy(at, kBreak + (comma ? 0 : 1), kBreakCopy);
        return at + (comma ? 2 : 1) + 2 * m_depth;
    }
    void Grow(std::size_t n);
    void Put(std::string_view bytes);
    void Put(char c);
    JsonWriter& EscapedKey(const JsonKey& key);
    // The text in quotes, escaped; throws Error, before writing any of it, when it is not UTF-8.
    void PutEscaped(std::string_view text);
    // The comma after the previous member or element, and the new line of the next.
    void NextMember();
    void BeforeValue() {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_depth != 0)
            NextMember();
    }
    void NewLine(bool comma);
    void AfterValue() {
        if (m_used >= kPiece) [[unlikely]]
            Flush();
    }
    void End(char bracket);
    void Flush();

    static constexpr std::size_t kPiece = 64 * 1024;

    // The text of a float written lately, found by the bits of its value: the figures of a year
    // repeat from chain to chain (the same defaults in each), and their digits are the dearest
    // part of the writing. A length of 0 marks a place not used yet.
    struct FloatText {
        std::uint64_t bits = 0;
        unsigned char length = 0;
        // Room for the longest number and then some, so that a fixed number of bytes is copied.
        char text[32];
    };

    Sink m_sink;
    // The text not yet handed to the sink is the first m_used bytes of m_buffer.
    std::string m_buffer;
    std::size_t m_used = 0;
    // How many containers are open, and whether the innermost is still empty. Every outer one
    // holds at least the container open in it, so that is all there is to know of them.
    std::size_t m_depth = 0;
    bool m_empty = false;
    bool m_afterKey = false;
    static constexpr int kFloatTextBits = 12;
    std::vector<FloatText> m_floatTexts = std::vector<FloatText>(std::size_t{1} << kFloatTextBits);
};

} // namespace quillon::cli

#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace quillon {

// The answers of recent look-ups by text, for look-ups asked again and again with the same few
// texts (the code lists of a version, the GUIDs of one chain): comparing a text byte for byte
// costs less than folding its case for a hash. Each text has one place, chosen from its length
// and a few of its bytes, and an answer there gives way to the next text of that place. Matches
// only the very same text; the owner forgets the answers whenever what they were found in
// changes.
template <typename T, std::size_t N = 16> class RecentFinds {
public:
    // The answer remembered for exactly this text, or null.
    const T* Find(std::string_view text) const {
        const Entry& entry = m_entries[PlaceOf(text)];
        return entry.used && entry.text == text ? &entry.answer : nullptr;
    }

    // Remembers an answer, in place of the one the text's place held.
    void Remember(std::string_view text, T answer) {
        Entry& entry = m_entries[PlaceOf(text)];
        entry.text.assign(text);
        entry.answer = std::move(answer);
        entry.used = true;
    }

    void Clear() {
        for (Entry& entry : m_entries)
            entry.used = false;
    }

private:
    struct Entry {
        std::string text;
        T answer{};
        bool used = false;
    };

    static std::size_t PlaceOf(std::string_view text) {
        std::size_t n = text.size();
        if (n == 0)
            return 0;
        auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        return (n * 7 + byte(0) * 31 + byte(n / 2) * 17 + byte(n - 1)) % N;
    }

    std::array<Entry, N> m_entries{};
};

} // namespace quillon

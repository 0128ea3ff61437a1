#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace quillon {

// The answers of the last few look-ups by text, for look-ups asked again and again with the same
// few texts (the code lists of a version, the GUIDs of one chain): comparing a text byte for byte
// costs less than folding its case for a hash. Matches only the very same text; the owner forgets
// the answers whenever what they were found in changes.
template <typename T, std::size_t N = 8> class RecentFinds {
public:
    // The answer remembered for exactly this text, or null.
    const T* Find(std::string_view text) const {
        for (std::size_t i = 0; i < m_count; ++i)
            if (m_entries[i].first == text)
                return &m_entries[i].second;
        return nullptr;
    }

    // Remembers an answer, in place of the oldest once N are remembered.
    void Remember(std::string_view text, T answer) {
        auto& entry = m_entries[m_next];
        entry.first.assign(text);
        entry.second = std::move(answer);
        m_next = (m_next + 1) % N;
        if (m_count < N)
            ++m_count;
    }

    void Clear() {
        m_count = 0;
        m_next = 0;
    }

private:
    std::array<std::pair<std::string, T>, N> m_entries{};
    std::size_t m_count = 0;
    std::size_t m_next = 0;
};

} // namespace quillon

#pragma once

#include <cstdint>
#include <cstring>

// Tests on eight bytes of a text at once, for scans that pass over long runs of ordinary bytes.
// Each test says whether any of the eight bytes matches; it never says which.
namespace quillon::words {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The eight bytes at p, in any alignment.
inline std::uint64_t Load(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether a byte of w has its high bit set (a byte that is not ASCII).
inline bool HasHighByte(std::uint64_t w) {
    return (w & kHighBits) != 0;
}

// Whether a byte of w is below limit, which is at most 0x80. A byte takes a borrow from the one
// above it only when it is itself below the limit, so no other byte can be taken for one.
inline bool HasByteBelow(std::uint64_t w, unsigned char limit) {
    return ((w - limit * kEveryByte) & ~w & kHighBits) != 0;
}

// Whether a byte of w equals c.
inline bool HasByte(std::uint64_t w, char c) {
    return HasByteBelow(w ^ (static_cast<unsigned char>(c) * kEveryByte), 1);
}

} // namespace quillon::words

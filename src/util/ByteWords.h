#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Tests on eight bytes of a text at once, for scans that pass over long runs of ordinary bytes.
// A test gives a mask with the high bit of the bytes it matches set: whether the mask is zero
// says exactly whether any byte matches, and FirstMarked finds the first byte that does (bytes
// after it may be marked without matching, so only the first is to be trusted).
namespace quillon::words {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The eight bytes at p, in any alignment, the first in the lowest bits.
inline std::uint64_t Load(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i, w >>= 8)
            swapped = swapped << 8 | (w & 0xFF);
        w = swapped;
    }
    return w;
}

// The bytes of w that have their high bit set (the bytes that are not ASCII).
inline std::uint64_t HighBytes(std::uint64_t w) {
    return w & kHighBits;
}

// The bytes of w below limit, which is at most 0x80. A byte takes a borrow from the next one only
// when it is itself below the limit, so no byte before the first match is marked.
inline std::uint64_t BytesBelow(std::uint64_t w, unsigned char limit) {
    return (w - limit * kEveryByte) & ~w & kHighBits;
}

// The bytes of w that equal c.
inline std::uint64_t BytesEqual(std::uint64_t w, char c) {
    return BytesBelow(w ^ (static_cast<unsigned char>(c) * kEveryByte), 1);
}

// The offset of the first byte a mask that is not zero marks.
inline std::size_t FirstMarked(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

} // namespace quillon::words

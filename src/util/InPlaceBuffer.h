#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace quillon {

// Room for n items made on every call of a busy path: in place while n is at most N, on the
// heap beyond. The items start value-initialised.
template <class T, std::size_t N> class InPlaceBuffer {
public:
    explicit InPlaceBuffer(std::size_t n) : m_size(n) {
        if (n > N) {
            m_heap.resize(n);
            m_items = m_heap.data();
        }
    }
    // The items point into the buffer itself.
    InPlaceBuffer(const InPlaceBuffer&) = delete;
    InPlaceBuffer& operator=(const InPlaceBuffer&) = delete;

    T* data() { return m_items; }
    std::size_t size() const { return m_size; }
    T& operator[](std::size_t i) { return m_items[i]; }
    T* begin() { return m_items; }
    T* end() { return m_items + m_size; }

private:
    std::array<T, N> m_inPlace{};
    std::vector<T> m_heap;
    T* m_items = m_inPlace.data();
    std::size_t m_size;
};

} // namespace quillon

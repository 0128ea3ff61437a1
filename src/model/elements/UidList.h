#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

class TElement;

// Elements by UID, found without regard to case: the UIDs of a tree read from a file, or the map
// from stored UIDs to the new elements of a paste.
class UidList {
public:
    // Adds (uid, element); a UID listed already keeps its first element.
    void Add(std::string_view uid, TElement* element);
    // The element of uid, or null.
    TElement* Find(std::string_view uid) const;
    // The pairs in the order added.
    const std::vector<std::pair<std::string, TElement*>>& Items() const { return m_items; }
    std::size_t size() const { return m_items.size(); }

private:
    // The slot that holds uid, or the empty slot where it goes.
    std::size_t SlotOf(std::string_view uid, std::uint32_t hash) const;
    // Doubles the slots, keeping every entry.
    void Grow();

    std::vector<std::pair<std::string, TElement*>> m_items;
    // An open-addressing table of the first item of each UID, at most half full: each slot the
    // item's number plus one (0 for an empty slot) in the low half and the UID's hash in the
    // high half, so a look-up compares texts only where the hashes agree.
    std::vector<std::uint64_t> m_slots;
    std::size_t m_filled = 0;
};

} // namespace quillon

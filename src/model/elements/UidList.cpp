#include "model/elements/UidList.h"

#include "util/Error.h"
#include "util/Text.h"

#include <algorithm>

namespace quillon {
namespace {

std::uint32_t HashOf(std::string_view uid) {
    return static_cast<std::uint32_t>(CaseHash{}(uid));
}

std::uint64_t SlotEntry(std::size_t item, std::uint32_t hash) {
    return (static_cast<std::uint64_t>(hash) << 32) | static_cast<std::uint64_t>(item + 1);
}

std::size_t ItemOf(std::uint64_t entry) {
    return static_cast<std::size_t>(entry & 0xFFFFFFFFu) - 1;
}

std::uint32_t HashOfEntry(std::uint64_t entry) {
    return static_cast<std::uint32_t>(entry >> 32);
}

} // namespace

void UidList::Add(std::string_view uid, TElement* element) {
    if (m_items.size() >= 0xFFFFFFFFu)
        throw Error("too many elements to list their UIDs");
    if (2 * (m_filled + 1) > m_slots.size())
        Grow();
    std::uint32_t hash = HashOf(uid);
    std::size_t at = SlotOf(uid, hash);
    if (!m_slots[at]) {
        m_slots[at] = SlotEntry(m_items.size(), hash);
        ++m_filled;
    }
    m_items.emplace_back(std::string(uid), element);
}

TElement* UidList::Find(std::string_view uid) const {
    if (m_slots.empty())
        return nullptr;
    std::uint64_t entry = m_slots[SlotOf(uid, HashOf(uid))];
    return entry ? m_items[ItemOf(entry)].second : nullptr;
}

std::size_t UidList::SlotOf(std::string_view uid, std::uint32_t hash) const {
    std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        std::uint64_t entry = m_slots[at];
        if (!entry ||
            (HashOfEntry(entry) == hash && SameText(m_items[ItemOf(entry)].first, uid)))
            return at;
    }
}

void UidList::Grow() {
    std::vector<std::uint64_t> old = std::move(m_slots);
    m_slots.assign(std::max<std::size_t>(16, 2 * old.size()), 0);
    std::size_t mask = m_slots.size() - 1;
    for (std::uint64_t entry : old) {
        if (!entry)
            continue;
        std::size_t at = HashOfEntry(entry) & mask;
        while (m_slots[at])
            at = (at + 1) & mask;
        m_slots[at] = entry;
    }
}

} // namespace quillon

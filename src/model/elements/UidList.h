#pragma once

#include "util/Text.h"

#include <string>
#include <string_view>
#include <unordered_map>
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
    std::vector<std::pair<std::string, TElement*>> m_items;
    std::unordered_map<std::string, TElement*, CaseHash, CaseEqual> m_byKey;
};

} // namespace quillon

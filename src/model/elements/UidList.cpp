#include "model/elements/UidList.h"

#include "util/Text.h"

namespace quillon {

void UidList::Add(std::string_view uid, TElement* element) {
    m_items.emplace_back(std::string(uid), element);
    if (m_byKey.find(uid) == m_byKey.end())
        m_byKey.emplace(std::string(uid), element);
}

TElement* UidList::Find(std::string_view uid) const {
    auto it = m_byKey.find(uid);
    return it == m_byKey.end() ? nullptr : it->second;
}

} // namespace quillon

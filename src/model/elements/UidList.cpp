#include "model/elements/UidList.h"

#include "util/Text.h"

namespace quillon {

void UidList::Add(std::string_view uid, TElement* element) {
    m_items.emplace_back(std::string(uid), element);
    m_byKey.emplace(UpperCase(uid), element);
}

TElement* UidList::Find(std::string_view uid) const {
    auto it = m_byKey.find(UpperCase(uid));
    return it == m_byKey.end() ? nullptr : it->second;
}

} // namespace quillon

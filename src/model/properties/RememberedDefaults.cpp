#include "model/properties/RememberedDefaults.h"

#include "model/properties/ModelChanges.h"

#include <unordered_map>
#include <utility>

namespace quillon {
namespace {

// What the outermost scope of this thread remembers, and the change count it holds for.
struct DefaultsMemory {
    std::uint64_t changes = 0;
    std::unordered_map<const TVYRProperty*, Variant> values;
};

thread_local DefaultsMemory* t_memory = nullptr;

// The memory of this thread emptied when the model changed since it was filled; null outside a
// scope.
DefaultsMemory* CurrentMemory() {
    DefaultsMemory* memory = t_memory;
    if (memory && memory->changes != ModelChangeCount()) {
        memory->values.clear();
        memory->changes = ModelChangeCount();
    }
    return memory;
}

} // namespace

RememberedDefaultsScope::RememberedDefaultsScope() : m_outermost(t_memory == nullptr) {
    if (m_outermost)
        t_memory = new DefaultsMemory{ModelChangeCount(), {}};
}

RememberedDefaultsScope::~RememberedDefaultsScope() {
    if (m_outermost) {
        delete t_memory;
        t_memory = nullptr;
    }
}

const Variant* RememberedDefault(const TVYRProperty& property) {
    DefaultsMemory* memory = CurrentMemory();
    if (!memory)
        return nullptr;
    auto found = memory->values.find(&property);
    return found == memory->values.end() ? nullptr : &found->second;
}

void RememberDefault(const TVYRProperty& property, std::uint64_t changesBefore, Variant value) {
    DefaultsMemory* memory = CurrentMemory();
    if (!memory || changesBefore != memory->changes)
        return;
    memory->values.insert_or_assign(&property, std::move(value));
}

} // namespace quillon

#include "model/properties/RememberedDefaults.h"

#include "model/properties/ModelChanges.h"

#include <utility>
#include <vector>

namespace quillon {
namespace {

// What the outermost scope of this thread remembers, and the change count it holds for: an
// open-addressed table of the properties asked, kept with its room from one scope to the next
// (a year of chains opens one scope per chain, each remembering a few dozen defaults).
class DefaultsMemory {
public:
    bool active = false;
    std::uint64_t changes = 0;

    const Variant* Find(const TVYRProperty* key) const {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i].key == key)
                return &m_slots[i].value;
            if (!m_slots[i].key)
                return nullptr;
        }
    }

    void Put(const TVYRProperty* key, const Variant& value) {
        if ((m_used.size() + 1) * 2 > m_slots.size())
            Grow();
        std::size_t i = Home(key);
        while (m_slots[i].key && m_slots[i].key != key)
            i = (i + 1) & (m_slots.size() - 1);
        if (!m_slots[i].key) {
            m_slots[i].key = key;
            m_used.push_back(i);
        }
        m_slots[i].value = value;
    }

    void Clear() {
        for (std::size_t i : m_used)
            m_slots[i] = Slot();
        m_used.clear();
    }

private:
    struct Slot {
        const TVYRProperty* key = nullptr;
        Variant value;
    };

    std::size_t Home(const TVYRProperty* key) const {
        auto bits = reinterpret_cast<std::uintptr_t>(key);
        return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 20) &
               (m_slots.size() - 1);
    }

    void Grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 128 : old.size() * 2, Slot());
        m_used.clear();
        for (Slot& slot : old)
            if (slot.key)
                Put(slot.key, std::move(slot.value));
    }

    std::vector<Slot> m_slots;
    std::vector<std::size_t> m_used;
};

thread_local DefaultsMemory t_memory;

// The memory of this thread emptied when the model changed since it was filled; null outside a
// scope.
DefaultsMemory* CurrentMemory() {
    DefaultsMemory& memory = t_memory;
    if (!memory.active)
        return nullptr;
    if (memory.changes != ModelChangeCount()) {
        memory.Clear();
        memory.changes = ModelChangeCount();
    }
    return &memory;
}

} // namespace

RememberedDefaultsScope::RememberedDefaultsScope() : m_outermost(!t_memory.active) {
    if (m_outermost) {
        t_memory.active = true;
        t_memory.changes = ModelChangeCount();
    }
}

RememberedDefaultsScope::~RememberedDefaultsScope() {
    if (m_outermost) {
        t_memory.Clear();
        t_memory.active = false;
    }
}

const Variant* RememberedDefault(const TVYRProperty& property) {
    DefaultsMemory* memory = CurrentMemory();
    return memory ? memory->Find(&property) : nullptr;
}

void RememberDefault(const TVYRProperty& property, std::uint64_t changesBefore,
                     const Variant& value) {
    DefaultsMemory* memory = CurrentMemory();
    if (!memory || changesBefore != memory->changes)
        return;
    memory->Put(&property, value);
}

} // namespace quillon

#include "util/SharedText.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_set>

namespace quillon {
namespace {

// The records of N texts, found by their texts without building a record first.
template <std::size_t N> struct RecordPool {
    using Record = std::array<std::string, N>;
    using Views = std::array<std::string_view, N>;

    struct Hash {
        using is_transparent = void;
        template <class Texts> std::size_t operator()(const Texts& texts) const {
            std::size_t hash = 0;
            for (std::string_view text : texts)
                hash = hash * 1000003u ^ std::hash<std::string_view>{}(text);
            return hash;
        }
    };
    struct Equal {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            for (std::size_t i = 0; i < N; ++i)
                if (std::string_view(a[i]) != std::string_view(b[i]))
                    return false;
            return true;
        }
    };

    std::mutex mutex;
    std::unordered_set<Record, Hash, Equal> records;
};

// Most texts are asked for again and again from the same place (a literal of a property class, a
// cell of the defaults document), so each thread first looks in a small table of the copies
// last found, by where the texts lie. A remembered copy is only used when its texts are equal
// to those asked for, so another text at a reused address simply misses.
constexpr std::size_t kRecentSlots = 1024;

template <std::size_t N> std::size_t RecentSlot(const std::array<std::string_view, N>& texts) {
    std::uint64_t hash = 0;
    for (std::string_view text : texts)
        hash = (hash ^ reinterpret_cast<std::uintptr_t>(text.data()) ^ text.size()) *
               0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(hash >> 40) % kRecentSlots;
}

} // namespace

template <std::size_t N>
const typename SharedTexts<N>::Record& SharedTexts<N>::Intern(const Views& texts) {
    bool empty = true;
    for (std::string_view text : texts)
        empty = empty && text.empty();
    if (empty)
        return EmptyRecord();
    thread_local std::array<const Record*, kRecentSlots> recent{};
    const Record*& slot = recent[RecentSlot(texts)];
    if (slot && typename RecordPool<N>::Equal{}(*slot, texts))
        return *slot;
    // Never destroyed, so texts stay valid for objects that are freed while the program exits.
    static auto* pool = new RecordPool<N>;
    std::lock_guard lock(pool->mutex);
    auto found = pool->records.find(texts);
    if (found == pool->records.end()) {
        Record record;
        for (std::size_t i = 0; i < N; ++i)
            record[i] = texts[i];
        found = pool->records.insert(std::move(record)).first;
    }
    slot = &*found;
    return *found;
}

template class SharedTexts<1>;
template class SharedTexts<2>;
template class SharedTexts<3>;

constinit const std::string SharedText::kEmpty;

const std::string& InternText(std::string_view text) {
    // A single text is a record of one.
    return text.empty() ? SharedText::kEmpty : SharedTexts<1>::Intern({text})[0];
}

} // namespace quillon

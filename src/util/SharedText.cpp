#include "util/SharedText.h"

#include "util/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace quillon {
namespace {

// A hash of the texts of a record, or of the views of one.
template <class Texts> std::size_t HashOfRecord(const Texts& texts) {
    std::uint64_t hash = 0;
    for (std::string_view text : texts)
        hash = (hash ^ HashOfBytes(text)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(hash);
}

// The records of N texts, found by their texts without building a record first.
template <std::size_t N> struct RecordPool {
    using Record = std::array<std::string, N>;
    using Views = std::array<std::string_view, N>;

    struct Hash {
        using is_transparent = void;
        template <class Texts> std::size_t operator()(const Texts& texts) const {
            return HashOfRecord(texts);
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
// last found, by where the texts lie. Texts made afresh for each question (a default read into a
// new string) lie elsewhere each time: a second table finds those by their bytes, still without
// the lock. A remembered copy is only used when its texts are equal to those asked for, so
// another text at a reused address or of the same hash simply misses.
constexpr std::size_t kRecentSlots = 1024;
constexpr std::size_t kKnownSlots = 4096;

// The slot of the second table: from the length and the first and last eight bytes of each
// text, which tell most texts apart without reading long ones whole.
template <std::size_t N> std::size_t KnownSlot(const std::array<std::string_view, N>& texts) {
    std::uint64_t hash = 0;
    for (std::string_view text : texts) {
        std::uint64_t first = 0, last = 0;
        if (std::size_t n = std::min<std::size_t>(text.size(), 8)) {
            std::memcpy(&first, text.data(), n);
            std::memcpy(&last, text.data() + text.size() - n, n);
        }
        hash = (hash ^ text.size() ^ first) * 0x9E3779B97F4A7C15ull;
        hash = (hash ^ last) * 0x9E3779B97F4A7C15ull;
    }
    return static_cast<std::size_t>(hash >> 40) % kKnownSlots;
}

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
    using Equal = typename RecordPool<N>::Equal;
    thread_local std::array<const Record*, kRecentSlots> recent{};
    const Record*& slot = recent[RecentSlot(texts)];
    if (slot && Equal{}(*slot, texts))
        return *slot;
    thread_local std::array<const Record*, kKnownSlots> known{};
    const Record*& byText = known[KnownSlot(texts)];
    if (byText && Equal{}(*byText, texts)) {
        slot = byText;
        return *byText;
    }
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
    slot = byText = &*found;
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

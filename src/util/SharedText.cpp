#include "util/SharedText.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace quillon {
namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

struct TextPool {
    std::mutex mutex;
    // A node-based set: an element never moves, so references to it stay valid while it grows.
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
};

// Never destroyed, so texts stay valid for objects that are freed while the program exits.
TextPool& Pool() {
    static TextPool* pool = new TextPool;
    return *pool;
}

} // namespace

constinit const std::string SharedText::kEmpty;

const std::string& InternText(std::string_view text) {
    if (text.empty())
        return SharedText::kEmpty;
    TextPool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    auto found = pool.texts.find(text);
    if (found == pool.texts.end())
        found = pool.texts.emplace(text).first;
    return *found;
}

} // namespace quillon

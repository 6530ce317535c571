#include "zorva/text/BasicStrDup.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace zorva {

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>()(text);
    }
};

// The level's reader on the screen-data loader thread pools names while the main thread does:
// lookup and insert share one lock. Entries never move (the set's nodes stay put) and are never
// erased, so the pointers handed out need no lock.
class Pool {
public:
    const std::string* intern(std::string_view text) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_texts.find(text);
        if (found == m_texts.end())
            found = m_texts.emplace(text).first;
        return &*found;
    }

private:
    std::mutex m_lock;
    std::unordered_set<std::string, TextHash, std::equal_to<>> m_texts;
};

Pool& pool_() {
    // Never destroyed: names pooled by static objects stay valid while those are torn down.
    static Pool* pool = new Pool;
    return *pool;
}

} // namespace

BasicStrDup::BasicStrDup(const char* text, std::size_t length)
    : BasicStrDup(std::string_view(text ? text : "", text ? length : 0)) {}

BasicStrDup::BasicStrDup(std::string_view text)
    : m_text(text.empty() ? nullptr : pool_().intern(text)) {}

} // namespace zorva

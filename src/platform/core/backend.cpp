/*
 * Answers a forced backend first, and otherwise the environment's choice, which is read at the
 * first unforced call and kept from then on.
 */
#include "platform/core/backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace win {

namespace {
// Negative while nothing is forced.
std::atomic<int> g_forced{-1};

Backend from_environment_() {
    const char* value = std::getenv("LUMO_PLATFORM");
    return value && std::strcmp(value, "headless") == 0 ? Backend::headless : Backend::sdl;
}
} // namespace

Backend backend() {
    int forced = g_forced.load();
    if (forced >= 0)
        return static_cast<Backend>(forced);
    static const Backend chosen = from_environment_();
    return chosen;
}

void force_backend(Backend kind) {
    g_forced = static_cast<int>(kind);
}

} // namespace win

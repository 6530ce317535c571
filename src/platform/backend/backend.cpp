/*
 * Decides which Backend a call of backend() reaches. A replacement set through use_backend wins.
 * Without one, the backend named by LUMO_PLATFORM is used; it is looked up once and kept, so later
 * changes of the variable have no effect.
 */
#include "platform/backend/backend.h"

#include "platform/core/fatal_exit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win {

namespace {

std::atomic<Backend*> g_replacement{nullptr};

Backend& from_environment_() {
    const char* value = std::getenv("LUMO_PLATFORM");
    if (!value || !*value || std::strcmp(value, "sdl") == 0)
        return sdl_backend();
    if (std::strcmp(value, "headless") == 0)
        return headless_backend();
    std::fprintf(stderr,
                 "LUMO_PLATFORM=%s is not a backend; use \"sdl\" (the default) or \"headless\"\n",
                 value);
    plat::fatal_exit(2);
}

Backend& chosen_() {
    static Backend& chosen = from_environment_();
    return chosen;
}

} // namespace

Backend& backend() {
    if (Backend* replacement = g_replacement.load(std::memory_order_acquire))
        return *replacement;
    return chosen_();
}

Backend* use_backend(Backend* replacement) {
    // Nothing here deletes a backend: the caller keeps ownership, and a replacement must live
    // until it is exchanged again.
    return g_replacement.exchange(replacement);
}

bool backend_real_time() {
    if (Backend* replacement = g_replacement.load(std::memory_order_acquire))
        return replacement->real_time();
    static const bool real = chosen_().real_time();
    return real;
}

void choose_backend() {
    chosen_();
}

} // namespace win

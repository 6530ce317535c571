#include "platform/crt/stdlib.h"

#include <atomic>
#include <cstdint>

namespace win {

namespace {
thread_local unsigned t_state = 1; // a thread that never seeds starts as if seeded with 1
// The pinned seed in the low 32 bits, bit 32 telling that one is pinned.
std::atomic<std::uint64_t> g_pinned{0};
constexpr std::uint64_t k_pinned_flag = std::uint64_t(1) << 32;
} // namespace

void srand(unsigned seed) {
    const std::uint64_t pinned = g_pinned.load(std::memory_order_acquire);
    t_state = (pinned & k_pinned_flag) ? static_cast<unsigned>(pinned) : seed;
}

int rand() {
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFF);
}

void pin_random_seed(std::optional<unsigned> seed) {
    g_pinned.store(seed ? (k_pinned_flag | *seed) : 0, std::memory_order_release);
    if (seed)
        t_state = *seed;
}

} // namespace win

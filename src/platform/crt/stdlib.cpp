#include "platform/crt/stdlib.h"

namespace win {

namespace {
thread_local unsigned t_state = 1; // a thread that never seeds starts as if seeded with 1
} // namespace

void srand(unsigned seed) {
    t_state = seed;
}

int rand() {
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFF);
}

} // namespace win

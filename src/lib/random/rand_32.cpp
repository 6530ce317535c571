#include "lib/random/rand_32.h"

#include "platform/crt/stdlib.h"

namespace zorva::game::lib {

unsigned rand_32() {
    // The two draws are sequenced: the first one is the high part.
    const auto high = static_cast<unsigned>(win::rand());
    const auto low = static_cast<unsigned>(win::rand());
    return high * 32767u + low;
}

unsigned rand_32_max() {
    return 32767u * 32768u;
}

} // namespace zorva::game::lib

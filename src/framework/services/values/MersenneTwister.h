// The framework's random generator (MT19937). One shared instance exists for the whole process,
// seeded with 4357 before the entry point; demos re-seed it so that playback repeats.
#pragma once

#include <cstdint>

namespace Lumo {

class MersenneTwister {
public:
    explicit MersenneTwister(std::uint32_t seed = 4357);

    // 0 stands for 4357.
    void seed(std::uint32_t value);
    // The next 32-bit number of the sequence.
    std::uint32_t next();

private:
    void generate_();

    std::uint32_t m_state[624];
    std::int32_t m_index = 624; // next word to hand out; 624 means generate first
};

// The shared generator.
MersenneTwister& shared_random();
void seed_random(std::uint32_t seed);

} // namespace Lumo

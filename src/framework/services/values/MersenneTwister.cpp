/*
 * Produces pseudo-random numbers from a table of 624 words. seed fills the table from one value,
 * next mixes and hands out one word per call, and generate_ rebuilds the table once its words are
 * used up. shared_random and seed_random work on one instance, so a new seed affects all its
 * users.
 */
#include "framework/services/values/MersenneTwister.h"

namespace Lumo {

namespace {

constexpr int k_words = 624;
constexpr int k_shift = 397;

// Built before the entry point, for code that asks before main.
MersenneTwister& g_shared_random = shared_random();

} // namespace

MersenneTwister::MersenneTwister(std::uint32_t value) {
    seed(value);
}

void MersenneTwister::seed(std::uint32_t value) {
    m_state[0] = value ? value : 4357u;
    for (int i = 1; i < k_words; ++i)
        m_state[i] =
            1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    // Marks the table as used up, so the seeded words are not handed out themselves.
    m_index = k_words;
}

std::uint32_t MersenneTwister::next() {
    if (m_index >= k_words)
        generate_();
    std::uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void MersenneTwister::generate_() {
    // Works in place and in ascending order: from i = 227 on, (i + 397) % 624 picks words already
    // rebuilt in this pass.
    for (int i = 0; i < k_words; ++i) {
        std::uint32_t y = (m_state[i] & 0x80000000u) | (m_state[(i + 1) % k_words] & 0x7FFFFFFFu);
        m_state[i] = m_state[(i + k_shift) % k_words] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    m_index = 0;
}

MersenneTwister& shared_random() {
    static MersenneTwister generator(4357);
    return generator;
}

void seed_random(std::uint32_t value) {
    shared_random().seed(value);
}

} // namespace Lumo

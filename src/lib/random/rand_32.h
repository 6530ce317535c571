// A 30-bit random number from two draws of the C library's generator (win::rand, 15 bits each),
// for choices among more than 32768 things: the mask image's weighted pixel choice.
#pragma once

namespace zorva::game::lib {

// rand() × 32767 + rand(), the first draw first: 0 to rand_32_max().
unsigned rand_32();
// 1073709056, that is 32767 × 32768.
unsigned rand_32_max();

} // namespace zorva::game::lib

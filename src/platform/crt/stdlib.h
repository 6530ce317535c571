// The C library's random generator as the Windows C library has it: 15-bit results 0...32767 and
// one state per thread, so formulas written against RAND_MAX keep their meaning.
#pragma once

#include <optional>

namespace win {

void srand(unsigned seed);
int rand();

// While a seed is pinned, every srand on any thread seeds with it instead of the value given:
// a demo's game draws the same numbers in the recording and in each replay, whatever clock its
// code seeds from. pin_random_seed also seeds the calling thread; nullopt unpins.
void pin_random_seed(std::optional<unsigned> seed);

} // namespace win

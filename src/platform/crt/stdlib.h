// The C library's random generator as the Windows C library has it: 15-bit results 0...32767 and
// one state per thread, so formulas written against RAND_MAX keep their meaning.
#pragma once

namespace win {

void srand(unsigned seed);
int rand();

} // namespace win

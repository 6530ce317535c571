// The processor's identification and time-stamp-counter instructions, where the processor has
// them (x86). Elsewhere identification is unavailable and the counter reads as absent.
#pragma once

#include "platform/core/types.h"

namespace win {

// Whether the alignment-check flag and then the identification flag of the flags register can be
// toggled, which tells that the identification instruction exists.
bool cpuid_available();
// Registers a, b, c and d of the identification instruction for the leaf.
void cpuid(DWORD leaf, DWORD registers[4]);
// Reads the time-stamp counter; false where executing the instruction would fault: no such
// instruction, or the system forbids it to the process. Under the headless backend it also answers
// false, so that every clock of the system follows the virtual time.
bool read_time_stamp_counter(ULONGLONG* value);

} // namespace win

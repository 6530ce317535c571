// A recording "bass.dll" for the music interface's tests, in either generation: every call is
// kept as text ("BASS_ChannelPlay(1, 0)"), handles count from 1, BASS_ChannelIsActive answers
// what the test scripts. The stream memory handed to it is checked, when the stream is freed, to
// be still there and unchanged.
#pragma once

#include "platform/core/types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumo_test::bass_double {

struct State {
    std::vector<std::string> calls;
    std::map<win::DWORD, win::DWORD> active; // BASS_ChannelIsActive's answer per handle; else 0
    bool refuse_loads = false;               // loads answer 0
    win::DWORD next_handle = 1;
    int streams_freed_intact = 0; // streams whose memory was still whole when freed
};

State& state();

// Registers the double under "bass.dll". The first generation has no BASS_SetConfig and takes
// the older argument lists of BASS_Init and BASS_MusicLoad.
void install(bool first_generation);
// Our own "bass.dll" again.
void restore();

// The calls whose text starts with the prefix.
std::vector<std::string> calls_of(const std::string& prefix);
void clear_calls();

} // namespace lumo_test::bass_double

// A recording "fmod.dll" under the 30 decorated names, for the tests of the FMOD music interface
// and the sound manager's FMOD steps. Calls are kept as text ("FSOUND_Init(44100, 64, 2)";
// samples print as "sample#N", songs as "song#N", null as "null"). FSOUND_Sample_Load gives the
// samples a test scripts by path, and reads 44-byte WAV files from the disk; FMUSIC_LoadSong
// loads the scripted song paths. FMUSIC_IsPlaying (null) is false; volumes are taken as 0-100.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumo_test::fmod_double {

struct Sample {
    unsigned mode = 0; // 0x20 mono, 0x8 8-bit
    int frequency = 44100;
    std::vector<std::uint8_t> data;
    int number = 0; // as printed
};

struct State {
    std::vector<std::string> calls;
    std::map<std::string, Sample> scripted; // what FSOUND_Sample_Load gives for a path
    std::set<std::string> songs;            // paths FMUSIC_LoadSong loads
    std::vector<std::unique_ptr<Sample>> samples;
    bool lock_fails = false;
};

State& state();

// Registers the double as "fmod.dll", with a fresh state.
void install();
// Takes "fmod.dll" away again: the product has none.
void uninstall();

std::vector<std::string> calls_of(const std::string& prefix);
// The sample a reference points to (as the interface or the manager got it).
Sample* sample_of(const void* reference);

} // namespace lumo_test::fmod_double

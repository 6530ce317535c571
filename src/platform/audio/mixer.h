// The one software mixer under DirectSound and the wave-out volume: every playing sound buffer is
// a voice, resampled by its frequency to 44100 Hz, scaled by its attenuation and pan and summed
// into 16-bit stereo. Its only output edge is mix(): the backend's audio device pulls frames
// through it, from SDL's audio thread or as the headless clock moves.
#pragma once

#include "platform/core/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace win::audio {

constexpr DWORD k_output_rate = 44100;
constexpr int k_output_channels = 2;

// Sample memory, shared by a buffer and every duplicate made of it.
struct SampleStore {
    std::vector<BYTE> bytes;
};

// One buffer as the mixer sees it. Fields are changed only under mixer_lock().
struct Voice {
    std::shared_ptr<SampleStore> samples;
    WORD channels = 2;
    WORD bits = 16;
    DWORD frequency = k_output_rate; // samples per second it plays at
    LONG volume = 0;                 // hundredths of a dB, -10000 to 0
    LONG pan = 0;                    // -10000 (left only) to 10000 (right only)
    bool playing = false;
    bool looping = false;
    std::uint64_t position = 0; // frames in 32.32 fixed point

    std::size_t frame_count() const;
};

// Held while a voice changes and while a mix runs.
std::mutex& mixer_lock();

// Voices take part in mixes while they are added; a removed voice is never touched again.
void add_voice(Voice* voice);
void remove_voice(Voice* voice);

// The output edge: fills `frames` interleaved stereo 16-bit frames at 44100 Hz with the mix of
// every playing voice, advancing them; a non-looping voice stops at its end.
void mix(std::int16_t* out, std::size_t frames);

// The process-wide wave-out volume, 0 to 65535, applied to the whole mix.
DWORD output_volume();
void set_output_volume(DWORD volume);

// The backend's audio device pulls the mix while at least one DirectSound object exists.
void acquire_output();
void release_output();
// Whether a device pulls now; headless tests that pull themselves call mix() directly.
bool output_open();

} // namespace win::audio

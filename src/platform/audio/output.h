// Where the mix goes: the backend's audio device, which pulls interleaved 16-bit stereo frames at
// 44100 Hz. The SDL backend pulls from SDL's audio thread; headless nothing pulls until a test
// calls the mixer itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win::audio {

using Pull = void (*)(std::int16_t* samples, std::size_t frames);

// Starts pulling; false when no output can be opened.
bool open_audio_output(Pull pull);
// Stops pulling; no pull is running when it returns.
void close_audio_output();

// The SDL backend's device.
bool sdl_open_audio(Pull pull);
void sdl_close_audio();

} // namespace win::audio

// Where the mix goes: the backend's audio device, which pulls interleaved 16-bit stereo frames at
// 44100 Hz. The SDL backend pulls from SDL's audio thread; the headless device pulls as virtual
// time passes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win::audio {

using Pull = void (*)(std::int16_t* samples, std::size_t frames);

// Starts pulling; false when no output can be opened.
bool open_audio_output(Pull pull);
// Stops pulling; no pull is running when it returns.
void close_audio_output();

} // namespace win::audio

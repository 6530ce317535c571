#include "platform/audio/output.h"

#include "platform/core/backend.h"

namespace win::audio {

bool open_audio_output(Pull pull) {
    if (backend() == Backend::sdl)
        return sdl_open_audio(pull);
    return false;
}

void close_audio_output() {
    if (backend() == Backend::sdl)
        sdl_close_audio();
}

} // namespace win::audio

/*
 * Forwards opening and closing of the output to the backend's audio device.
 */
#include "platform/audio/output.h"

#include "platform/backend/backend.h"

namespace win::audio {

bool open_audio_output(Pull pull) {
    return backend().audio().open(pull);
}

void close_audio_output() {
    backend().audio().close();
}

} // namespace win::audio

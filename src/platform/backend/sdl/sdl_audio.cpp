// The SDL audio device: SDL's audio thread pulls the mix in its own block size.
#include "platform/audio/output.h"

#include <SDL2/SDL.h>

namespace win::audio {

namespace {

// Nonzero exactly while a device is open. Opening returns early on it and closing does nothing
// without it, so repeating either call is harmless.
SDL_AudioDeviceID g_device = 0;

// SDL counts the block in bytes and the pull counts stereo frames of two 16-bit samples, 4 bytes
// each: 4096 bytes ask for 1024 frames.
void callback_(void* user, Uint8* stream, int length) {
    auto pull = reinterpret_cast<Pull>(user);
    pull(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 4);
}

} // namespace

bool sdl_open_audio(Pull pull) {
    if (g_device != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &callback_;
    wanted.userdata = reinterpret_cast<void*>(pull);
    g_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (g_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens a device paused, so no pull comes before this call.
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void sdl_close_audio() {
    if (g_device == 0)
        return;
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace win::audio

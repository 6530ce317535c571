// The multimedia library's one-shot sound: a WAV file played through the software mixer. One
// sound plays at a time; a new one stops the one before. A file that is missing or not a PCM WAV
// plays nothing.
#pragma once

#include "platform/core/types.h"

namespace win {

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_FILENAME = 0x00020000;

// Sounds are named by file (SND_FILENAME); a null name stops the playing sound. The call returns
// once the sound has started, also without SND_ASYNC: the system asks only for asynchronous
// sounds, and the mixer plays on by itself. FALSE when nothing could be played.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

// Whether a sound started by PlaySoundA is still playing (tests).
bool play_sound_playing();

} // namespace win

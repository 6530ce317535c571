// Our "bass.dll": the BASS entry points the music interface binds by name, over the software
// mixer. Streams are decoded from caller memory (WAV, Ogg Vorbis, MP3) and module music from
// memory (4-channel tracker modules, with order positions); every channel is a mixer voice.
// The function types below are the ones the system casts the looked-up addresses to.
#pragma once

#include "platform/core/module.h"
#include "platform/core/types.h"

#include <cstdint>
#include <vector>

namespace win {

using QWORD = std::uint64_t;
using HMUSIC = DWORD;
using HSTREAM = DWORD;

constexpr DWORD BASS_SAMPLE_LOOP = 4;
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;
constexpr DWORD BASS_CONFIG_BUFFER = 0;
constexpr DWORD BASS_CONFIG_GVOL_STREAM = 5;
constexpr DWORD BASS_CONFIG_GVOL_MUSIC = 6;

// The module table: every name the music interface looks up. The second generation's.
std::vector<ModuleSymbol> bass_module_symbols();

} // namespace win

namespace win::bass {

using Init = BOOL (*)(int device, DWORD frequency, DWORD flags, HWND window, const void* guid);
using InitFirst = BOOL (*)(int device, DWORD frequency, DWORD flags, HWND window);
using Free = BOOL (*)();
using Stop = BOOL (*)();
using Start = BOOL (*)();
using SetGlobalVolumes = BOOL (*)(int music, int sample, int stream);
using SetVolume = BOOL (*)(DWORD volume);
using SetConfig = DWORD (*)(DWORD option, DWORD value);
using ChannelStop = BOOL (*)(DWORD handle);
using ChannelPlay = BOOL (*)(DWORD handle, BOOL restart);
using ChannelPause = BOOL (*)(DWORD handle);
// frequency -1, volume -1 (0 to 100) and pan -101 (-100 to 100) leave that attribute as it is.
using ChannelSetAttributes = BOOL (*)(DWORD handle, int frequency, int volume, int pan);
// Streams: a byte position in the decoded 16-bit data. Module music: with bit 31 set, the order
// in the low 16 bits.
using ChannelSetPosition = BOOL (*)(DWORD handle, QWORD position);
using ChannelGetPosition = QWORD (*)(DWORD handle);
using ChannelGetLength = QWORD (*)(DWORD handle);
using ChannelIsActive = DWORD (*)(DWORD handle);
// Bit 4 loops; the other bits are accepted and ignored.
using ChannelSetFlags = BOOL (*)(DWORD handle, DWORD flags);
using MusicLoad = HMUSIC (*)(BOOL memory, const void* file, QWORD offset, DWORD length, DWORD flags,
                             DWORD frequency);
using MusicLoadFirst = HMUSIC (*)(BOOL memory, const void* file, DWORD offset, DWORD length,
                                  DWORD flags);
using MusicFree = BOOL (*)(HMUSIC music);
// Attribute 0: the amplification, 0 to 100; the others are accepted and ignored.
using MusicSetAttribute = BOOL (*)(DWORD handle, DWORD attribute, DWORD value);
using MusicGetOrderPosition = DWORD (*)(HMUSIC music);
using StreamCreateFile = HSTREAM (*)(BOOL memory, const void* file, QWORD offset, QWORD length,
                                     DWORD flags);
using StreamFree = BOOL (*)(HSTREAM stream);

} // namespace win::bass

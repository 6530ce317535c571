// The FMOD 3 entry points the system binds by their decorated names from "fmod.dll". No such
// library is built in (the system never turns FMOD on); tests register a double under these
// names. The function types are the ones the system casts the looked-up addresses to.
#pragma once

namespace win::fmod {

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FMUSIC_MODULE;

// Sample modes: 8-bit data, mono data (16-bit stereo when neither), normal looping.
constexpr unsigned FSOUND_LOOP_NORMAL = 0x2;
constexpr unsigned FSOUND_8BITS = 0x8;
constexpr unsigned FSOUND_MONO = 0x20;

using SetBufferSize = signed char (*)(int milliseconds);
using SetHWND = signed char (*)(void* window);
using Init = signed char (*)(int rate, int channels, unsigned flags);
using Close = void (*)();
using Sample_Load = FSOUND_SAMPLE* (*)(int index, const char* path, unsigned mode, int length);
using Sample_Alloc = FSOUND_SAMPLE* (*)(int index, int length, unsigned mode, int frequency,
                                        int volume, int pan, int priority);
using Sample_Free = void (*)(FSOUND_SAMPLE* sample);
using Sample_Lock = signed char (*)(FSOUND_SAMPLE* sample, int offset, int length, void** first,
                                    void** second, unsigned* first_length, unsigned* second_length);
using Sample_Unlock = signed char (*)(FSOUND_SAMPLE* sample, void* first, void* second,
                                      unsigned first_length, unsigned second_length);
using Sample_SetLoopPoints = signed char (*)(FSOUND_SAMPLE* sample, int start, int end);
using Sample_GetLength = unsigned (*)(FSOUND_SAMPLE* sample);
using Sample_GetDefaults = signed char (*)(FSOUND_SAMPLE* sample, int* frequency, int* volume,
                                           int* pan, int* priority);
using Sample_GetMode = unsigned (*)(FSOUND_SAMPLE* sample);
using PlaySound = int (*)(int channel, FSOUND_SAMPLE* sample);
using StopSound = signed char (*)(int channel);
using SetVolume = signed char (*)(int channel, int volume);
using SetPaused = signed char (*)(int channel, signed char paused);
using SetLoopMode = signed char (*)(int channel, unsigned mode);
using IsPlaying = signed char (*)(int channel);
using Stream_OpenFile = FSOUND_STREAM* (*)(const char* path, unsigned mode, int length);
using Stream_Close = signed char (*)(FSOUND_STREAM* stream);
using Stream_Play = int (*)(int channel, FSOUND_STREAM* stream);
using MusicLoadSong = FMUSIC_MODULE* (*)(const char* path);
using MusicPlaySong = signed char (*)(FMUSIC_MODULE* module);
using MusicStopSong = signed char (*)(FMUSIC_MODULE* module);
using MusicSetLooping = signed char (*)(FMUSIC_MODULE* module, signed char looping);
using MusicSetOrder = signed char (*)(FMUSIC_MODULE* module, int order);
using MusicSetPaused = signed char (*)(FMUSIC_MODULE* module, signed char paused);
using MusicSetMasterVolume = signed char (*)(FMUSIC_MODULE* module, int volume);
using MusicIsPlaying = signed char (*)(FMUSIC_MODULE* module);

} // namespace win::fmod

// The FMOD 3 library ("fmod.dll") bound by its decorated entry names at run time, one per
// process, shared by a reference count: the sound manager holds one reference while it has a
// device and its FMOD flag, the FMOD music interface another. A missing library or entry point
// ends the program after a message box.
#pragma once

#include "platform/audio_libs/fmod.h"
#include "platform/core/types.h"

namespace Lumo {

class FMOD_INSTANCE {
public:
    static FMOD_INSTANCE* load_library();
    static void free_library();
    // The shared binding, null while nobody holds it.
    static FMOD_INSTANCE* instance();

    virtual ~FMOD_INSTANCE();

    win::HMODULE m_module = nullptr;
    // One address per entry point, named as it without its decoration.
    win::fmod::SetBufferSize FSOUND_SetBufferSize = nullptr;
    win::fmod::SetHWND FSOUND_SetHWND = nullptr;
    win::fmod::Init FSOUND_Init = nullptr;
    win::fmod::Close FSOUND_Close = nullptr;
    win::fmod::Sample_Load FSOUND_Sample_Load = nullptr;
    win::fmod::Sample_Alloc FSOUND_Sample_Alloc = nullptr;
    win::fmod::Sample_Free FSOUND_Sample_Free = nullptr;
    win::fmod::Sample_Lock FSOUND_Sample_Lock = nullptr;
    win::fmod::Sample_Unlock FSOUND_Sample_Unlock = nullptr;
    win::fmod::Sample_SetLoopPoints FSOUND_Sample_SetLoopPoints = nullptr;
    win::fmod::Sample_GetLength FSOUND_Sample_GetLength = nullptr;
    win::fmod::Sample_GetDefaults FSOUND_Sample_GetDefaults = nullptr;
    win::fmod::Sample_GetMode FSOUND_Sample_GetMode = nullptr;
    win::fmod::PlaySound FSOUND_PlaySound = nullptr;
    win::fmod::StopSound FSOUND_StopSound = nullptr;
    win::fmod::SetVolume FSOUND_SetVolume = nullptr;
    win::fmod::SetPaused FSOUND_SetPaused = nullptr;
    win::fmod::SetLoopMode FSOUND_SetLoopMode = nullptr;
    win::fmod::IsPlaying FSOUND_IsPlaying = nullptr;
    win::fmod::Stream_OpenFile FSOUND_Stream_OpenFile = nullptr;
    win::fmod::Stream_Close FSOUND_Stream_Close = nullptr;
    win::fmod::Stream_Play FSOUND_Stream_Play = nullptr;
    win::fmod::MusicLoadSong FMUSIC_LoadSong = nullptr;
    win::fmod::MusicPlaySong FMUSIC_PlaySong = nullptr;
    win::fmod::MusicStopSong FMUSIC_StopSong = nullptr;
    win::fmod::MusicSetLooping FMUSIC_SetLooping = nullptr;
    win::fmod::MusicSetOrder FMUSIC_SetOrder = nullptr;
    win::fmod::MusicSetPaused FMUSIC_SetPaused = nullptr;
    win::fmod::MusicSetMasterVolume FMUSIC_SetMasterVolume = nullptr;
    win::fmod::MusicIsPlaying FMUSIC_IsPlaying = nullptr;

private:
    FMOD_INSTANCE();
    template <typename F>
    void bind_(F& slot, const char* decorated_name);
};

} // namespace Lumo

// The BASS library (".\bass.dll") bound by name at run time, one per process, shared by a
// reference count. The BASS music interface takes a reference for its life. A missing library
// or required entry point ends the program after a message box.
#pragma once

#include "platform/audio_libs/bass.h"
#include "platform/core/types.h"

namespace Lumo {

class BASS_INSTANCE {
public:
    // Adds a reference; the first one binds the library.
    static BASS_INSTANCE* load_library();
    // Drops a reference; the last one frees the library.
    static void free_library();
    // The shared binding, null while nobody holds it.
    static BASS_INSTANCE* instance();

    virtual ~BASS_INSTANCE();

    win::HMODULE m_module = nullptr;
    bool m_second_generation = false; // the library exports BASS_SetConfig

    // One address per entry point, named as it; null when absent. BASS_Init and BASS_MusicLoad
    // are kept under the argument list of the library's generation only.
    win::bass::Init BASS_Init = nullptr;
    win::bass::InitFirst BASS_Init_first = nullptr;
    win::bass::Free BASS_Free = nullptr;
    win::bass::Stop BASS_Stop = nullptr;
    win::bass::Start BASS_Start = nullptr;
    win::bass::SetGlobalVolumes BASS_SetGlobalVolumes = nullptr;
    win::bass::SetVolume BASS_SetVolume = nullptr;
    win::bass::SetConfig BASS_SetConfig = nullptr;
    win::FARPROC BASS_GetConfig = nullptr;
    win::FARPROC BASS_GetVolume = nullptr;
    win::FARPROC BASS_GetInfo = nullptr;
    win::FARPROC BASS_GetVersion = nullptr;
    win::bass::ChannelStop BASS_ChannelStop = nullptr;
    win::bass::ChannelPlay BASS_ChannelPlay = nullptr;
    win::bass::ChannelPause BASS_ChannelPause = nullptr;
    win::bass::ChannelSetAttributes BASS_ChannelSetAttributes = nullptr;
    win::FARPROC BASS_ChannelGetAttributes = nullptr;
    win::bass::ChannelSetPosition BASS_ChannelSetPosition = nullptr;
    win::FARPROC BASS_ChannelGetPosition = nullptr;
    win::bass::ChannelIsActive BASS_ChannelIsActive = nullptr;
    win::bass::ChannelSetFlags BASS_ChannelSetFlags = nullptr;
    win::FARPROC BASS_ChannelSlideAttributes = nullptr;
    win::FARPROC BASS_ChannelIsSliding = nullptr;
    win::FARPROC BASS_ChannelGetLevel = nullptr;
    win::FARPROC BASS_ChannelSetSync = nullptr;
    win::FARPROC BASS_ChannelRemoveSync = nullptr;
    win::FARPROC BASS_ChannelGetData = nullptr;
    win::FARPROC BASS_FXSetParameters = nullptr;
    win::FARPROC BASS_FXGetParameters = nullptr;
    win::FARPROC BASS_ChannelSetFX = nullptr;
    win::FARPROC BASS_ChannelRemoveFX = nullptr;
    win::bass::MusicLoad BASS_MusicLoad = nullptr;
    win::bass::MusicLoadFirst BASS_MusicLoad_first = nullptr;
    win::bass::MusicFree BASS_MusicFree = nullptr;
    win::FARPROC BASS_MusicGetAttribute = nullptr;
    win::bass::MusicSetAttribute BASS_MusicSetAttribute = nullptr;
    win::bass::StreamCreateFile BASS_StreamCreateFile = nullptr;
    win::bass::StreamFree BASS_StreamFree = nullptr;
    win::FARPROC BASS_MusicGetOrders = nullptr;
    win::FARPROC BASS_MusicGetOrderPosition = nullptr;
    win::FARPROC BASS_SampleLoad = nullptr;
    win::FARPROC BASS_SampleFree = nullptr;
    win::FARPROC BASS_SampleSetInfo = nullptr;
    win::FARPROC BASS_SampleGetInfo = nullptr;
    win::FARPROC BASS_SampleGetChannel = nullptr;
    win::FARPROC BASS_SampleStop = nullptr;
    win::FARPROC BASS_ErrorGetCode = nullptr;
    win::FARPROC BASS_PluginLoad = nullptr;
    win::FARPROC BASS_ChannelGetLength = nullptr;
    win::FARPROC BASS_ChannelPreBuf = nullptr;

private:
    BASS_INSTANCE();
    // The address of one entry point; a missing required one ends the program.
    win::FARPROC find_(const char* name, bool required);
};

} // namespace Lumo

/*
 * Loads bass.dll and fills one table of entry points that its users share. The first load_library
 * call builds the table through g_bass, later ones add a reference, and free_library gives one
 * back, so the two calls have to be paired. While building, the constructor tells the library's
 * generation by whether BASS_SetConfig exists, and stores the two entry points whose argument
 * lists differ under the matching type. Callers test m_second_generation before choosing between
 * them.
 */
#include "framework/services/music/BASS_INSTANCE.h"

#include "framework/services/music/library_error.h"
#include "framework/services/music/shared_binding.h"

namespace Lumo {

namespace {

SharedBinding<BASS_INSTANCE> g_bass;

// Casts through a plain function pointer type, which compilers accept as a neutral step between
// unlike signatures. Nothing checks F against the export, so a wrong type here would show up only
// as a broken call.
template <typename F>
F as_(win::FARPROC address) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(address));
}

} // namespace

BASS_INSTANCE* BASS_INSTANCE::load_library() {
    BASS_INSTANCE* binding = g_bass.acquire([] { return new BASS_INSTANCE; });
    // The constructor returns quietly when the DLL does not load, so the failure is reported here,
    // after the binding exists.
    if (!binding->m_module)
        library_error("Can't find bass.dll.");
    return binding;
}

void BASS_INSTANCE::free_library() {
    g_bass.release();
}

BASS_INSTANCE* BASS_INSTANCE::instance() {
    return g_bass.instance();
}

BASS_INSTANCE::BASS_INSTANCE() {
    // The current folder only: the entry point has made it the program's folder.
    m_module = win::LoadLibraryA(".\\bass.dll");
    if (!m_module)
        return;
    // Held untyped for now: its argument list depends on the generation, which is known only once
    // BASS_SetConfig has been looked up.
    win::FARPROC init = find_("BASS_Init", true);
    BASS_Free = as_<win::bass::Free>(find_("BASS_Free", true));
    BASS_Stop = as_<win::bass::Stop>(find_("BASS_Stop", true));
    BASS_Start = as_<win::bass::Start>(find_("BASS_Start", true));
    BASS_SetGlobalVolumes = as_<win::bass::SetGlobalVolumes>(find_("BASS_SetGlobalVolumes", false));
    BASS_SetVolume = as_<win::bass::SetVolume>(find_("BASS_SetVolume", false));
    // Either volume function is enough, so each is looked up as optional and only the absence of
    // both is an error.
    if (!BASS_SetGlobalVolumes && !BASS_SetVolume)
        library_error("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
    BASS_SetConfig = as_<win::bass::SetConfig>(find_("BASS_SetConfig", false));
    BASS_GetConfig = find_("BASS_GetConfig", false);
    BASS_GetVolume = find_("BASS_GetVolume", true);
    BASS_GetInfo = find_("BASS_GetInfo", true);
    BASS_GetVersion = find_("BASS_GetVersion", true);
    BASS_ChannelStop = as_<win::bass::ChannelStop>(find_("BASS_ChannelStop", true));
    BASS_ChannelPlay = as_<win::bass::ChannelPlay>(find_("BASS_ChannelPlay", true));
    BASS_ChannelPause = as_<win::bass::ChannelPause>(find_("BASS_ChannelPause", true));
    BASS_ChannelSetAttributes =
        as_<win::bass::ChannelSetAttributes>(find_("BASS_ChannelSetAttributes", true));
    BASS_ChannelGetAttributes = find_("BASS_ChannelGetAttributes", true);
    BASS_ChannelSetPosition =
        as_<win::bass::ChannelSetPosition>(find_("BASS_ChannelSetPosition", true));
    BASS_ChannelGetPosition = find_("BASS_ChannelGetPosition", true);
    BASS_ChannelIsActive = as_<win::bass::ChannelIsActive>(find_("BASS_ChannelIsActive", true));
    BASS_ChannelSetFlags = as_<win::bass::ChannelSetFlags>(find_("BASS_ChannelSetFlags", true));
    BASS_ChannelSlideAttributes = find_("BASS_ChannelSlideAttributes", true);
    BASS_ChannelIsSliding = find_("BASS_ChannelIsSliding", true);
    BASS_ChannelGetLevel = find_("BASS_ChannelGetLevel", true);
    BASS_ChannelSetSync = find_("BASS_ChannelSetSync", true);
    BASS_ChannelRemoveSync = find_("BASS_ChannelRemoveSync", true);
    BASS_ChannelGetData = find_("BASS_ChannelGetData", true);
    BASS_FXSetParameters = find_("BASS_FXSetParameters", true);
    BASS_FXGetParameters = find_("BASS_FXGetParameters", true);
    BASS_ChannelSetFX = find_("BASS_ChannelSetFX", true);
    BASS_ChannelRemoveFX = find_("BASS_ChannelRemoveFX", true);
    win::FARPROC music_load = find_("BASS_MusicLoad", true);
    BASS_MusicFree = as_<win::bass::MusicFree>(find_("BASS_MusicFree", true));
    BASS_MusicGetAttribute = find_("BASS_MusicGetAttribute", true);
    BASS_MusicSetAttribute =
        as_<win::bass::MusicSetAttribute>(find_("BASS_MusicSetAttribute", true));
    BASS_StreamCreateFile = as_<win::bass::StreamCreateFile>(find_("BASS_StreamCreateFile", true));
    BASS_StreamFree = as_<win::bass::StreamFree>(find_("BASS_StreamFree", true));
    BASS_MusicGetOrders = find_("BASS_MusicGetOrders", true);
    BASS_MusicGetOrderPosition = find_("BASS_MusicGetOrderPosition", true);
    BASS_SampleLoad = find_("BASS_SampleLoad", true);
    BASS_SampleFree = find_("BASS_SampleFree", true);
    BASS_SampleSetInfo = find_("BASS_SampleSetInfo", true);
    BASS_SampleGetInfo = find_("BASS_SampleGetInfo", true);
    BASS_SampleGetChannel = find_("BASS_SampleGetChannel", true);
    BASS_SampleStop = find_("BASS_SampleStop", true);
    BASS_ErrorGetCode = find_("BASS_ErrorGetCode", true);
    // True means BASS_SetConfig can be called without a null test, which BassMusicInterface relies
    // on.
    m_second_generation = BASS_SetConfig != nullptr;
    // The slots of the other generation stay null. The last three lookups in this branch are
    // optional, so they can be null even here.
    if (m_second_generation) {
        BASS_Init = as_<win::bass::Init>(init);
        BASS_MusicLoad = as_<win::bass::MusicLoad>(music_load);
        BASS_PluginLoad = find_("BASS_PluginLoad", false);
        BASS_ChannelGetLength = find_("BASS_ChannelGetLength", false);
        BASS_ChannelPreBuf = find_("BASS_ChannelPreBuf", false);
    } else {
        BASS_Init_first = as_<win::bass::InitFirst>(init);
        BASS_MusicLoad_first = as_<win::bass::MusicLoadFirst>(music_load);
    }
}

// Unloading makes the stored addresses invalid, so nothing may call through the table afterwards.
// m_module is null when loading failed.
BASS_INSTANCE::~BASS_INSTANCE() {
    if (m_module)
        win::FreeLibrary(m_module);
}

// A missing "BASS_Stop", which is required, gives the message "BASS_Stop function not found in
// bass.dll"; an optional one comes back as null for the caller to test.
win::FARPROC BASS_INSTANCE::find_(const char* name, bool required) {
    win::FARPROC address = win::GetProcAddress(m_module, name);
    if (!address && required)
        library_error(std::string(name) + " function not found in bass.dll");
    return address;
}

} // namespace Lumo

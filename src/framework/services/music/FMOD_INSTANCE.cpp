/*
 * Loads fmod.dll and fills one shared table of typed entry points. load_library builds it through
 * g_fmod on the first call and adds a reference on later ones; free_library gives one back, so the
 * calls have to be paired. In the constructor each bind_ call ties a slot to one export, and since
 * each of them is required, a loaded table has no gaps.
 */
#include "framework/services/music/FMOD_INSTANCE.h"

#include "framework/services/music/library_error.h"
#include "framework/services/music/shared_binding.h"
#include "platform/core/module.h"

namespace Lumo {

namespace {

SharedBinding<FMOD_INSTANCE> g_fmod;

} // namespace

FMOD_INSTANCE* FMOD_INSTANCE::load_library() {
    FMOD_INSTANCE* binding = g_fmod.acquire([] { return new FMOD_INSTANCE; });
    // A DLL that did not load leaves a binding with a null module, which is reported here rather
    // than in the constructor.
    if (!binding->m_module)
        library_error("Can't find fmod.dll.");
    return binding;
}

void FMOD_INSTANCE::free_library() {
    g_fmod.release();
}

FMOD_INSTANCE* FMOD_INSTANCE::instance() {
    return g_fmod.instance();
}

// Takes the function type from the slot, so slot and name have to be paired correctly by hand;
// nothing checks the signature.
template <typename F>
void FMOD_INSTANCE::bind_(F& slot, const char* decorated_name) {
    win::FARPROC address = win::GetProcAddress(m_module, decorated_name);
    if (!address)
        library_error(std::string("\"") + decorated_name + "\" function not found in fmod.dll");
    slot = reinterpret_cast<F>(reinterpret_cast<void (*)()>(address));
}

FMOD_INSTANCE::FMOD_INSTANCE() {
    m_module = win::LoadLibraryA("fmod.dll");
    if (!m_module)
        return;
    // The names follow the 32-bit stdcall form: an underscore, the name, then the argument bytes.
    // "_FSOUND_Init@12" takes three 4-byte arguments and "_FSOUND_Close@0" none.
    bind_(FSOUND_SetBufferSize, "_FSOUND_SetBufferSize@4");
    bind_(FSOUND_SetHWND, "_FSOUND_SetHWND@4");
    bind_(FSOUND_Init, "_FSOUND_Init@12");
    bind_(FSOUND_Close, "_FSOUND_Close@0");
    bind_(FSOUND_Sample_Load, "_FSOUND_Sample_Load@16");
    bind_(FSOUND_Sample_Alloc, "_FSOUND_Sample_Alloc@28");
    bind_(FSOUND_Sample_Free, "_FSOUND_Sample_Free@4");
    bind_(FSOUND_Sample_Lock, "_FSOUND_Sample_Lock@28");
    bind_(FSOUND_Sample_Unlock, "_FSOUND_Sample_Unlock@20");
    bind_(FSOUND_Sample_SetLoopPoints, "_FSOUND_Sample_SetLoopPoints@12");
    bind_(FSOUND_Sample_GetLength, "_FSOUND_Sample_GetLength@4");
    bind_(FSOUND_Sample_GetDefaults, "_FSOUND_Sample_GetDefaults@20");
    bind_(FSOUND_Sample_GetMode, "_FSOUND_Sample_GetMode@4");
    bind_(FSOUND_PlaySound, "_FSOUND_PlaySound@8");
    bind_(FSOUND_StopSound, "_FSOUND_StopSound@4");
    bind_(FSOUND_SetVolume, "_FSOUND_SetVolume@8");
    bind_(FSOUND_SetPaused, "_FSOUND_SetPaused@8");
    bind_(FSOUND_SetLoopMode, "_FSOUND_SetLoopMode@8");
    bind_(FSOUND_IsPlaying, "_FSOUND_IsPlaying@4");
    bind_(FSOUND_Stream_OpenFile, "_FSOUND_Stream_OpenFile@12");
    bind_(FSOUND_Stream_Close, "_FSOUND_Stream_Close@4");
    bind_(FSOUND_Stream_Play, "_FSOUND_Stream_Play@8");
    bind_(FMUSIC_LoadSong, "_FMUSIC_LoadSong@4");
    bind_(FMUSIC_PlaySong, "_FMUSIC_PlaySong@4");
    bind_(FMUSIC_StopSong, "_FMUSIC_StopSong@4");
    bind_(FMUSIC_SetLooping, "_FMUSIC_SetLooping@8");
    bind_(FMUSIC_SetOrder, "_FMUSIC_SetOrder@8");
    bind_(FMUSIC_SetPaused, "_FMUSIC_SetPaused@8");
    bind_(FMUSIC_SetMasterVolume, "_FMUSIC_SetMasterVolume@8");
    bind_(FMUSIC_IsPlaying, "_FMUSIC_IsPlaying@4");
}

FMOD_INSTANCE::~FMOD_INSTANCE() {
    if (m_module)
        win::FreeLibrary(m_module);
}

} // namespace Lumo

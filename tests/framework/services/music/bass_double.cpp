/*
 * Stands in for "bass.dll" by registering functions that write their arguments as text into one
 * shared State and return simple scripted answers. install picks the argument lists and entries of
 * a generation and starts from an empty State, so it has to run before the code under test looks
 * up its entry points. Loads hand out handles from one counter, and a stream load also keeps a
 * snapshot of its memory, which is compared when the stream is freed. Streams therefore have to be
 * freed before restore, which drops the snapshots.
 */
#include "framework/services/music/bass_double.h"

#include "framework/services/music/call_log.h"
#include "platform/audio/mixer.h"
#include "platform/audio_libs/bass.h"
#include "platform/core/module.h"

#include <cinttypes>
#include <cstdio>

namespace lumo_test::bass_double {

namespace {

using namespace win;

// The pointer is borrowed and is read again when the stream is freed, so the caller's buffer has
// to outlive the stream. The copy supplies both the expected bytes and their count.
struct StreamMemory {
    const std::uint8_t* data;
    std::vector<std::uint8_t> copy; // what it held when the stream was made
};
std::map<DWORD, StreamMemory> g_streams;

// BASS's start-up may set the wave-out volume; the interface puts it back.
void reset_wave_out_() {
    // Without this write a test could not tell an interface that restores the volume from one that
    // never touches it: a test that sets 30000 finds 65535 here unless the old value is put back.
    audio::set_output_volume(65535);
}

BOOL init_(int device, DWORD frequency, DWORD flags, HWND window, const void* guid) {
    // The window is logged as a decimal number, and the guid as a word, which keeps a varying
    // address out of the expected text.
    record_call(state().calls, "BASS_Init(%d, %u, %u, %" PRIuPTR ", %s)", device, frequency, flags,
                reinterpret_cast<std::uintptr_t>(window), guid ? "guid" : "null");
    reset_wave_out_();
    return TRUE;
}
// The older argument list has no guid. The function must match the list of the generation it is
// registered for, since callers reach it through an untyped entry point.
BOOL init_first_(int device, DWORD frequency, DWORD flags, HWND window) {
    record_call(state().calls, "BASS_Init(%d, %u, %u, %" PRIuPTR ")", device, frequency, flags,
                reinterpret_cast<std::uintptr_t>(window));
    reset_wave_out_();
    return TRUE;
}
BOOL free_() {
    record_call(state().calls, "BASS_Free()");
    return TRUE;
}
BOOL stop_() {
    record_call(state().calls, "BASS_Stop()");
    return TRUE;
}
BOOL start_() {
    record_call(state().calls, "BASS_Start()");
    return TRUE;
}
BOOL set_global_volumes_(int music, int sample, int stream) {
    record_call(state().calls, "BASS_SetGlobalVolumes(%d, %d, %d)", music, sample, stream);
    return TRUE;
}
BOOL set_volume_(DWORD volume) {
    record_call(state().calls, "BASS_SetVolume(%u)", volume);
    return TRUE;
}
DWORD set_config_(DWORD option, DWORD value) {
    record_call(state().calls, "BASS_SetConfig(%u, %u)", option, value);
    return value;
}
BOOL channel_stop_(DWORD handle) {
    record_call(state().calls, "BASS_ChannelStop(%u)", handle);
    // Forgetting the scripted answer makes the channel report 0 from now on, as a stopped one
    // would. A handle without an entry is left as it is.
    state().active.erase(handle);
    return TRUE;
}
BOOL channel_play_(DWORD handle, BOOL restart) {
    // Playing does not mark the channel active; a test that needs it to count as playing sets
    // state().active itself.
    record_call(state().calls, "BASS_ChannelPlay(%u, %d)", handle, restart);
    return TRUE;
}
BOOL channel_pause_(DWORD handle) {
    record_call(state().calls, "BASS_ChannelPause(%u)", handle);
    return TRUE;
}
BOOL channel_set_attributes_(DWORD handle, int frequency, int volume, int pan) {
    record_call(state().calls, "BASS_ChannelSetAttributes(%u, %d, %d, %d)", handle, frequency,
                volume, pan);
    return TRUE;
}
BOOL channel_set_position_(DWORD handle, QWORD position) {
    // All 64 bits are printed in hex, so a sign-extended module position shows its upper half, and
    // byte 5000 reads 0x1388.
    record_call(state().calls, "BASS_ChannelSetPosition(%u, 0x%" PRIX64 ")", handle, position);
    return TRUE;
}
DWORD channel_is_active_(DWORD handle) {
    // The query is logged too, so a test that compares the whole log sees it, while calls_of can
    // pass over it.
    record_call(state().calls, "BASS_ChannelIsActive(%u)", handle);
    auto found = state().active.find(handle);
    return found == state().active.end() ? 0 : found->second;
}
BOOL channel_set_flags_(DWORD handle, DWORD flags) {
    record_call(state().calls, "BASS_ChannelSetFlags(%u, 0x%X)", handle, flags);
    return TRUE;
}
HMUSIC music_load_(BOOL memory, const void*, QWORD offset, DWORD length, DWORD flags,
                   DWORD frequency) {
    record_call(state().calls, "BASS_MusicLoad(%d, memory, %" PRIu64 ", %u, %u, %u)", memory,
                offset, length, flags, frequency);
    // A refused load uses up no handle. Modules and streams share the counter, so a stream, a
    // module and a stream loaded in turn get 1, 2 and 3.
    return state().refuse_loads ? 0 : state().next_handle++;
}
HMUSIC music_load_first_(BOOL memory, const void*, DWORD offset, DWORD length, DWORD flags) {
    record_call(state().calls, "BASS_MusicLoad(%d, memory, %u, %u, %u)", memory, offset, length,
                flags);
    return state().refuse_loads ? 0 : state().next_handle++;
}
BOOL music_free_(HMUSIC music) {
    record_call(state().calls, "BASS_MusicFree(%u)", music);
    return TRUE;
}
BOOL music_set_attribute_(DWORD handle, DWORD attribute, DWORD value) {
    record_call(state().calls, "BASS_MusicSetAttribute(%u, %u, %u)", handle, attribute, value);
    return TRUE;
}
HSTREAM stream_create_file_(BOOL memory, const void* file, QWORD offset, QWORD length,
                            DWORD flags) {
    record_call(state().calls, "BASS_StreamCreateFile(%d, memory, %" PRIu64 ", %" PRIu64 ", %u)",
                memory, offset, length, flags);
    if (state().refuse_loads)
        return 0;
    DWORD handle = state().next_handle++;
    auto* data = static_cast<const std::uint8_t*>(file);
    // The bytes are copied now, so that a buffer changed later differs from the copy.
    g_streams[handle] = {data, std::vector<std::uint8_t>(data, data + length)};
    return handle;
}
BOOL stream_free_(HSTREAM stream) {
    record_call(state().calls, "BASS_StreamFree(%u)", stream);
    auto found = g_streams.find(stream);
    // A handle with no snapshot, such as one from a module load, is logged and otherwise ignored.
    if (found != g_streams.end()) {
        // Reading freed memory here is what AddressSanitizer would catch.
        const StreamMemory& m = found->second;
        if (std::vector<std::uint8_t>(m.data, m.data + m.copy.size()) == m.copy)
            ++state().streams_freed_intact;
        // Erasing the entry keeps a second free of the same handle from being counted again.
        g_streams.erase(found);
    }
    return TRUE;
}
std::intptr_t not_called_() {
    // Leaves a mark in the log, so a test that compares the full list of calls fails if one of
    // these entries is used.
    record_call(state().calls, "not called");
    return 0;
}

template <typename F>
ModuleSymbol symbol_(const char* name, F function) {
    // The pointer loses its signature here, so the caller must cast it back to the matching one
    // before calling.
    return {name, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function))};
}

} // namespace

State& state() {
    // Built on first use, so it is ready whichever source file asks first.
    static State s;
    return s;
}

void install(bool first_generation) {
    // Handles restart at 1, so snapshots from an earlier installation would clash with new streams
    // and are dropped as well.
    state() = State{};
    g_streams.clear();
    std::vector<ModuleSymbol> symbols = {
        first_generation ? symbol_("BASS_Init", &init_first_) : symbol_("BASS_Init", &init_),
        symbol_("BASS_Free", &free_),
        symbol_("BASS_Stop", &stop_),
        symbol_("BASS_Start", &start_),
        symbol_("BASS_SetGlobalVolumes", &set_global_volumes_),
        symbol_("BASS_SetVolume", &set_volume_),
        symbol_("BASS_ChannelStop", &channel_stop_),
        symbol_("BASS_ChannelPlay", &channel_play_),
        symbol_("BASS_ChannelPause", &channel_pause_),
        symbol_("BASS_ChannelSetAttributes", &channel_set_attributes_),
        symbol_("BASS_ChannelSetPosition", &channel_set_position_),
        symbol_("BASS_ChannelIsActive", &channel_is_active_),
        symbol_("BASS_ChannelSetFlags", &channel_set_flags_),
        first_generation ? symbol_("BASS_MusicLoad", &music_load_first_)
                         : symbol_("BASS_MusicLoad", &music_load_),
        symbol_("BASS_MusicFree", &music_free_),
        symbol_("BASS_MusicSetAttribute", &music_set_attribute_),
        symbol_("BASS_StreamCreateFile", &stream_create_file_),
        symbol_("BASS_StreamFree", &stream_free_),
    };
    // These entries exist in the second generation alone, so a lookup in the first one fails for
    // them.
    if (!first_generation)
        symbols.push_back(symbol_("BASS_SetConfig", &set_config_));
    // Entries that the tests do not expect to be called still need to be found, because the
    // binding ends the program when a required one is missing.
    std::vector<const char*> others = {"BASS_GetVolume",          "BASS_GetInfo",
                                       "BASS_GetVersion",         "BASS_ChannelGetAttributes",
                                       "BASS_ChannelGetPosition", "BASS_ChannelSlideAttributes",
                                       "BASS_ChannelIsSliding",   "BASS_ChannelGetLevel",
                                       "BASS_ChannelSetSync",     "BASS_ChannelRemoveSync",
                                       "BASS_ChannelGetData",     "BASS_FXSetParameters",
                                       "BASS_FXGetParameters",    "BASS_ChannelSetFX",
                                       "BASS_ChannelRemoveFX",    "BASS_MusicGetAttribute",
                                       "BASS_MusicGetOrders",     "BASS_MusicGetOrderPosition",
                                       "BASS_SampleLoad",         "BASS_SampleFree",
                                       "BASS_SampleSetInfo",      "BASS_SampleGetInfo",
                                       "BASS_SampleGetChannel",   "BASS_SampleStop",
                                       "BASS_ErrorGetCode"};
    if (!first_generation)
        others.insert(others.end(), {"BASS_GetConfig", "BASS_PluginLoad", "BASS_ChannelGetLength",
                                     "BASS_ChannelPreBuf"});
    for (const char* name : others)
        symbols.push_back({name, &not_called_});
    register_module("bass.dll", std::move(symbols));
}

void restore() {
    // Registers the library's own symbols under the same name, which also brings back entries that
    // a test removed.
    register_module("bass.dll", bass_module_symbols());
    g_streams.clear();
}

std::vector<std::string> calls_of(const std::string& prefix) {
    return calls_starting_with(state().calls, prefix);
}

void clear_calls() {
    // Empties the log alone; handles, scripted answers and the count of intact streams carry on.
    state().calls.clear();
}

} // namespace lumo_test::bass_double

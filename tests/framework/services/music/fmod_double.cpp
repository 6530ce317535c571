/*
 * Plays the part of fmod.dll with plain functions that log their arguments as text and keep just
 * enough state for the callers to go on. install() empties that state and registers the functions
 * under their exported names, so it has to run before the code under test looks them up. The
 * handles given out are the addresses of Sample and Song objects owned here, and a handle coming
 * back is recognised by comparing addresses. Samples live in the shared State, where tests script
 * and inspect them; songs and channel flags stay private to the double.
 */
#include "framework/services/music/fmod_double.h"

#include "framework/services/music/call_log.h"
#include "platform/audio_libs/fmod.h"
#include "platform/core/module.h"
#include "platform/crt/stdio.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace lumo_test::fmod_double {

namespace {

using win::fmod::FMUSIC_MODULE;
using win::fmod::FSOUND_SAMPLE;
using win::fmod::FSOUND_STREAM;

struct Song {
    int number = 0;
    bool playing = false;
};
// Held by pointer because a song's address is its handle: the vector may grow and move its
// elements, but the songs stay where they are. Entries are dropped only by install(), so a stopped
// song keeps its number.
std::vector<std::unique_ptr<Song>> g_songs;
// Keyed by channel number. Reading a channel that was never played through operator[] adds it as
// false, which is the wanted answer.
std::map<int, bool> g_channels_playing;

// Compares addresses without following the reference, so a stray or outdated pointer prints as
// "unknown" instead of being read. Samples are searched before songs.
std::string name_(const void* reference) {
    if (!reference)
        return "null";
    for (auto& s : state().samples)
        if (s.get() == reference)
            return "sample#" + std::to_string(s->number);
    for (auto& s : g_songs)
        if (s.get() == reference)
            return "song#" + std::to_string(s->number);
    return "unknown";
}

// Numbers start at 1 and follow the order of creation. As sample_free_ removes nothing, a number
// is not used twice until install() starts over: the third sample made is "sample#3" even if the
// first two were freed.
FSOUND_SAMPLE* add_(Sample sample) {
    sample.number = static_cast<int>(state().samples.size()) + 1;
    state().samples.push_back(std::make_unique<Sample>(std::move(sample)));
    return reinterpret_cast<FSOUND_SAMPLE*>(state().samples.back().get());
}

Sample* as_(FSOUND_SAMPLE* reference) {
    return sample_of(reference);
}

// Bytes for one sample on every channel: mode 0 is 16-bit stereo, 2 * 2 = 4; mono alone gives 2 *
// 1 = 2; mono with 8 bits gives 1.
unsigned frame_bytes_(unsigned mode) {
    return ((mode & win::fmod::FSOUND_8BITS) ? 1u : 2u) *
           ((mode & win::fmod::FSOUND_MONO) ? 1u : 2u);
}

// A cache file: the 44-byte header and its samples.
bool read_wav_(const char* path, Sample& out) {
    std::FILE* file = win::fopen(path, "rb");
    if (!file)
        return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    // The size check comes first because the fixed offsets below reach into the header; a shorter
    // file, or one without the RIFF mark, counts as unreadable.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return false;
    // One byte is enough for the small channel and bit counts, though the header gives each field
    // two.
    unsigned channels = bytes[22];
    unsigned bits = bytes[34];
    // Little-endian, low byte first: 0x22, 0x56, 0 gives 34 + 86 * 256 = 22050. The fourth byte of
    // the field is left out, so rates have to stay below 2^24.
    out.frequency = static_cast<int>(bytes[24] | bytes[25] << 8 | bytes[26] << 16);
    out.mode =
        (channels == 1 ? win::fmod::FSOUND_MONO : 0) | (bits == 8 ? win::fmod::FSOUND_8BITS : 0);
    // Takes whatever follows the header as sample data; the length stored in the header is not
    // consulted.
    out.data.assign(bytes.begin() + 44, bytes.end());
    return true;
}

signed char set_buffer_size_(int milliseconds) {
    record_call(state().calls, "FSOUND_SetBufferSize(%d)", milliseconds);
    return 1;
}
signed char set_hwnd_(void* window) {
    record_call(state().calls, "FSOUND_SetHWND(%" PRIuPTR ")",
                reinterpret_cast<std::uintptr_t>(window));
    return 1;
}
signed char fmod_init_(int rate, int channels, unsigned flags) {
    record_call(state().calls, "FSOUND_Init(%d, %d, %u)", rate, channels, flags);
    return 1;
}
void close_() {
    record_call(state().calls, "FSOUND_Close()");
}
// A scripted path wins over the disk, so a test can supply an .ogg or .mp3 that does not exist.
// Otherwise only names ending in ".wav" are tried as files, which lets a cache file written by the
// code under test be loaded back. Anything else gives null.
FSOUND_SAMPLE* sample_load_(int index, const char* path, unsigned mode, int length) {
    record_call(state().calls, "FSOUND_Sample_Load(%d, %s, %u, %d)", index, path, mode, length);
    // The scripted sample is copied into the new one, so the same path can be loaded again and
    // gives a separate handle each time.
    auto found = state().scripted.find(path);
    if (found != state().scripted.end())
        return add_(found->second);
    Sample sample;
    // The length test guards the pointer arithmetic: without it a path shorter than four
    // characters would be compared from before its start.
    if (std::strlen(path) > 4 && std::strcmp(path + std::strlen(path) - 4, ".wav") == 0 &&
        read_wav_(path, sample))
        return add_(std::move(sample));
    return nullptr;
}
FSOUND_SAMPLE* sample_alloc_(int index, int length, unsigned mode, int frequency, int volume,
                             int pan, int priority) {
    Sample sample;
    sample.mode = mode;
    sample.frequency = frequency;
    // The length counts frames, not bytes: 5 frames of 16-bit mono make 5 * 2 = 10 zero bytes.
    sample.data.assign(static_cast<std::size_t>(length) * frame_bytes_(mode), 0);
    // Added before the call is logged, because the log line ends with the new sample's name.
    FSOUND_SAMPLE* made = add_(std::move(sample));
    record_call(state().calls, "FSOUND_Sample_Alloc(%d, %d, 0x%X, %d, %d, %d, %d) = %s", index,
                length, mode, frequency, volume, pan, priority, name_(made).c_str());
    return made;
}
// Only logs. The sample stays in the state, so later log lines can still name it and a test can
// still look at its data.
void sample_free_(FSOUND_SAMPLE* sample) {
    record_call(state().calls, "FSOUND_Sample_Free(%s)", name_(sample).c_str());
}
// Hands out a pointer straight into the sample's data, so what the caller writes is in place at
// once and unlocking has nothing to copy back. The block is never split in two: the second part is
// always null with length 0.
signed char sample_lock_(FSOUND_SAMPLE* sample, int offset, int length, void** first, void** second,
                         unsigned* first_length, unsigned* second_length) {
    record_call(state().calls, "FSOUND_Sample_Lock(%s, %d, %d)", name_(sample).c_str(), offset,
                length);
    Sample* s = as_(sample);
    // On failure the four outputs are left untouched, so a caller must look at the result first.
    // An offset equal to the size passes and yields an empty block; a length past the end is cut
    // to what remains.
    if (state().lock_fails || !s || offset < 0 || static_cast<std::size_t>(offset) > s->data.size())
        return 0;
    *first = s->data.data() + offset;
    *first_length = static_cast<unsigned>(
        std::min<std::size_t>(static_cast<std::size_t>(length), s->data.size() - offset));
    *second = nullptr;
    *second_length = 0;
    return 1;
}
signed char sample_unlock_(FSOUND_SAMPLE* sample, void*, void*, unsigned first_length,
                           unsigned second_length) {
    record_call(state().calls, "FSOUND_Sample_Unlock(%s, %u, %u)", name_(sample).c_str(),
                first_length, second_length);
    return 1;
}
signed char sample_set_loop_points_(FSOUND_SAMPLE* sample, int start, int end) {
    record_call(state().calls, "FSOUND_Sample_SetLoopPoints(%s, %d, %d)", name_(sample).c_str(),
                start, end);
    return 1;
}
// Returns frames: 8 bytes of 16-bit mono are 8 / 2 = 4. This and the two getters below leave no
// log entry, so the tests' exact call lists do not mention them.
unsigned sample_get_length_(FSOUND_SAMPLE* sample) {
    Sample* s = as_(sample);
    return s ? static_cast<unsigned>(s->data.size() / frame_bytes_(s->mode)) : 0;
}
// Any output pointer may be null and is then skipped. An unknown sample reports frequency 0 and
// still returns success.
signed char sample_get_defaults_(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan,
                                 int* priority) {
    Sample* s = as_(sample);
    if (frequency)
        *frequency = s ? s->frequency : 0;
    for (int* other : {volume, pan, priority})
        if (other)
            *other = 0;
    return 1;
}
unsigned sample_get_mode_(FSOUND_SAMPLE* sample) {
    Sample* s = as_(sample);
    return s ? s->mode : 0;
}
// The requested channel is returned unchanged, with no search for a free one, and is marked as
// playing until stop_sound_ clears it; a sound never ends by itself.
int play_sound_(int channel, FSOUND_SAMPLE* sample) {
    record_call(state().calls, "FSOUND_PlaySound(%d, %s)", channel, name_(sample).c_str());
    g_channels_playing[channel] = true;
    return channel;
}
signed char stop_sound_(int channel) {
    record_call(state().calls, "FSOUND_StopSound(%d)", channel);
    g_channels_playing[channel] = false;
    return 1;
}
signed char fmod_set_volume_(int channel, int volume) {
    record_call(state().calls, "FSOUND_SetVolume(%d, %d)", channel, volume);
    return 1;
}
// Pausing leaves the playing flag alone, so a paused channel still reports that it plays.
signed char set_paused_(int channel, signed char paused) {
    record_call(state().calls, "FSOUND_SetPaused(%d, %d)", channel, paused);
    return 1;
}
signed char set_loop_mode_(int channel, unsigned mode) {
    record_call(state().calls, "FSOUND_SetLoopMode(%d, %u)", channel, mode);
    return 1;
}
signed char is_playing_(int channel) {
    record_call(state().calls, "FSOUND_IsPlaying(%d)", channel);
    return g_channels_playing[channel] ? 1 : 0;
}
// Every successful load makes a new song, even for a path loaded before. The number is taken after
// the push, so the first song is 1.
FMUSIC_MODULE* load_song_(const char* path) {
    record_call(state().calls, "FMUSIC_LoadSong(%s)", path);
    if (!state().songs.count(path))
        return nullptr;
    g_songs.push_back(std::make_unique<Song>());
    g_songs.back()->number = static_cast<int>(g_songs.size());
    return reinterpret_cast<FMUSIC_MODULE*>(g_songs.back().get());
}
// Gives null for a null or unknown module, which the callers below accept.
Song* song_(FMUSIC_MODULE* module) {
    for (auto& s : g_songs)
        if (reinterpret_cast<FMUSIC_MODULE*>(s.get()) == module)
            return s.get();
    return nullptr;
}
signed char play_song_(FMUSIC_MODULE* module) {
    record_call(state().calls, "FMUSIC_PlaySong(%s)", name_(module).c_str());
    if (Song* s = song_(module))
        s->playing = true;
    return 1;
}
signed char stop_song_(FMUSIC_MODULE* module) {
    record_call(state().calls, "FMUSIC_StopSong(%s)", name_(module).c_str());
    if (Song* s = song_(module))
        s->playing = false;
    return 1;
}
signed char set_looping_(FMUSIC_MODULE* module, signed char looping) {
    record_call(state().calls, "FMUSIC_SetLooping(%s, %d)", name_(module).c_str(), looping);
    return 1;
}
signed char set_order_(FMUSIC_MODULE* module, int order) {
    record_call(state().calls, "FMUSIC_SetOrder(%s, %d)", name_(module).c_str(), order);
    return 1;
}
signed char music_set_paused_(FMUSIC_MODULE* module, signed char paused) {
    record_call(state().calls, "FMUSIC_SetPaused(%s, %d)", name_(module).c_str(), paused);
    return 1;
}
signed char set_master_volume_(FMUSIC_MODULE* module, int volume) {
    record_call(state().calls, "FMUSIC_SetMasterVolume(%s, %d)", name_(module).c_str(), volume);
    return 1;
}
// A null module is a normal question here: sample music has no module, and the answer is then 0.
signed char music_is_playing_(FMUSIC_MODULE* module) {
    record_call(state().calls, "FMUSIC_IsPlaying(%s)", name_(module).c_str());
    Song* s = song_(module);
    return s && s->playing ? 1 : 0;
}
// The three stream functions are there so that their names resolve. Should one be used, its "not
// called" entry upsets any test that compares the whole log.
FSOUND_STREAM* stream_open_file_(const char*, unsigned, int) {
    record_call(state().calls, "not called");
    return nullptr;
}
signed char stream_close_(FSOUND_STREAM*) {
    record_call(state().calls, "not called");
    return 0;
}
int stream_play_(int, FSOUND_STREAM*) {
    record_call(state().calls, "not called");
    return 0;
}

// A function pointer may be converted to another function type and back; the step through void
// (*)() keeps GCC from warning about mismatched signatures. The caller has to convert back to the
// real signature before calling.
template <typename F>
win::ModuleSymbol fmod_symbol_(const char* name, F function) {
    return {name, reinterpret_cast<win::FARPROC>(reinterpret_cast<void (*)()>(function))};
}

} // namespace

State& state() {
    static State s;
    return s;
}

// Null matches nothing, as the stored pointers are never null, so a test can check the result with
// one ASSERT_NE.
Sample* sample_of(const void* reference) {
    for (auto& s : state().samples)
        if (s.get() == reference)
            return s.get();
    return nullptr;
}

// Replacing the state destroys the old samples and songs, so handles from before this call must
// not be used any more.
void install() {
    state() = State{};
    g_songs.clear();
    g_channels_playing.clear();
    win::restore_modules();
    // The number after @ is the size of the arguments in bytes under 32-bit stdcall: FSOUND_Init
    // takes three values of 4 bytes, so @12. A function with another argument list needs another
    // suffix here.
    win::register_module("fmod.dll",
                         {fmod_symbol_("_FSOUND_SetBufferSize@4", &set_buffer_size_),
                          fmod_symbol_("_FSOUND_SetHWND@4", &set_hwnd_),
                          fmod_symbol_("_FSOUND_Init@12", &fmod_init_),
                          fmod_symbol_("_FSOUND_Close@0", &close_),
                          fmod_symbol_("_FSOUND_Sample_Load@16", &sample_load_),
                          fmod_symbol_("_FSOUND_Sample_Alloc@28", &sample_alloc_),
                          fmod_symbol_("_FSOUND_Sample_Free@4", &sample_free_),
                          fmod_symbol_("_FSOUND_Sample_Lock@28", &sample_lock_),
                          fmod_symbol_("_FSOUND_Sample_Unlock@20", &sample_unlock_),
                          fmod_symbol_("_FSOUND_Sample_SetLoopPoints@12", &sample_set_loop_points_),
                          fmod_symbol_("_FSOUND_Sample_GetLength@4", &sample_get_length_),
                          fmod_symbol_("_FSOUND_Sample_GetDefaults@20", &sample_get_defaults_),
                          fmod_symbol_("_FSOUND_Sample_GetMode@4", &sample_get_mode_),
                          fmod_symbol_("_FSOUND_PlaySound@8", &play_sound_),
                          fmod_symbol_("_FSOUND_StopSound@4", &stop_sound_),
                          fmod_symbol_("_FSOUND_SetVolume@8", &fmod_set_volume_),
                          fmod_symbol_("_FSOUND_SetPaused@8", &set_paused_),
                          fmod_symbol_("_FSOUND_SetLoopMode@8", &set_loop_mode_),
                          fmod_symbol_("_FSOUND_IsPlaying@4", &is_playing_),
                          fmod_symbol_("_FSOUND_Stream_OpenFile@12", &stream_open_file_),
                          fmod_symbol_("_FSOUND_Stream_Close@4", &stream_close_),
                          fmod_symbol_("_FSOUND_Stream_Play@8", &stream_play_),
                          fmod_symbol_("_FMUSIC_LoadSong@4", &load_song_),
                          fmod_symbol_("_FMUSIC_PlaySong@4", &play_song_),
                          fmod_symbol_("_FMUSIC_StopSong@4", &stop_song_),
                          fmod_symbol_("_FMUSIC_SetLooping@8", &set_looping_),
                          fmod_symbol_("_FMUSIC_SetOrder@8", &set_order_),
                          fmod_symbol_("_FMUSIC_SetPaused@8", &music_set_paused_),
                          fmod_symbol_("_FMUSIC_SetMasterVolume@8", &set_master_volume_),
                          fmod_symbol_("_FMUSIC_IsPlaying@4", &music_is_playing_)});
}

// The state stays readable afterwards; only the next install() clears it.
void uninstall() {
    win::remove_module("fmod.dll");
}

std::vector<std::string> calls_of(const std::string& prefix) {
    return calls_starting_with(state().calls, prefix);
}

} // namespace lumo_test::fmod_double

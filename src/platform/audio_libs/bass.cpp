/*
 * Implements the BASS functions on top of the software mixer and hands them out as a table of
 * names and addresses. Loading decodes the caller's data in full, wraps it in a channel and adds
 * the channel's voice to the mixer, silent until BASS_ChannelPlay. Later calls find the channel by
 * its handle and change its voice under the mixer's lock, since the audio thread reads the same
 * voices while mixing. BASS_Init must come before any load, and BASS_Free drops every channel at
 * once.
 */
#include "platform/audio_libs/bass.h"

#include "platform/audio/mixer.h"
#include "platform/audio_libs/stream_decoders.h"
#include "platform/audio_libs/tracker_module.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace win {

namespace {

struct Channel {
    bool music = false;
    audio::Voice voice;
    audio::DecodedModule module; // orders of module music; its samples live in the voice
    bool paused = false;
    int volume = 100; // the channel's own volume, 0 to 100
    int amplify = 100;
};

// Everything but the start lock is read and changed under the mixer's lock.
struct Library {
    // Orders BASS_Init against BASS_Free, so that each acquire of the output has its release.
    // Taken before the output's lock and never under the mixer's: closing the output waits for
    // the audio thread, which mixes under the mixer's lock.
    std::mutex start_lock;
    // The mixer keeps raw pointers to the voices, so each channel sits in its own allocation and
    // doesn't move when the map changes.
    std::map<DWORD, std::unique_ptr<Channel>> channels;
    DWORD next_handle = 1;
    bool initialised = false;
    int music_volume = 100; // global volumes, 0 to 100
    int stream_volume = 100;
};

Library& library_() {
    static Library* library = new Library; // the audio thread may mix after static destruction
    return *library;
}

// Under the mixer's lock.
Channel* find_(DWORD handle) {
    auto found = library_().channels.find(handle);
    return found == library_().channels.end() ? nullptr : found->second.get();
}

// Multiplies the volumes as fractions and turns the product into hundredths of a decibel. A stream
// at 50 under a global 100 has gain 0.5, and 2000 * log10(0.5) gives -602. Zero gain is handled
// apart because its logarithm is minus infinity. Music with all three factors at 1 has gain
// 0.000001, which gives -12000 and is raised to -10000. Call it under the mixer's lock whenever
// one of the factors changes.
void apply_volume_(Channel& c) {
    const Library& l = library_();
    double gain = c.volume / 100.0 * (c.music ? l.music_volume : l.stream_volume) / 100.0;
    if (c.music)
        gain *= c.amplify / 100.0;
    c.voice.volume =
        gain <= 0.0 ? -10000 : std::max<LONG>(-10000, static_cast<LONG>(2000.0 * std::log10(gain)));
}

// Takes ownership of the channel and returns its handle. Numbering starts at 1, so 0 can mean
// failure to the callers, and BASS_Free doesn't reset it, so handles from before don't come to
// name new channels.
DWORD add_channel_(std::unique_ptr<Channel> channel) {
    std::lock_guard guard(audio::mixer_lock());
    Library& l = library_();
    DWORD handle = l.next_handle++;
    Channel* c = channel.get();
    apply_volume_(*c);
    l.channels[handle] = std::move(channel);
    audio::add_voice(&c->voice);
    return handle;
}

BOOL free_channel_(DWORD handle, bool music) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    // A stream can't be freed through BASS_MusicFree, nor music through BASS_StreamFree.
    if (!c || c->music != music)
        return FALSE;
    // The voice has to leave the mixer before the erase destroys it along with its channel.
    audio::remove_voice(&c->voice);
    library_().channels.erase(handle);
    return TRUE;
}

// Bytes in one frame across all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
std::size_t block_of_(const audio::Voice& voice) {
    return static_cast<std::size_t>(voice.channels) * voice.bits / 8;
}

// Takes the mixer's lock itself, and that mutex isn't recursive, so it must not be called with the
// lock held.
bool initialised_() {
    std::lock_guard guard(audio::mixer_lock());
    return library_().initialised;
}

BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) {
    Library& l = library_();
    std::lock_guard start(l.start_lock);
    {
        std::lock_guard guard(audio::mixer_lock());
        // A repeated BASS_Init fails before acquiring, so a single BASS_Free is enough to give the
        // output back.
        if (l.initialised)
            return FALSE;
        l.initialised = true;
    }
    // Outside the mixer's lock, as every opening of the output is.
    audio::acquire_output();
    return TRUE;
}

BOOL BASS_Free() {
    Library& l = library_();
    std::lock_guard start(l.start_lock);
    {
        std::lock_guard guard(audio::mixer_lock());
        if (!l.initialised)
            return FALSE;
        // Every voice is taken out first, because clearing the map destroys them.
        for (auto& [handle, channel] : l.channels)
            audio::remove_voice(&channel->voice);
        l.channels.clear();
        l.initialised = false;
        l.music_volume = l.stream_volume = 100;
    }
    audio::release_output();
    return TRUE;
}

// Changes nothing and only reports whether BASS_Init is in force; playback is controlled channel
// by channel.
BOOL BASS_Start() {
    return initialised_() ? TRUE : FALSE;
}

BOOL BASS_Stop() {
    return initialised_() ? TRUE : FALSE;
}

// A negative value leaves that volume as it is, and larger ones are cut to 100. Voices store the
// finished product, so each channel is recomputed for a change to be heard.
void set_global_volumes_(int music, int stream) {
    std::lock_guard guard(audio::mixer_lock());
    Library& l = library_();
    if (music >= 0)
        l.music_volume = std::min(music, 100);
    if (stream >= 0)
        l.stream_volume = std::min(stream, 100);
    for (auto& [handle, channel] : l.channels)
        apply_volume_(*channel);
}

// The middle argument, the sample volume, is ignored, as channels here are only music or streams.
BOOL BASS_SetGlobalVolumes(int music, int, int stream) {
    set_global_volumes_(music, stream);
    return TRUE;
}

BOOL BASS_SetVolume(DWORD volume) {
    // The whole output, as the wave-out volume.
    audio::set_output_volume(std::min<DWORD>(volume, 100) * 65535 / 100);
    return TRUE;
}

DWORD BASS_SetConfig(DWORD option, DWORD value) {
    // Limited before the conversion, so that a huge DWORD can't become a negative int, which
    // set_global_volumes_ would take as "leave unchanged".
    int volume = static_cast<int>(std::min<DWORD>(value, 10000));
    if (option == BASS_CONFIG_GVOL_MUSIC)
        set_global_volumes_(volume, -1);
    else if (option == BASS_CONFIG_GVOL_STREAM)
        set_global_volumes_(-1, volume);
    return value; // the mix is pulled by the device, so the buffer length changes nothing
}

DWORD BASS_GetConfig(DWORD option) {
    std::lock_guard guard(audio::mixer_lock());
    const Library& l = library_();
    if (option == BASS_CONFIG_GVOL_MUSIC)
        return static_cast<DWORD>(l.music_volume);
    if (option == BASS_CONFIG_GVOL_STREAM)
        return static_cast<DWORD>(l.stream_volume);
    return 0;
}

// Scales 0 to 65535 back to 0 to 100, rounding down: 65535 gives 100, while 32767 gives 49.
DWORD BASS_GetVolume() {
    return audio::output_volume() * 100 / 65535;
}

DWORD BASS_GetVersion() {
    return 0x02000000;
}

// Keeps the position, so a later BASS_ChannelPlay without restart goes on from there. Clearing
// paused makes BASS_ChannelIsActive report stopped.
BOOL BASS_ChannelStop(DWORD handle) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    if (!c)
        return FALSE;
    c->voice.playing = false;
    c->paused = false;
    return TRUE;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    if (!c)
        return FALSE;
    if (restart)
        c->voice.position = 0;
    c->voice.playing = true;
    c->paused = false;
    return TRUE;
}

// Only a playing channel can be paused; a stopped or already paused one returns FALSE and stays as
// it was.
BOOL BASS_ChannelPause(DWORD handle) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    if (!c || !c->voice.playing)
        return FALSE;
    c->voice.playing = false;
    c->paused = true;
    return TRUE;
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int frequency, int volume, int pan) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    if (!c)
        return FALSE;
    if (frequency > 0)
        c->voice.frequency = static_cast<DWORD>(frequency);
    if (volume >= 0)
        c->volume = volume;
    // Scales -100 to 100 up to the voice's -10000 to 10000, so 25 becomes 2500. A value outside
    // the range keeps the old pan.
    if (pan >= -100 && pan <= 100)
        c->voice.pan = pan * 100;
    apply_volume_(*c);
    return TRUE;
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    if (!c)
        return FALSE;
    std::size_t frame = 0;
    // Music with bit 31 set seeks by order: 0x80000003 asks the module for the frame where order 3
    // starts. Everything else is a byte position, rounded down to a whole frame: 4410 in 16-bit
    // stereo is frame 1102. A failed seek leaves the position untouched.
    if (c->music && (position & 0x80000000u)) {
        if (!c->module.order_start(static_cast<int>(position & 0xFFFF), frame))
            return FALSE;
    } else {
        frame = static_cast<std::size_t>(position / block_of_(c->voice));
        if (frame >= c->voice.frame_count())
            return FALSE;
    }
    // The upper 32 bits hold the frame and the lower 32 its fraction, which starts at zero.
    c->voice.position = static_cast<std::uint64_t>(frame) << 32;
    return TRUE;
}

// Drops the fraction and returns bytes, for music as well: frame 1102 of 16-bit stereo gives 4408.
// An unknown handle gives all bits set.
QWORD BASS_ChannelGetPosition(DWORD handle) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    return c ? (c->voice.position >> 32) * block_of_(c->voice) : static_cast<QWORD>(-1);
}

// Size of the decoded data in bytes, the same unit as the byte positions above, not the size of
// the file.
QWORD BASS_ChannelGetLength(DWORD handle) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    return c ? c->voice.samples->bytes.size() : static_cast<QWORD>(-1);
}

DWORD BASS_ChannelIsActive(DWORD handle) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    if (!c)
        return BASS_ACTIVE_STOPPED;
    if (c->voice.playing)
        return BASS_ACTIVE_PLAYING;
    // A voice that isn't playing counts as paused only after BASS_ChannelPause; one that ran to
    // its end is stopped.
    return c->paused ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_STOPPED;
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    if (!c)
        return FALSE;
    // Sets the loop state outright: flags without BASS_SAMPLE_LOOP turn looping off.
    c->voice.looping = (flags & BASS_SAMPLE_LOOP) != 0;
    return TRUE;
}

HMUSIC BASS_MusicLoad(BOOL memory, const void* file, QWORD offset, DWORD length, DWORD flags,
                      DWORD) {
    // Only music handed over in memory: the system reads its files itself.
    if (!memory || !file || !initialised_())
        return 0;
    // Decoding works on a channel nobody else can see yet, so it needs no lock and doesn't hold up
    // a mix. The voice keeps its default format, 16-bit stereo at 44100 Hz, which the decoded
    // module has to match.
    auto channel = std::make_unique<Channel>();
    channel->music = true;
    const BYTE* data = static_cast<const BYTE*>(file) + offset;
    if (!audio::decode_tracker_module(data, length, channel->module))
        return 0;
    auto store = std::make_shared<audio::SampleStore>();
    // The samples move to the voice instead of being copied, while the module stays in the channel
    // for its order lookups.
    store->bytes = std::move(channel->module.bytes);
    channel->module.bytes.clear();
    channel->voice.samples = std::move(store);
    channel->voice.looping = (flags & BASS_SAMPLE_LOOP) != 0;
    return add_channel_(std::move(channel));
}

BOOL BASS_MusicFree(HMUSIC music) {
    return free_channel_(music, true);
}

BOOL BASS_MusicSetAttribute(DWORD handle, DWORD attribute, DWORD value) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(handle);
    if (!c || !c->music)
        return FALSE;
    // Amplification is one factor of the voice's volume, so it is recomputed at once. Other
    // attributes succeed without effect.
    if (attribute == 0) {
        c->amplify = static_cast<int>(std::min<DWORD>(value, 100));
        apply_volume_(*c);
    }
    return TRUE;
}

DWORD BASS_MusicGetOrders(HMUSIC music) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(music);
    return c && c->music ? static_cast<DWORD>(c->module.order_count) : static_cast<DWORD>(-1);
}

DWORD BASS_MusicGetOrderPosition(HMUSIC music) {
    std::lock_guard guard(audio::mixer_lock());
    Channel* c = find_(music);
    if (!c || !c->music)
        return static_cast<DWORD>(-1);
    // Converts the voice's current whole frame to an order, the reverse of seeking by order.
    return static_cast<DWORD>(
        c->module.order_at(static_cast<std::size_t>(c->voice.position >> 32)));
}

HSTREAM BASS_StreamCreateFile(BOOL memory, const void* file, QWORD offset, QWORD length,
                              DWORD flags) {
    if (!memory || !file || !initialised_())
        return 0;
    audio::DecodedStream decoded;
    if (!audio::decode_stream(static_cast<const BYTE*>(file) + offset,
                              static_cast<std::size_t>(length), decoded))
        return 0;
    auto channel = std::make_unique<Channel>();
    auto store = std::make_shared<audio::SampleStore>();
    store->bytes = std::move(decoded.bytes);
    channel->voice.samples = std::move(store);
    // Unlike module music, a stream brings its own format, and both mixing and byte positions
    // depend on it.
    channel->voice.channels = decoded.channels;
    channel->voice.bits = decoded.bits;
    channel->voice.frequency = decoded.frequency;
    channel->voice.looping = (flags & BASS_SAMPLE_LOOP) != 0;
    return add_channel_(std::move(channel));
}

BOOL BASS_StreamFree(HSTREAM stream) {
    return free_channel_(stream, false);
}

// The entry points the system looks up but never calls.
std::intptr_t not_provided_() {
    return 0;
}

// Erases the function's type so that all entries fit one table. A caller must cast the address
// back to the exact type before calling, so a signature changed here has to change in bass.h too.
template <typename F>
ModuleSymbol symbol_(const char* name, F function) {
    return {name, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function))};
}

} // namespace

std::vector<ModuleSymbol> bass_module_symbols() {
    std::vector<ModuleSymbol> symbols = {
        symbol_("BASS_Init", &BASS_Init),
        symbol_("BASS_Free", &BASS_Free),
        symbol_("BASS_Stop", &BASS_Stop),
        symbol_("BASS_Start", &BASS_Start),
        symbol_("BASS_SetGlobalVolumes", &BASS_SetGlobalVolumes),
        symbol_("BASS_SetVolume", &BASS_SetVolume),
        symbol_("BASS_SetConfig", &BASS_SetConfig),
        symbol_("BASS_GetConfig", &BASS_GetConfig),
        symbol_("BASS_GetVolume", &BASS_GetVolume),
        symbol_("BASS_GetVersion", &BASS_GetVersion),
        symbol_("BASS_ChannelStop", &BASS_ChannelStop),
        symbol_("BASS_ChannelPlay", &BASS_ChannelPlay),
        symbol_("BASS_ChannelPause", &BASS_ChannelPause),
        symbol_("BASS_ChannelSetAttributes", &BASS_ChannelSetAttributes),
        symbol_("BASS_ChannelSetPosition", &BASS_ChannelSetPosition),
        symbol_("BASS_ChannelGetPosition", &BASS_ChannelGetPosition),
        symbol_("BASS_ChannelIsActive", &BASS_ChannelIsActive),
        symbol_("BASS_ChannelSetFlags", &BASS_ChannelSetFlags),
        symbol_("BASS_ChannelGetLength", &BASS_ChannelGetLength),
        symbol_("BASS_MusicLoad", &BASS_MusicLoad),
        symbol_("BASS_MusicFree", &BASS_MusicFree),
        symbol_("BASS_MusicSetAttribute", &BASS_MusicSetAttribute),
        symbol_("BASS_MusicGetOrders", &BASS_MusicGetOrders),
        symbol_("BASS_MusicGetOrderPosition", &BASS_MusicGetOrderPosition),
        symbol_("BASS_StreamCreateFile", &BASS_StreamCreateFile),
        symbol_("BASS_StreamFree", &BASS_StreamFree),
    };
    // These names still resolve, all to one stub returning 0, so a lookup by name gets an address
    // for them as well.
    for (const char* name :
         {"BASS_GetInfo",           "BASS_ChannelGetAttributes", "BASS_ChannelSlideAttributes",
          "BASS_ChannelIsSliding",  "BASS_ChannelGetLevel",      "BASS_ChannelSetSync",
          "BASS_ChannelRemoveSync", "BASS_ChannelGetData",       "BASS_FXSetParameters",
          "BASS_FXGetParameters",   "BASS_ChannelSetFX",         "BASS_ChannelRemoveFX",
          "BASS_MusicGetAttribute", "BASS_SampleLoad",           "BASS_SampleFree",
          "BASS_SampleSetInfo",     "BASS_SampleGetInfo",        "BASS_SampleGetChannel",
          "BASS_SampleStop",        "BASS_ErrorGetCode",         "BASS_PluginLoad",
          "BASS_ChannelPreBuf"})
        symbols.push_back({name, &not_provided_});
    return symbols;
}

} // namespace win

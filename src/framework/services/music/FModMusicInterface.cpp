/*
 * Plays music by id through the FMOD binding, in two kinds: modules driven by their song handle,
 * and decoded samples played on the FMOD channel whose number is the music id. Entries live in
 * m_musics, and a non-null module pointer selects the module path. Sample music comes from
 * load_decoded_sample, which keeps a WAV copy of the decoded sound so later loads can skip
 * decoding; load_looped_music joins two such samples into one. Fades are recorded by fade_in and
 * fade_out and carried out by repeated update calls, with the master volume multiplied into each
 * song's own.
 */
#include "framework/services/music/FModMusicInterface.h"

#include "framework/services/files/data_names.h"
#include "framework/services/files/files.h"
#include "framework/services/files/folders.h"
#include "framework/services/files/paths.h"
#include "framework/services/music/FMOD_INSTANCE.h"
#include "platform/crt/stdio.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Lumo {

namespace {

using win::fmod::FSOUND_SAMPLE;

constexpr int k_free_slot = -1;

// Writes the low byte first, as WAV needs, and moves p on: 44100 (0xAC44) goes out as 44 AC.
void put16_(std::uint8_t*& p, std::uint32_t v) {
    *p++ = static_cast<std::uint8_t>(v);
    *p++ = static_cast<std::uint8_t>(v >> 8);
}
void put32_(std::uint8_t*& p, std::uint32_t v) {
    put16_(p, v & 0xFFFF);
    put16_(p, v >> 16);
}
void put_tag_(std::uint8_t*& p, const char* tag) {
    std::memcpy(p, tag, 4);
    p += 4;
}

// Bytes per sample frame of a sample mode.
std::uint32_t frame_bytes_(unsigned mode) {
    // Without the 8-bit flag a sample counts as 16-bit, without the mono flag as stereo: neither
    // set gives 2 * 2 = 4 bytes, both set give 1.
    return ((mode & win::fmod::FSOUND_8BITS) ? 1u : 2u) *
           ((mode & win::fmod::FSOUND_MONO) ? 1u : 2u);
}

} // namespace

// Takes the binding only; the window is unused and no FMOD output is opened here.
FModMusicInterface::FModMusicInterface(win::HWND) {
    m_fmod = FMOD_INSTANCE::load_library();
}

FModMusicInterface::~FModMusicInterface() {
    FMOD_INSTANCE::free_library();
}

FModMusicInfo* FModMusicInterface::find_(int id) {
    auto found = m_musics.find(id);
    return found == m_musics.end() ? nullptr : &found->second;
}

// With master 0.5 and song volume 0.5, a quarter of the scale for that kind is sent, cut to a
// whole number. A sample's volume goes to its channel, not to the sample.
void FModMusicInterface::apply_volume_(int id, const FModMusicInfo& info) {
    if (info.module)
        m_fmod->FMUSIC_SetMasterVolume(
            info.module, static_cast<int>(m_master_volume * info.volume * m_module_volume_scale));
    else
        m_fmod->FSOUND_SetVolume(
            id, static_cast<int>(m_master_volume * info.volume * m_sample_volume_scale));
}

void FModMusicInterface::stop_(int id, const FModMusicInfo& info) {
    if (info.module)
        m_fmod->FMUSIC_StopSong(info.module);
    else
        m_fmod->FSOUND_StopSound(id);
}

bool FModMusicInterface::load_music(int id, const std::string& path) {
    win::fmod::FMUSIC_MODULE* module = m_fmod->FMUSIC_LoadSong(path.c_str());
    if (!module)
        return false;
    FModMusicInfo info;
    info.module = module;
    m_musics.emplace(id, info);
    return true;
}

bool FModMusicInterface::insert_sample_(int id, FSOUND_SAMPLE* sample, bool loop) {
    FModMusicInfo info;
    info.sample = sample;
    info.loop = loop;
    m_musics.emplace(id, info);
    return true;
}

bool FModMusicInterface::load_sample_music(int id, const std::string& path, bool loop) {
    FSOUND_SAMPLE* sample = load_decoded_sample(path);
    return sample && insert_sample_(id, sample, loop);
}

bool FModMusicInterface::load_looped_music(int id, const std::string& intro_path,
                                           const std::string& loop_path, bool loop) {
    FSOUND_SAMPLE* a = load_decoded_sample(intro_path);
    FSOUND_SAMPLE* b = load_decoded_sample(loop_path);
    if (!a || !b) {
        // A part that did load is given back rather than left in FMOD's slots.
        if (a)
            m_fmod->FSOUND_Sample_Free(a);
        if (b)
            m_fmod->FSOUND_Sample_Free(b);
        return false;
    }
    int frequency_a = 0, frequency_b = 0;
    m_fmod->FSOUND_Sample_GetDefaults(a, &frequency_a, nullptr, nullptr, nullptr);
    m_fmod->FSOUND_Sample_GetDefaults(b, &frequency_b, nullptr, nullptr, nullptr);
    unsigned mode_a = m_fmod->FSOUND_Sample_GetMode(a);
    unsigned mode_b = m_fmod->FSOUND_Sample_GetMode(b);
    unsigned length_a = m_fmod->FSOUND_Sample_GetLength(a);
    unsigned length_b = m_fmod->FSOUND_Sample_GetLength(b);
    // The parts are joined byte for byte without conversion, so rate and sample format have to
    // match; otherwise both are given back and nothing is added.
    if (frequency_a != frequency_b || mode_a != mode_b) {
        m_fmod->FSOUND_Sample_Free(a);
        m_fmod->FSOUND_Sample_Free(b);
        return false;
    }
    FSOUND_SAMPLE* joined = m_fmod->FSOUND_Sample_Alloc(
        k_free_slot, static_cast<int>(length_a + length_b), mode_a | win::fmod::FSOUND_LOOP_NORMAL,
        frequency_a, 255, 128, 0);
    // Lengths count sample frames while locks count bytes. For 16-bit stereo, 44100 and 88200
    // frames are 176400 and 352800 bytes, so the second part starts at byte 176400.
    std::uint32_t frame = frame_bytes_(mode_a);
    std::uint32_t bytes_a = length_a * frame;
    std::uint32_t bytes_b = length_b * frame;
    void* out = nullptr;
    void* out_second = nullptr;
    unsigned out_length = 0, out_second_length = 0;
    if (joined && m_fmod->FSOUND_Sample_Lock(joined, 0, static_cast<int>(bytes_a + bytes_b), &out,
                                             &out_second, &out_length, &out_second_length)) {
        auto* target = static_cast<std::uint8_t*>(out);
        // Each part is copied within both what its lock gave and what the new sample holds.
        auto copy_part = [&](FSOUND_SAMPLE* part, std::uint32_t bytes, std::uint32_t at) {
            void* first = nullptr;
            void* second = nullptr;
            unsigned first_length = 0, second_length = 0;
            if (!m_fmod->FSOUND_Sample_Lock(part, 0, static_cast<int>(bytes), &first, &second,
                                            &first_length, &second_length))
                return;
            // Tested before the subtraction, which is unsigned and would wrap to a huge count if
            // the start lay beyond the locked block.
            if (at < out_length)
                std::memcpy(target + at, first,
                            std::min<std::uint32_t>(first_length, out_length - at));
            m_fmod->FSOUND_Sample_Unlock(part, first, second, first_length, second_length);
        };
        copy_part(a, bytes_a, 0);
        copy_part(b, bytes_b, bytes_a);
        m_fmod->FSOUND_Sample_Unlock(joined, out, out_second, out_length, out_second_length);
    }
    m_fmod->FSOUND_Sample_Free(a);
    m_fmod->FSOUND_Sample_Free(b);
    m_fmod->FSOUND_Sample_SetLoopPoints(joined, static_cast<int>(length_a),
                                        static_cast<int>(length_b));
    return insert_sample_(id, joined, loop);
}

// Tries the WAV copy first and falls back to the ".ogg" source, which it then writes out as that
// copy. The caller passes the path without its extension and has to free or store the returned
// sample; null means the source did not load.
FSOUND_SAMPLE* FModMusicInterface::load_decoded_sample(const std::string& path) {
    // Keyed by the file name alone and never checked against its source; a name that cannot
    // be a file there goes without a cache.
    const std::string name = get_file_name(path, true);
    const bool cached_here = is_writable_data_name(name, "a music's cache file");
    // get_app_data_folder returns either an empty text or one ending in a separator, so "cached\"
    // can follow directly. For "music\intro" the file is "cached\intro.wav" under that folder.
    std::string cache_path = get_app_data_folder() + "cached\\" + name + ".wav";
    if (cached_here) {
        // The folder has to exist before the write further down, because fopen creates a file but
        // not its folders.
        create_folders(get_file_dir(cache_path, false));
        if (FSOUND_SAMPLE* cached =
                m_fmod->FSOUND_Sample_Load(k_free_slot, cache_path.c_str(), 0, 0))
            return cached;
    }
    FSOUND_SAMPLE* sample = m_fmod->FSOUND_Sample_Load(k_free_slot, (path + ".ogg").c_str(), 0, 0);
    if (!sample)
        return nullptr;
    unsigned mode = m_fmod->FSOUND_Sample_GetMode(sample);
    int frequency = 0;
    m_fmod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    std::uint32_t channels = (mode & win::fmod::FSOUND_MONO) ? 1 : 2;
    std::uint32_t bits = (mode & win::fmod::FSOUND_8BITS) ? 8 : 16;
    std::uint32_t block = channels * bits / 8;
    std::uint32_t data_size = m_fmod->FSOUND_Sample_GetLength(sample) * block;
    void* first = nullptr;
    void* second = nullptr;
    unsigned first_length = 0, second_length = 0;
    if (m_fmod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(data_size), &first, &second,
                                   &first_length, &second_length)) {
        // A file that cannot be opened just means no copy is kept; the sample is still returned.
        if (std::FILE* file = cached_here ? win::fopen(cache_path.c_str(), "wb") : nullptr) {
            // Never more than the lock handed over.
            std::uint32_t size = std::min<std::uint32_t>(data_size, first_length);
            // The writes below have to fill exactly 44 bytes: 12 up to "WAVE", 24 for the "fmt "
            // chunk, and 8 for the data tag and size.
            std::uint8_t header[44];
            std::uint8_t* p = header;
            put_tag_(p, "RIFF");
            // RIFF counts what follows its own size field: 44 - 8 = 36 header bytes plus the
            // samples, so 176400 bytes of sound give 176436.
            put32_(p, size + 36);
            put_tag_(p, "WAVE");
            put_tag_(p, "fmt ");
            // The "fmt " chunk body is 16 bytes long, and format 1 is uncompressed PCM.
            put32_(p, 16);
            put16_(p, 1);
            put16_(p, channels);
            put32_(p, static_cast<std::uint32_t>(frequency));
            put32_(p, static_cast<std::uint32_t>(frequency) * block);
            put16_(p, block);
            put16_(p, bits);
            put_tag_(p, "data");
            put32_(p, size);
            std::fwrite(header, 1, sizeof header, file);
            std::fwrite(first, 1, size, file);
            std::fclose(file);
        }
        m_fmod->FSOUND_Sample_Unlock(sample, first, second, first_length, second_length);
    }
    return sample;
}

void FModMusicInterface::play_music(int id, int offset, bool no_loop) {
    FModMusicInfo* info = find_(id);
    if (!info)
        return;
    info->volume = info->volume_cap;
    info->volume_step = 0;
    if (info->module) {
        apply_volume_(id, *info);
        m_fmod->FMUSIC_SetLooping(info->module, no_loop ? 1 : 2);
        m_fmod->FMUSIC_PlaySong(info->module);
        m_fmod->FMUSIC_SetOrder(info->module, offset);
    } else {
        // The channel gets its sample first, since loop mode and volume are set on the channel.
        // The offset and no_loop are not used for samples: looping was chosen at load time.
        m_fmod->FSOUND_PlaySound(id, info->sample);
        m_fmod->FSOUND_SetLoopMode(id, info->loop ? 2 : 1);
        apply_volume_(id, *info);
    }
}

// A song that is already playing is not restarted, so this can turn a running fade-out around from
// its current volume.
void FModMusicInterface::fade_in(int id, int offset, double speed, bool no_loop) {
    FModMusicInfo* info = find_(id);
    if (!info)
        return;
    info->volume_step = speed;
    if (info->module) {
        apply_volume_(id, *info);
        m_fmod->FMUSIC_SetLooping(info->module, no_loop ? 1 : 2);
        if (!m_fmod->FMUSIC_IsPlaying(info->module))
            m_fmod->FMUSIC_PlaySong(info->module);
        // An offset of -1 leaves the module at its current order.
        if (offset != -1)
            m_fmod->FMUSIC_SetOrder(info->module, offset);
    } else {
        if (!m_fmod->FSOUND_IsPlaying(id)) {
            m_fmod->FSOUND_PlaySound(id, info->sample);
            m_fmod->FSOUND_SetLoopMode(id, info->loop ? 2 : 1);
        }
        apply_volume_(id, *info);
    }
}

void FModMusicInterface::fade_out(int id, bool stop_when_faded, double speed) {
    if (FModMusicInfo* info = find_(id)) {
        info->volume_step = -speed;
        info->stop_when_faded = stop_when_faded;
    }
}

void FModMusicInterface::fade_out_all(bool stop_when_faded, double speed) {
    for (auto& [id, info] : m_musics) {
        info.volume_step = -speed;
        info.stop_when_faded = stop_when_faded;
    }
}

void FModMusicInterface::update() {
    for (auto& [id, info] : m_musics) {
        if (info.volume_step == 0)
            continue;
        // A true result means the song is to be stopped. Entries with step 0 were passed over
        // above, so songs that are not fading cost no FMOD calls here.
        if (fade_step(info.volume, info.volume_step, info.volume_cap, info.stop_when_faded))
            stop_(id, info);
        apply_volume_(id, info);
    }
}

void FModMusicInterface::stop_music(int id) {
    if (FModMusicInfo* info = find_(id)) {
        // With the volume at 0, a later fade_in starts from silence, while play_music goes back to
        // the cap.
        info->volume = 0;
        stop_(id, *info);
    }
}

void FModMusicInterface::stop_all_music() {
    for (auto& [id, info] : m_musics) {
        info.volume = 0;
        stop_(id, info);
    }
}

void FModMusicInterface::pause_music(int id) {
    if (FModMusicInfo* info = find_(id)) {
        if (info->module)
            m_fmod->FMUSIC_SetPaused(info->module, 1);
        else
            m_fmod->FSOUND_SetPaused(id, 1);
    }
}

void FModMusicInterface::resume_music(int id) {
    if (FModMusicInfo* info = find_(id)) {
        if (info->module)
            m_fmod->FMUSIC_SetPaused(info->module, 0);
        else
            m_fmod->FSOUND_SetPaused(id, 0);
    }
}

void FModMusicInterface::set_song_volume(int id, double volume) {
    if (FModMusicInfo* info = find_(id)) {
        info->volume = volume;
        apply_volume_(id, *info);
    }
}

void FModMusicInterface::set_volume(double volume) {
    // Stored as well as applied: songs loaded after this call pick it up when play_music or
    // fade_in sends their volume.
    m_master_volume = volume;
    for (auto& [id, info] : m_musics)
        apply_volume_(id, info);
}

bool FModMusicInterface::is_playing(int id) {
    FModMusicInfo* info = find_(id);
    // Sample music asks with its null module, and so never reports playing.
    return info && m_fmod->FMUSIC_IsPlaying(info->module) != 0;
}

} // namespace Lumo

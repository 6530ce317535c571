/*
 * Plays music by id through the BASS binding. load_music reads a file into memory and makes either
 * a stream or a module handle, which m_musics holds under the id; the calls that take an id look
 * the entry up and do nothing when it is unknown. Fades are not run by BASS: fade_in and fade_out
 * record a step, and update has to be called repeatedly to apply it. The binding is taken in the
 * constructor and given back after BASS has been shut down.
 */
#include "framework/services/music/BassMusicInterface.h"

#include "framework/services/archive/pak.h"
#include "framework/services/music/BASS_INSTANCE.h"
#include "framework/services/sound/WaveOutVolume.h"
#include "framework/services/text/strings.h"

#include <algorithm>

namespace Lumo {

namespace {

constexpr std::uint32_t k_loop = win::BASS_SAMPLE_LOOP;

std::uint32_t looping_flag_(bool no_loop) {
    return no_loop ? 0 : k_loop;
}

// Cuts toward zero: 0.5 gives 50 and 0.756 gives 75.
int percent_(double volume) {
    return static_cast<int>(volume * 100);
}

// The whole file through the archive helpers; false when it cannot be opened.
bool read_file_(const std::string& path, std::unique_ptr<std::uint8_t[]>& bytes,
                std::uint32_t& size) {
    PakFileHandle* file = pak_fopen(path.c_str(), "rb");
    if (!file)
        return false;
    pak_fseek(file, 0, 2);
    std::int32_t length = pak_ftell(file);
    pak_fseek(file, 0, 0);
    // A failed or zero position counts as an empty file, which gives a zero-length buffer instead
    // of a huge unsigned size.
    size = length > 0 ? static_cast<std::uint32_t>(length) : 0;
    bytes = std::make_unique<std::uint8_t[]>(size);
    // The size becomes what was really read, so a short read does not pass unread bytes on to
    // BASS.
    size = static_cast<std::uint32_t>(pak_fread(bytes.get(), 1, size, file));
    pak_fclose(file);
    return true;
}

} // namespace

BassMusicInterface::BassMusicInterface(win::HWND window) {
    m_bass = BASS_INSTANCE::load_library();
    // BASS's start-up may reset the wave-out volume: it is read first and written back after.
    WaveOutVolume mixer;
    win::DWORD wave_out = mixer.read();
    if (m_bass->m_second_generation) {
        m_bass->BASS_Init(1, 44100, 0, window, nullptr);
        m_bass->BASS_SetConfig(win::BASS_CONFIG_BUFFER, 2000);
    } else {
        m_bass->BASS_Init_first(-1, 44100, 0, window);
    }
    mixer.write(wave_out);
    m_bass->BASS_Start();
    m_volume_scale = 40;
    m_load_flags = m_bass->m_second_generation ? 516 : 4;
}

// The map is destroyed after this body, so the stream buffers outlive BASS_Free. The binding goes
// last, since the two calls before it run through its table.
BassMusicInterface::~BassMusicInterface() {
    m_bass->BASS_Stop();
    m_bass->BASS_Free();
    BASS_INSTANCE::free_library();
}

// The pointer leads into the map and stays valid until that entry is erased.
BassMusicInfo* BassMusicInterface::find_(int id) {
    auto found = m_musics.find(id);
    return found == m_musics.end() ? nullptr : &found->second;
}

void BassMusicInterface::apply_volume_(const BassMusicInfo& info) {
    m_bass->BASS_ChannelSetAttributes(info.handle(), -1, percent_(info.volume), -101);
}

bool BassMusicInterface::load_music(int id, const std::string& path) {
    std::size_t dot = path.rfind('.');
    // "Theme.OGG" gives "ogg". Without a dot the extension is empty and the file is treated as
    // module music.
    std::string extension = dot == std::string::npos ? "" : string_to_lower(path.substr(dot + 1));
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size = 0;
    if (!read_file_(path, bytes, size))
        return false;
    BassMusicInfo info;
    if (extension == "wav" || extension == "ogg" || extension == "mp3") {
        // BASS reads a stream's data while playing, so the buffer moves into the entry on success;
        // on failure it is freed when the method returns.
        info.stream = m_bass->BASS_StreamCreateFile(1, bytes.get(), 0, size, 0);
        if (info.stream)
            info.stream_data = std::move(bytes);
    } else {
        // The length goes with the memory: a library cannot tell where a block ends.
        if (m_bass->m_second_generation)
            info.music = m_bass->BASS_MusicLoad(1, bytes.get(), 0, size, m_load_flags, 0);
        else
            info.music = m_bass->BASS_MusicLoad_first(1, bytes.get(), 0, size, m_load_flags);
        bytes.reset();
    }
    if (!info.handle())
        return false;
    if (m_musics.count(id)) {
        // The id keeps its music; the new one is given back at once.
        free_(info);
        return true;
    }
    m_musics.emplace(id, std::move(info));
    return true;
}

void BassMusicInterface::start_module_(const BassMusicInfo& info, int offset, std::uint32_t flags) {
    // Offset 3 gives 0x80000003; going through signed types extends the top bit, so the QWORD
    // passed on is 0xFFFFFFFF80000003. The mask keeps a negative offset out of the upper half: -1
    // gives 0x8000FFFF before extending.
    std::int32_t order =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(offset) & 0xFFFF) | 0x80000000u);
    m_bass->BASS_ChannelStop(info.music);
    m_bass->BASS_ChannelSetPosition(info.music,
                                    static_cast<win::QWORD>(static_cast<std::int64_t>(order)));
    m_bass->BASS_ChannelSetFlags(info.music, flags);
    m_bass->BASS_ChannelPlay(info.music, 0);
}

void BassMusicInterface::start_stream_(const BassMusicInfo& info, int offset, bool no_loop) {
    m_bass->BASS_ChannelSetFlags(info.stream, looping_flag_(no_loop));
    // An offset of -1 continues from where the stream stands, 0 restarts it, and 5000 restarts it
    // and then moves to position 5000.
    m_bass->BASS_ChannelPlay(info.stream, offset != -1 ? 1 : 0);
    if (offset > 0)
        m_bass->BASS_ChannelSetPosition(info.stream,
                                        static_cast<win::QWORD>(static_cast<std::int64_t>(offset)));
}

void BassMusicInterface::play_music(int id, int offset, bool no_loop) {
    BassMusicInfo* info = find_(id);
    if (!info)
        return;
    // Playing starts at the song's cap and drops a fade in progress, as a step of 0 makes update
    // pass the entry over.
    info->volume = info->volume_cap;
    info->volume_step = 0;
    info->stop_when_faded = no_loop;
    apply_volume_(*info);
    m_bass->BASS_ChannelStop(info->handle());
    if (info->music)
        start_module_(*info, offset,
                      looping_flag_(no_loop) | (m_bass->m_second_generation ? 0x8200u : 0u));
    else
        start_stream_(*info, offset, no_loop);
}

void BassMusicInterface::fade_in(int id, int offset, double speed, bool no_loop) {
    BassMusicInfo* info = find_(id);
    if (!info)
        return;
    // The volume is left as it is, so the fade starts at the current level: silence after
    // stop_music, or part way when an earlier fade-out was still running.
    info->volume_step = speed;
    info->stop_when_faded = no_loop;
    m_bass->BASS_ChannelStop(info->handle());
    apply_volume_(*info);
    if (info->music) {
        if (offset == -1)
            m_bass->BASS_ChannelPlay(info->music, 1);
        else
            start_module_(*info, offset,
                          looping_flag_(no_loop) | (m_bass->m_second_generation ? 0x200u : 0u));
    } else {
        start_stream_(*info, offset, no_loop);
    }
}

void BassMusicInterface::fade_out(int id, bool stop_when_faded, double speed) {
    if (BassMusicInfo* info = find_(id)) {
        // Callers give the speed as a positive number and the sign is turned here: 0.02 is stored
        // as -0.02.
        info->volume_step = -speed;
        info->stop_when_faded = stop_when_faded;
    }
}

void BassMusicInterface::fade_out_all(bool stop_when_faded, double speed) {
    for (auto& [id, info] : m_musics) {
        info.volume_step = -speed;
        info.stop_when_faded = stop_when_faded;
    }
}

void BassMusicInterface::update() {
    for (auto& [id, info] : m_musics) {
        if (info.volume_step == 0)
            continue;
        // A true result asks for the channel to be stopped. The volume is sent either way, so BASS
        // matches the entry after each step.
        if (fade_step(info.volume, info.volume_step, info.volume_cap, info.stop_when_faded))
            m_bass->BASS_ChannelStop(info.handle());
        apply_volume_(info);
    }
}

void BassMusicInterface::set_song_volume(int id, double volume) {
    if (BassMusicInfo* info = find_(id)) {
        info->volume = volume;
        apply_volume_(*info);
    }
}

void BassMusicInterface::set_song_max_volume(int id, double volume) {
    if (BassMusicInfo* info = find_(id)) {
        info->volume_cap = volume;
        // Lowering the cap pulls a louder song down at once: volume 0.8 with a new cap of 0.5
        // becomes 0.5. Raising it leaves the volume alone.
        info->volume = std::min(info->volume, volume);
        apply_volume_(*info);
    }
}

void BassMusicInterface::set_volume(double volume) {
    if (m_bass->m_second_generation) {
        int value = percent_(volume);
        m_bass->BASS_SetConfig(win::BASS_CONFIG_GVOL_MUSIC, static_cast<win::DWORD>(value));
        m_bass->BASS_SetConfig(win::BASS_CONFIG_GVOL_STREAM, static_cast<win::DWORD>(value));
    } else if (m_bass->BASS_SetGlobalVolumes) {
        // A first-generation library with only BASS_SetVolume has no music volume to set.
        int value = static_cast<int>(m_volume_scale * volume);
        m_bass->BASS_SetGlobalVolumes(value, value, value);
    }
}

void BassMusicInterface::set_music_amplify(int id, double value) {
    if (BassMusicInfo* info = find_(id))
        m_bass->BASS_MusicSetAttribute(info->handle(), 0, static_cast<win::DWORD>(percent_(value)));
}

void BassMusicInterface::stop_music(int id) {
    if (BassMusicInfo* info = find_(id)) {
        info->volume = 0;
        m_bass->BASS_ChannelStop(info->handle());
    }
}

void BassMusicInterface::stop_all_music() {
    for (auto& [id, info] : m_musics) {
        info.volume = 0;
        m_bass->BASS_ChannelStop(info.handle());
    }
}

void BassMusicInterface::pause_music(int id) {
    if (BassMusicInfo* info = find_(id))
        m_bass->BASS_ChannelPause(info->handle());
}

void BassMusicInterface::resume_music(int id) {
    if (BassMusicInfo* info = find_(id))
        m_bass->BASS_ChannelPlay(info->handle(), 0);
}

// Only playing channels are paused, so one that was stopped does not come back in
// resume_all_music. Songs paused singly do, as that method goes by BASS's paused state.
void BassMusicInterface::pause_all_music() {
    for (auto& [id, info] : m_musics)
        if (m_bass->BASS_ChannelIsActive(info.handle()) == win::BASS_ACTIVE_PLAYING)
            m_bass->BASS_ChannelPause(info.handle());
}

void BassMusicInterface::resume_all_music() {
    for (auto& [id, info] : m_musics)
        if (m_bass->BASS_ChannelIsActive(info.handle()) == win::BASS_ACTIVE_PAUSED)
            m_bass->BASS_ChannelPlay(info.handle(), 0);
}

bool BassMusicInterface::is_playing(int id) {
    BassMusicInfo* info = find_(id);
    return info && m_bass->BASS_ChannelIsActive(info->handle()) == win::BASS_ACTIVE_PLAYING;
}

void BassMusicInterface::free_(BassMusicInfo& info) {
    // The stream is freed before its buffer, which BASS may still be reading. The handles are not
    // cleared, so the caller has to drop the entry afterwards.
    if (info.stream) {
        m_bass->BASS_StreamFree(info.stream);
        info.stream_data.reset();
    } else {
        m_bass->BASS_MusicFree(info.music);
    }
}

void BassMusicInterface::unload_music(int id) {
    BassMusicInfo* info = find_(id);
    if (!info)
        return;
    stop_music(id);
    free_(*info);
    m_musics.erase(id);
}

void BassMusicInterface::unload_all_music() {
    stop_all_music();
    for (auto& [id, info] : m_musics)
        free_(info);
    m_musics.clear();
}

} // namespace Lumo

/*
 * Keeps loaded sounds in a fixed table of DirectSound buffers and plays them through a fixed table
 * of channels. A load tries the cached wav first and then the other formats in turn;
 * get_sound_instance() then duplicates the loaded buffer into a free channel. The manager owns the
 * instances and deletes them once they report themselves released. The sound lock guards loading
 * and releasing, since loading threads work on the same tables as the main thread. When
 * DirectSound is unavailable, loads succeed and instances are silent, so callers need no special
 * case.
 */
#include "framework/services/sound/DSoundManager.h"

#include "framework/app/LumoAppBase.h"
#include "framework/services/files/data_names.h"
#include "framework/services/files/files.h"
#include "framework/services/files/folders.h"
#include "framework/services/files/paths.h"
#include "framework/services/music/FMOD_INSTANCE.h"
#include "framework/services/sound/DSoundInstance.h"
#include "framework/services/sound/WaveOutVolume.h"
#include "platform/audio/mixer_api.h"
#include "platform/dsound/dsound.h"
#include "platform/sys/clock.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

// One lock serves the whole process and is built on first use. It must be re-entrant, because
// load_sound_file() holds it while calling load_sound(), which takes it again and calls
// release_sound().
CriticalSection& sound_lock() {
    static CriticalSection lock;
    return lock;
}

namespace {

using DirectSoundCreateFn = win::HRESULT (*)(const win::GUID*, win::IDirectSound**, win::Unknown*);

} // namespace

DSoundManager::DSoundManager(win::HWND window, bool use_fmod) : m_use_fmod(use_fmod) {
    m_base_volumes.fill(1.0);
    if (window) {
        // The entry point is looked up at run time, so a missing DirectSound module leaves the
        // manager silent instead of keeping the program from starting.
        auto create = reinterpret_cast<DirectSoundCreateFn>(reinterpret_cast<void (*)()>(
            g_dsound_module ? win::GetProcAddress(g_dsound_module, "DirectSoundCreate") : nullptr));
        if (create && create(nullptr, &m_direct_sound, nullptr) < 0)
            m_direct_sound = nullptr;
        if (m_direct_sound && m_use_fmod) {
            FMOD_INSTANCE* fmod = FMOD_INSTANCE::load_library();
            // FMOD takes the window and the buffer size, in milliseconds, before FSOUND_Init().
            fmod->FSOUND_SetHWND(window);
            fmod->FSOUND_SetBufferSize(200);
            fmod->FSOUND_Init(44100, 64, 2);
        }
        if (m_direct_sound) {
            // Setting the primary buffer's format requires the priority level. If that level is
            // refused, the normal one is used and the format is left alone.
            if (m_direct_sound->SetCooperativeLevel(window, win::DSSCL_PRIORITY) < 0) {
                m_direct_sound->SetCooperativeLevel(window, win::DSSCL_NORMAL);
            } else {
                win::DSBUFFERDESC desc;
                desc.dwSize = win::k_dsbufferdesc_size;
                desc.dwFlags = win::DSBCAPS_PRIMARYBUFFER;
                if (m_direct_sound->CreateSoundBuffer(&desc, &m_primary_buffer, nullptr) >= 0) {
                    win::WAVEFORMATEX format;
                    format.wFormatTag = win::WAVE_FORMAT_PCM;
                    format.nChannels = 2;
                    format.nSamplesPerSec = 44100;
                    format.wBitsPerSample = 16;
                    // Two channels of 16 bits make 4 bytes a frame, and 44100 frames a second make
                    // 176400 bytes.
                    format.nBlockAlign = 4;
                    format.nAvgBytesPerSec = 176400;
                    m_primary_buffer->SetFormat(&format);
                } else {
                    m_primary_buffer = nullptr;
                }
            }
        }
    }
    m_cache_folder = get_app_data_folder() + "cached";
}

DSoundManager::~DSoundManager() {
    // Duplicated buffers go first, then the loaded ones, and the DirectSound object that made them
    // goes last.
    release_channels();
    release_sounds();
    if (m_primary_buffer)
        m_primary_buffer->Release();
    m_primary_buffer = nullptr;
    if (m_direct_sound) {
        // FMOD was started only when DirectSound existed, hence the check inside this block. It
        // must be closed before its library is freed.
        if (m_use_fmod)
            FMOD_INSTANCE::instance()->FSOUND_Close();
        m_direct_sound->Release();
        if (m_use_fmod)
            FMOD_INSTANCE::free_library();
    }
    m_direct_sound = nullptr;
}

bool DSoundManager::initialized() {
    return m_direct_sound != nullptr;
}

// Returns the id already holding this path, or loads it into a free slot; -1 means that the table
// is full or the load failed.
int DSoundManager::load_sound_file(const std::string& path) {
    CriticalSectionLock lock(sound_lock());
    for (int id = 0; id < k_max_sounds; ++id)
        if (m_file_names[id] == path)
            return id;
    // The search runs from the top while get_free_sound_id() hands out the lowest free id, which
    // keeps the two ways of loading at opposite ends of the table.
    for (int id = k_max_sounds - 1; id >= 0; --id) {
        if (!m_sound_buffers[id])
            return load_sound(id, path) ? id : -1;
    }
    return -1;
}

std::string DSoundManager::cache_file_name_(const std::string& path) const {
    // An absolute path is never cached; any other name must keep the file inside the folder.
    if (path.size() <= 2 || path[0] == '\\' || path[0] == '/' || path[1] == ':' ||
        !is_writable_data_name(path, "a sound's cache file"))
        return {};
    return m_cache_folder + "\\" + path + ".wav";
}

// The path carries no extension; each reader gets its own, and the first that succeeds wins. With
// both boom.wav and boom.ogg present, the wav is used. Sounds decoded from mp3, ogg or au are
// handed to write_cached_wav(), so that a later load can take the wav directly.
bool DSoundManager::load_sound(int id, const std::string& path) {
    if (!in_range_(id))
        return false;
    // Loading threads come here directly while the main thread loads by path.
    CriticalSectionLock lock(sound_lock());
    // Whatever the id held is released first, so loading into a used id replaces its sound.
    release_sound(id);
    // Without DirectSound the load counts as done, and get_sound_instance() will give a silent
    // instance.
    if (!m_direct_sound)
        return true;
    m_file_names[id] = path;
    std::string cache_name = cache_file_name_(path);
    if (!cache_name.empty()) {
        if (read_cached_wav(id, cache_name))
            return true;
        // The path may contain subfolders, so they are made now, before a decoded sound is written
        // there.
        create_folders(get_file_dir(cache_name, false));
    }
    if (read_cached_wav(id, path + ".wav"))
        return true;
    if (m_use_fmod && load_with_fmod(id, path + ".mp3")) {
        write_cached_wav(id, cache_name, path + ".mp3");
        return true;
    }
    if (load_ogg(id, path + ".ogg")) {
        write_cached_wav(id, cache_name, path + ".ogg");
        return true;
    }
    if (read_au(id, path + ".au")) {
        write_cached_wav(id, cache_name, path + ".au");
        return true;
    }
    return false;
}

void DSoundManager::release_sound(int id) {
    CriticalSectionLock lock(sound_lock());
    if (!in_range_(id) || !m_sound_buffers[id])
        return;
    m_sound_buffers[id]->Release();
    m_sound_buffers[id] = nullptr;
    // The name is cleared along with the buffer, or load_sound_file() would take the empty slot
    // for the loaded sound.
    m_file_names[id].clear();
}

float DSoundManager::get_sound_length(int id) {
    CriticalSectionLock lock(sound_lock());
    if (!in_range_(id) || !m_sound_buffers[id])
        return 0;
    win::WAVEFORMATEX format;
    m_sound_buffers[id]->GetFormat(&format, sizeof format, nullptr);
    if (format.nAvgBytesPerSec == 0)
        return 0;
    // Data bytes over bytes per second: 352800 at 176400 gives 2 seconds.
    return static_cast<float>(m_data_sizes[id]) / static_cast<float>(format.nAvgBytesPerSec);
}

// The master volume is a factor in each instance's effective volume, so the live ones must
// recompute theirs. This is the manager's own factor, apart from the wave-out level that
// set_master_volume() changes.
void DSoundManager::set_volume(double volume) {
    m_master_volume = volume;
    for (DSoundInstance* instance : m_channels)
        if (instance)
            instance->rehearse_volume();
}

// Stored for instances made later; get_sound_instance() copies the value, so those already playing
// keep theirs.
bool DSoundManager::set_base_volume(int id, double volume) {
    if (!in_range_(id))
        return false;
    m_base_volumes[id] = volume;
    return true;
}

bool DSoundManager::set_base_pan(int id, int pan) {
    if (!in_range_(id))
        return false;
    m_base_pans[id] = pan;
    return true;
}

// The sound tables are read under the sound lock: the loading thread fills them under it.
SoundInstance* DSoundManager::get_sound_instance(int id) {
    // Null means a bad id, no free channel or, with DirectSound present, an id without a loaded
    // sound. The manager keeps ownership, and the pointer dies when a released instance is swept
    // from its channel, so callers must not keep it past its release.
    if (!in_range_(id))
        return nullptr;
    CriticalSectionLock lock(sound_lock());
    int channel = find_free_channel();
    if (channel < 0)
        return nullptr;
    DSoundInstance* instance = nullptr;
    if (!m_direct_sound) {
        instance = new DSoundInstance(this, nullptr);
    } else {
        if (!m_sound_buffers[id])
            return nullptr;
        instance = new DSoundInstance(this, m_sound_buffers[id]);
        instance->set_data_length(static_cast<int>(m_data_sizes[id]));
    }
    m_channels[channel] = instance;
    instance->set_base_pan(m_base_pans[id]);
    instance->set_base_volume(m_base_volumes[id]);
    return instance;
}

void DSoundManager::release_sounds() {
    CriticalSectionLock lock(sound_lock());
    for (win::IDirectSoundBuffer*& buffer : m_sound_buffers) {
        if (buffer)
            buffer->Release();
        buffer = nullptr;
    }
}

void DSoundManager::release_channels() {
    for (DSoundInstance*& instance : m_channels) {
        delete instance;
        instance = nullptr;
    }
}

double DSoundManager::get_master_volume() {
    return WaveOutVolume().read() / 65535.0;
}

void DSoundManager::set_master_volume(double volume) {
    // Maps 0 to 1 onto the 16-bit wave-out range with the fraction dropped: 0.5 is written as
    // 32767.
    WaveOutVolume().write(static_cast<win::DWORD>(volume * 65535));
}

void DSoundManager::update() {
    for (DSoundInstance* instance : m_channels)
        if (instance)
            instance->update();
}

void DSoundManager::reserved() {}

void DSoundManager::set_cooperation(win::HWND window, int) {
    if (m_direct_sound)
        m_direct_sound->SetCooperativeLevel(window, win::DSSCL_NORMAL);
}

void DSoundManager::stop_all_sounds() {
    for (DSoundInstance* instance : m_channels) {
        if (!instance)
            continue;
        // stop() clears the auto-release flag. It is put back so that the stopped instances still
        // count as finished and give up their channels.
        bool auto_release = instance->auto_release();
        instance->stop();
        instance->set_auto_release(auto_release);
    }
}

int DSoundManager::get_free_sound_id() {
    // Loading threads ask for ids while the main thread loads by path.
    CriticalSectionLock lock(sound_lock());
    for (int id = 0; id < k_max_sounds; ++id)
        if (!m_sound_buffers[id])
            return id;
    return -1;
}

int DSoundManager::get_num_sounds() {
    CriticalSectionLock lock(sound_lock());
    int count = 0;
    for (win::IDirectSoundBuffer* buffer : m_sound_buffers)
        if (buffer)
            ++count;
    return count;
}

void DSoundManager::get_channel_stats(int& total, int& free, int& playing) {
    // Finished instances are deleted before counting, so they do not show up as occupied channels.
    release_freed_channels();
    total = k_max_channels;
    free = k_max_channels;
    playing = 0;
    for (DSoundInstance* instance : m_channels) {
        if (!instance)
            continue;
        --free;
        if (instance->is_playing())
            ++playing;
    }
}

std::string DSoundManager::get_sound_file_name(int id) {
    if (!in_range_(id))
        return {};
    CriticalSectionLock lock(sound_lock());
    return m_file_names[id];
}

bool DSoundManager::record_sound_fade(int id, bool stop, double speed) {
    if (!in_range_(id))
        return false;
    // The speed is stored negated, as in DSoundInstance::fade_out(), so a positive speed means a
    // falling volume.
    m_fade_requests.emplace(id, FadeRequest{-speed, stop});
    return true;
}

void DSoundManager::set_cache_folder(const std::string& path) {
    m_cache_folder = path;
}

// Turns a linear volume into DirectSound's hundredths of a decibel on a logarithmic curve. Volume
// 1 gives 0, 0.5 gives -605, and 0 gives -2333, which falls below the -2000 limit and becomes
// -10000, full silence. The cut lies at a volume of about 0.043.
std::int32_t DSoundManager::volume_to_db(double volume) {
    double attenuation = std::trunc((std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0);
    // A negative volume has no logarithm: it is silence too.
    if (!(attenuation >= -2000.0))
        return -10000;
    // The cap keeps the conversion defined for huge or infinite volumes, which would not fit the
    // integer.
    return static_cast<std::int32_t>(std::min(attenuation, 2147483647.0));
}

int DSoundManager::find_free_channel() {
    std::uint32_t now = win::GetTickCount();
    // Unsigned subtraction stays right when the tick counter wraps: 100 minus 0xFFFFFF00 gives
    // 356. The sweep is needed because the scan below stops at the first free channel and would
    // leave finished instances beyond it undeleted.
    if (now - m_last_sweep_tick > 1000) {
        release_freed_channels();
        m_last_sweep_tick = now;
    }
    for (int channel = 0; channel < k_max_channels; ++channel) {
        DSoundInstance*& instance = m_channels[channel];
        if (!instance)
            return channel;
        // is_released() also marks a finished auto-release sound, so its channel can be reused
        // here without waiting for the next sweep.
        if (instance->is_released()) {
            delete instance;
            instance = nullptr;
            return channel;
        }
    }
    return -1;
}

void DSoundManager::release_freed_channels() {
    for (DSoundInstance*& instance : m_channels) {
        if (instance && instance->is_released()) {
            delete instance;
            instance = nullptr;
        }
    }
}

// An id outside the table gives null, the same answer as an empty slot.
win::IDirectSoundBuffer* DSoundManager::sound_buffer(int id) const {
    return in_range_(id) ? m_sound_buffers[id] : nullptr;
}

std::uint32_t DSoundManager::data_size(int id) const {
    return in_range_(id) ? m_data_sizes[id] : 0;
}

} // namespace Lumo

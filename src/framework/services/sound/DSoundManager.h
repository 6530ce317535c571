// The sound manager on DirectSound: each loaded sound is decoded once into a buffer of its own
// (WAV, Ogg Vorbis, Sun audio, MP3 through FMOD when that is on), every decoded sound that is not
// a plain WAV file is kept as a cache file for later runs, and instances are duplicates of a
// loaded buffer. The application base makes it for its main window (or none when sound is off).
#pragma once

#include "framework/services/sound/SoundManager.h"
#include "framework/services/values/CriticalSection.h"
#include "platform/core/filetime.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace win {
class IDirectSound;
class IDirectSoundBuffer;
} // namespace win

namespace Lumo {

class DSoundInstance;

// Guards the sound table while sounds are loaded by path or released; its holder may enter
// again. Loading threads and the main thread share it.
CriticalSection& sound_lock();

class DSoundManager : public SoundManager {
public:
    static constexpr int k_max_sounds = 256;
    static constexpr int k_max_channels = 32;
    // Every cache file's data is XORed with this byte.
    static constexpr std::uint8_t k_cache_scramble = 0x5A;

    DSoundManager(win::HWND window, bool use_fmod);
    ~DSoundManager() override;

    bool initialized() override;
    int load_sound_file(const std::string& path) override;
    bool load_sound(int id, const std::string& path) override;
    void release_sound(int id) override;
    float get_sound_length(int id) override;
    void set_volume(double volume) override;
    bool set_base_volume(int id, double volume) override;
    bool set_base_pan(int id, int pan) override;
    SoundInstance* get_sound_instance(int id) override;
    void release_sounds() override;
    void release_channels() override;
    double get_master_volume() override;
    void set_master_volume(double volume) override;
    void update() override;
    void reserved() override;
    void set_cooperation(win::HWND window, int flag) override;
    void stop_all_sounds() override;
    int get_free_sound_id() override;
    int get_num_sounds() override;
    void get_channel_stats(int& total, int& free, int& playing) override;
    // The path the id was last loaded from; a shared empty text for an id out of range.
    // A copy: the loading thread may change the table after the lock is left.
    virtual std::string get_sound_file_name(int id);
    // Stored and never read; an id keeps its first record.
    virtual bool record_sound_fade(int id, bool stop, double speed);

    void set_cache_folder(const std::string& path);
    const std::string& cache_folder() const { return m_cache_folder; }
    // Linear volume to attenuation in hundredths of a dB; below -2000 is silence (-10000).
    static std::int32_t volume_to_db(double volume);
    int find_free_channel();
    // Deletes every instance that reports released.
    void release_freed_channels();

    // --- Readers and the cache writer: each fills the id's buffer, data size and format.
    bool read_cached_wav(int id, const std::string& path);
    bool load_with_fmod(int id, const std::string& path);
    bool load_ogg(int id, const std::string& path);
    bool read_au(int id, const std::string& path);
    bool write_cached_wav(int id, const std::string& cache_path, const std::string& source_path);
    static bool file_time(const std::string& path, win::FILETIME& time);

    // What the instances read.
    win::IDirectSound* direct_sound() const { return m_direct_sound; }
    double master_volume() const { return m_master_volume; }
    win::IDirectSoundBuffer* sound_buffer(int id) const;
    std::uint32_t data_size(int id) const;

private:
    static bool in_range_(int id) { return static_cast<unsigned>(id) < k_max_sounds; }
    // Makes the id's buffer for the format and size; false when DirectSound refuses it.
    bool create_buffer_(int id, int channels, int samples_per_second, int bits, std::uint32_t size);
    // The whole buffer of the id, as the readers and the writer lock it.
    bool lock_buffer_(int id, void*& data);
    bool unlock_buffer_(int id, void* data);
    // Releases the id's buffer after a failed read; always false.
    bool drop_buffer_(int id);
    // The cache file's name for a path, or empty when the path is never cached.
    std::string cache_file_name_(const std::string& path) const;

    struct FadeRequest {
        double speed; // negated
        bool stop;
    };

    std::array<win::IDirectSoundBuffer*, k_max_sounds> m_sound_buffers{}; // owned; null: no sound
    std::array<std::string, k_max_sounds> m_file_names; // path at the last load; empty: released
    win::IDirectSoundBuffer* m_primary_buffer = nullptr;
    std::array<std::uint32_t, k_max_sounds> m_data_sizes{}; // sample bytes per sound
    std::array<double, k_max_sounds> m_base_volumes;        // copied into each new instance
    std::array<std::int32_t, k_max_sounds> m_base_pans{};
    std::array<DSoundInstance*, k_max_channels> m_channels{}; // owned
    double m_master_volume = 1.0;                             // a factor in every instance's volume
    std::uint32_t m_last_sweep_tick = 0;
    std::map<int, FadeRequest> m_fade_requests;
    win::IDirectSound* m_direct_sound = nullptr; // null: no device, instances are silent
    bool m_use_fmod = false;
    std::string m_cache_folder; // where decoded sounds are kept
};

} // namespace Lumo

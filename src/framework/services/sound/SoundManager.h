// The sound effects of the game: up to 256 loaded sounds addressed by id (0 to 255) and up to 32
// playing instances. The application base creates the one manager and deletes it at shutdown;
// the resource manager loads sounds into ids and the application layer plays them. Without a
// sound device every call still answers, and instances are silent.
#pragma once

#include "platform/core/types.h"

#include <string>

namespace Lumo {

class SoundInstance;

class SoundManager {
public:
    virtual ~SoundManager() = default;
    // Whether there is a sound device.
    virtual bool initialized() = 0;
    // The id that holds this path, or a new one loaded from it; -1 on failure. The path names
    // the sound without its extension.
    virtual int load_sound_file(const std::string& path) = 0;
    virtual bool load_sound(int id, const std::string& path) = 0;
    virtual void release_sound(int id) = 0;
    // Seconds; 0 for an id without a sound.
    virtual float get_sound_length(int id) = 0;
    // The volume of all sound effects, a factor in every instance's volume.
    virtual void set_volume(double volume) = 0;
    virtual bool set_base_volume(int id, double volume) = 0;
    virtual bool set_base_pan(int id, int pan) = 0;
    // A new instance in a free channel, owned by the manager; null when there is none.
    virtual SoundInstance* get_sound_instance(int id) = 0;
    // Releases every sound; the ids keep their paths.
    virtual void release_sounds() = 0;
    virtual void release_channels() = 0;
    // The system's wave-out volume, 0.0 to 1.0.
    virtual double get_master_volume() = 0;
    virtual void set_master_volume(double volume) = 0;
    virtual void update() = 0;
    // Kept for its slot; it does nothing.
    virtual void reserved() = 0;
    // The window the sound plays for; the flag is not used.
    virtual void set_cooperation(win::HWND window, int flag) = 0;
    // Stops every instance; each keeps its auto-release flag.
    virtual void stop_all_sounds() = 0;
    // The lowest id without a sound, or -1.
    virtual int get_free_sound_id() = 0;
    virtual int get_num_sounds() = 0;
    // All channels, those without an instance and those whose instance plays.
    virtual void get_channel_stats(int& total, int& free, int& playing) = 0;
};

} // namespace Lumo

// The one door through which the game plays sound effects: sounds loaded by file name with
// reference counts, a memory of names that failed to load, and playing instances handed out as
// plain numbers that finished ones give back by themselves. Buttons, the a3d animations, dialogs,
// mini-games and screens call these; load_sound and release_sound may run on loading threads,
// everything that touches instances runs on the main thread.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {
class SoundManager;
}

namespace zorva::lumo {

// -1: no sound.
int incorrect_sound_id();
// 0: no instance.
int incorrect_sound_instance_id();
int no_sound_instance_id();

// "/" and "\" name the same file; the sound manager is asked for the name without extension.
// With create_empty a missing file is replaced by a silent WAV on disk and loaded; without it a
// name that once failed is not tried again. Every success adds one reference.
int load_sound(const std::string& file_name, bool create_empty);
// Drops one reference; the last one frees the id in the sound manager.
void release_sound(int sound_id);

// Releases finished instances first.
int play_sound(int sound_id, bool looping);
// The instance holds one reference to the sound, given back when the instance is released.
int play_sound(const std::string& file_name, bool looping, bool create_empty);
// One of the existing variants "name_0", "name_1", … (looked for on disk only), at random; the
// name itself when there is none.
int play_random_sound(const std::string& file_name, bool looping);
void stop_sound(int instance_id);
void release_non_playing();

void set_sound_position(int instance_id, float seconds);
double sound_length(int sound_id);
double sound_instance_length(int instance_id);
void fade_out_sound(int instance_id, bool stop_at_end, double speed);
void fade_in_sound(int instance_id, double speed);
void set_sound_auto_release(int instance_id, bool auto_release);
void set_sound_volume(int instance_id, int percent);
void set_sound_volume(int instance_id, double volume);
double sound_volume(int instance_id);
// Rounded to the nearest percent.
int sound_volume_percent(int instance_id);
bool is_sound_playing(int instance_id);

// The application's volumes; the getters truncate.
void set_sfx_volume(int percent);
int sfx_volume();
void set_music_volume(int percent);
int music_volume();

// The 50-byte silent WAV, its folders made; nothing when anything exists at the path already.
void create_empty_wav(const std::string& path);
// The path of every loaded id, one a line.
void dump_loaded_sounds(const char* file_name);
// The application's sound manager; null without one.
Lumo::SoundManager* sound_manager();
// Stops and gives back every instance played and forgets every count and failed name: the
// application does this before its sound manager goes, which owns the instances and numbers the
// sounds, so that an application made after it starts clean.
void release_all_sounds();

namespace testing {
// Forgets every name, count and instance; the instance counter goes to `next_instance_id`.
void reset_sounds(std::uint32_t next_instance_id = 1);
} // namespace testing

} // namespace zorva::lumo

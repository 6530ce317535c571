/*
 * Keeps two tables on top of the application's sound manager: reference counts by sound id, and
 * playing instances by the number handed to callers. A play by name loads the sound, starts an
 * instance and stores the sound id beside it, so that giving the instance back also drops the
 * reference. Finished instances are swept whenever another is about to be played. A number no
 * longer in the table makes the instance calls do nothing or answer zero or false. The lock covers
 * the names and counts but not lookups of instances, which therefore belong to one thread.
 */
#include "lumo/sound/sound_functions.h"

#include "framework/app/LumoAppBase.h"
#include "framework/services/files/data_names.h"
#include "framework/services/sound/DSoundManager.h"
#include "framework/services/sound/SoundInstance.h"
#include "framework/services/sound/SoundManager.h"
#include "lumo/app/CriticalSection.h"
#include "lumo/app/app_paths.h"
#include "platform/crt/stdio.h"
#include "platform/crt/stdlib.h"
#include "platform/fs/files.h"
#include "platform/sys/kernel_object.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace zorva::lumo {

namespace {

struct PlayingInstance {
    Lumo::SoundInstance* instance; // the manager's; given back with release
    int named_sound_id;            // the reference a play by name holds; -1: none
};

CriticalSection g_sound_lock;             // guards the failed names and the counts
std::set<std::string> g_failed_names;     // normalised names that failed at least once
std::map<int, int> g_reference_counts;    // sound id -> references
std::map<int, PlayingInstance> g_playing; // instance id -> instance; main thread only
std::uint32_t g_next_instance_id = 1;

std::string to_backslashes_(std::string name) {
    // Only the separators are unified; names that differ in case remain different entries among
    // the failed names.
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::size_t last_separator_(const std::string& path) {
    return path.find_last_of("\\/");
}

// Only the file part loses its ending, so "a.b\c.wav" becomes "a.b\c", and "a.b\c" stays as it is
// although its folder has a dot.
std::string path_without_extension_(const std::string& path) {
    std::size_t separator = last_separator_(path);
    std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator);
    std::string file = separator == std::string::npos ? path : path.substr(separator + 1);
    std::size_t dot = file.rfind('.');
    if (dot != std::string::npos)
        file.resize(dot);
    return folder.empty() ? file : folder + "\\" + file;
}

// The pointer leads into the map and holds until that entry is erased; adding other entries does
// not move it.
PlayingInstance* playing_(int instance_id) {
    auto found = g_playing.find(instance_id);
    return found == g_playing.end() ? nullptr : &found->second;
}

Lumo::SoundInstance* instance_(int instance_id) {
    PlayingInstance* playing = playing_(instance_id);
    return playing ? playing->instance : nullptr;
}

// Gives the instance back and, for a play by name, the sound's reference with it, so that
// sounds played by name do not pile up against the manager's ids.
void release_instance_(const PlayingInstance& playing) {
    // The instance goes first, because dropping the last reference frees the sound it was playing.
    // A play by id stores -1 here, which release_sound ignores, so no test is needed.
    playing.instance->release();
    release_sound(playing.named_sound_id);
}

int next_instance_id_() {
    // After 4294967295 the unsigned counter wraps to 0, which means "no instance", so it moves on
    // to 1. Numbers above 2147483647 reach callers as negative values and are still valid keys;
    // test against 0, not for being positive.
    if (g_next_instance_id == 0)
        g_next_instance_id = 1;
    return static_cast<int>(g_next_instance_id++);
}

int play_sound_(int sound_id, bool looping, int named_sound_id) {
    ProfileScope scope("play_sound(Int loaded_sound_id)");
    // The sweep comes before the request, so finished instances are already back with the manager
    // when it is asked for another. It runs even when the sound id turns out to be incorrect.
    release_non_playing();
    if (sound_id == incorrect_sound_id())
        return incorrect_sound_instance_id();
    Lumo::SoundManager* manager = sound_manager();
    Lumo::SoundInstance* instance = nullptr;
    {
        ProfileScope get_scope("GetSoundInstance");
        instance = manager ? manager->get_sound_instance(sound_id) : nullptr;
    }
    // Nothing has been entered in the table at this point, so a reference passed in named_sound_id
    // remains the caller's to drop.
    if (!instance)
        return incorrect_sound_instance_id();
    int instance_id = next_instance_id_();
    instance->play(looping, false);
    g_playing[instance_id] = PlayingInstance{instance, named_sound_id};
    return instance_id;
}

bool write_all_(win::HANDLE file, const std::uint8_t* data, win::DWORD size) {
    win::DWORD written = 0;
    // WriteFile can succeed with fewer bytes than asked for, so the count is compared as well.
    return win::WriteFile(file, data, size, &written, nullptr) && written == size;
}

} // namespace

int incorrect_sound_id() {
    return -1;
}

int incorrect_sound_instance_id() {
    return 0;
}

int no_sound_instance_id() {
    return incorrect_sound_instance_id();
}

int load_sound(const std::string& file_name, bool create_empty) {
    ProfileScope scope("load_sound()");
    // The placeholder would land in the installation's data: only a designer's run makes it.
    create_empty = create_empty && data_edits_allowed();
    // The lock is held across the load itself: otherwise another thread could release the same id
    // between the manager's answer and the raised count, and this caller would be left with a
    // freed sound.
    CriticalSectionLock lock(g_sound_lock);
    std::string name = to_backslashes_(file_name);
    // A request that may create the file skips this shortcut, since the placeholder can make a
    // name load that failed before.
    if (!create_empty && g_failed_names.count(name))
        return incorrect_sound_id();
    Lumo::SoundManager* manager = sound_manager();
    if (!manager)
        return incorrect_sound_id();
    std::string stem = path_without_extension_(name);
    int id = incorrect_sound_id();
    {
        ProfileScope load_scope("LoadSound");
        id = manager->load_sound_file(stem);
    }
    if (id == incorrect_sound_id() && create_empty) {
        // The placeholder is a .wav whatever ending was asked for: "x.ogg" makes "x.wav", which
        // the second try can find because it asks for the stem alone.
        create_empty_wav(stem + ".wav");
        id = manager->load_sound_file(stem);
    }
    // A new id's count starts at 0 and becomes 1; loading the same id again makes it 2, and two
    // releases are then needed to free it.
    if (id == incorrect_sound_id())
        g_failed_names.insert(name);
    else
        ++g_reference_counts[id];
    if (id == incorrect_sound_id() && create_empty)
        log_error.message("can't load sound: ")
            << name << " num loaded sources: " << manager->get_num_sounds() << std::endl;
    return id;
}

void release_sound(int sound_id) {
    if (sound_id == incorrect_sound_id())
        return;
    CriticalSectionLock lock(g_sound_lock);
    int& count = g_reference_counts[sound_id];
    // A count of 2 falls to 1 and the sound stays; 1 falls to 0 and it is freed. An id without an
    // entry starts at 0, falls to -1 and is passed to the manager too.
    if (--count > 0)
        return;
    if (Lumo::SoundManager* manager = sound_manager())
        manager->release_sound(sound_id);
    // The reference taken above dies with the entry, so count must not be used after this.
    g_reference_counts.erase(sound_id);
}

int play_sound(int sound_id, bool looping) {
    // The caller keeps its own reference to the sound; the -1 stored with the instance leaves the
    // count alone when the instance is released.
    return play_sound_(sound_id, looping, incorrect_sound_id());
}

int play_sound(const std::string& file_name, bool looping, bool create_empty) {
    ProfileScope scope("play_sound(const std::string& fname)");
    int sound_id = load_sound(file_name, create_empty);
    if (sound_id == incorrect_sound_id())
        return incorrect_sound_instance_id();
    int instance_id = play_sound_(sound_id, looping, sound_id);
    // The reference added by load_sound normally passes to the instance. Without an instance
    // nothing would give it back later, so it is dropped here.
    if (instance_id == incorrect_sound_instance_id())
        release_sound(sound_id);
    return instance_id;
}

int play_random_sound(const std::string& file_name, bool looping) {
    std::size_t separator = last_separator_(file_name);
    std::string folder =
        separator == std::string::npos ? std::string() : file_name.substr(0, separator);
    std::string name = separator == std::string::npos ? file_name : file_name.substr(separator + 1);
    std::string extension;
    if (std::size_t dot = name.rfind('.'); dot != std::string::npos) {
        extension = name.substr(dot);
        name.resize(dot);
    }
    std::string stem = folder.empty() ? name : folder + "\\" + name;
    // A name with an extension is checked exactly as given; one without counts as present when a
    // file with one of the four endings exists.
    auto exists = [&](const std::string& candidate) {
        if (!extension.empty())
            return file_exists(candidate.c_str());
        for (const char* known : {".wav", ".ogg", ".mp3", ".au"})
            if (file_exists((candidate + known).c_str()))
                return true;
        return false;
    };
    std::vector<std::string> variants;
    // Numbering has to start at 0 and run without gaps: with _0, _1 and _3 on disk the search ends
    // at _2 and the choice is between the first two.
    for (int n = 0;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + extension;
        if (!exists(candidate))
            break;
        variants.push_back(candidate);
    }
    if (variants.empty())
        return play_sound(file_name, looping, true);
    double r = win::rand() / 32767.0;
    // Adding 0.5 rounds to the nearest index. With three variants r = 0 gives 0, r = 0.5 gives 1
    // and r = 1 gives 2.5, cut to 2, so the index stays inside the list.
    auto index = static_cast<std::size_t>((variants.size() - 1) * r + 0.5);
    return play_sound(variants[index], looping, true);
}

void stop_sound(int instance_id) {
    auto found = g_playing.find(instance_id);
    if (found == g_playing.end())
        return;
    // The entry is copied because erase destroys it, and the instance and its sound id are still
    // needed afterwards.
    PlayingInstance playing = found->second;
    g_playing.erase(found);
    playing.instance->stop();
    release_instance_(playing);
}

void release_non_playing() {
    ProfileScope scope("release_non_playing()");
    for (auto it = g_playing.begin(); it != g_playing.end();) {
        if (it->second.instance->is_playing()) {
            ++it;
            continue;
        }
        PlayingInstance playing = it->second;
        // The iterator has moved on before the instance is given back, so the loop no longer
        // depends on the erased entry.
        it = g_playing.erase(it);
        release_instance_(playing);
    }
}

void set_sound_position(int instance_id, float seconds) {
    if (Lumo::SoundInstance* instance = instance_(instance_id))
        instance->set_position(seconds);
}

// This takes a sound id from load_sound, while the next function takes the number of a playing
// instance; both are plain ints, so the compiler will not catch a mix-up.
double sound_length(int sound_id) {
    Lumo::SoundManager* manager = sound_manager();
    return manager ? manager->get_sound_length(sound_id) : 0;
}

double sound_instance_length(int instance_id) {
    Lumo::SoundInstance* instance = instance_(instance_id);
    return instance ? instance->get_length() : 0;
}

void fade_out_sound(int instance_id, bool stop_at_end, double speed) {
    if (Lumo::SoundInstance* instance = instance_(instance_id))
        instance->fade_out(stop_at_end, speed, false);
}

void fade_in_sound(int instance_id, double speed) {
    if (Lumo::SoundInstance* instance = instance_(instance_id))
        instance->fade_in(speed);
}

void set_sound_auto_release(int instance_id, bool auto_release) {
    if (Lumo::SoundInstance* instance = instance_(instance_id))
        instance->set_auto_release(auto_release);
}

void set_sound_volume(int instance_id, int percent) {
    // Dividing by 100.0 keeps 50 from becoming 0 and also selects the overload for double; an int
    // argument would call this function again without end.
    set_sound_volume(instance_id, percent / 100.0);
}

void set_sound_volume(int instance_id, double volume) {
    if (Lumo::SoundInstance* instance = instance_(instance_id))
        instance->set_volume(volume);
}

double sound_volume(int instance_id) {
    Lumo::SoundInstance* instance = instance_(instance_id);
    return instance ? instance->get_volume() : 0;
}

int sound_volume_percent(int instance_id) {
    // The added half matters because a volume of 0.29 times 100 comes out just below 29 and would
    // be cut to 28.
    return static_cast<int>(sound_volume(instance_id) * 100 + 0.5);
}

bool is_sound_playing(int instance_id) {
    Lumo::SoundInstance* instance = instance_(instance_id);
    return instance && instance->is_playing();
}

void set_sfx_volume(int percent) {
    if (Lumo::g_app)
        Lumo::g_app->set_sfx_volume(percent / 100.0);
}

int sfx_volume() {
    // Without an application the answer is 0, which a caller cannot tell from a volume turned
    // right down.
    return Lumo::g_app ? static_cast<int>(Lumo::g_app->get_sfx_volume() * 100) : 0;
}

void set_music_volume(int percent) {
    if (Lumo::g_app)
        Lumo::g_app->set_music_volume(percent / 100.0);
}

int music_volume() {
    return Lumo::g_app ? static_cast<int>(Lumo::g_app->get_music_volume() * 100) : 0;
}

void create_empty_wav(const std::string& path) {
    ProfileScope scope("create_empty_wav()");
    if (!Lumo::is_writable_data_name(path, "a silent placeholder sound") ||
        file_exists(path.c_str()))
        return;
    create_directories(path);
    // CREATE_NEW fails if the file has appeared since the check above, so an existing sound is not
    // overwritten.
    win::HANDLE file =
        win::CreateFileA(path.c_str(), win::GENERIC_WRITE, win::FILE_SHARE_READ, nullptr,
                         win::CREATE_NEW, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == win::INVALID_HANDLE_VALUE)
        return;
    static const std::uint8_t k_header[20] = {'R', 'I', 'F', 'F', 42,  0,   0,  0, 'W', 'A',
                                              'V', 'E', 'f', 'm', 't', ' ', 18, 0, 0,   0};
    static const std::uint8_t k_format[18] = {1,    0, 1, 0, 0x22, 0x56, 0, 0, 0x44,
                                              0xAC, 0, 0, 2, 0,    16,   0, 0, 0};
    static const std::uint8_t k_data[12] = {'d', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};
    // The tables go out in file order, 20 + 18 + 12 = 50 bytes. The first incomplete write ends
    // the sequence, and the handle is closed either way.
    if (write_all_(file, k_header, sizeof k_header) && write_all_(file, k_format, sizeof k_format))
        write_all_(file, k_data, sizeof k_data);
    win::CloseHandle(file);
}

void dump_loaded_sounds(const char* file_name) {
    std::FILE* out = win::fopen(file_name, "w");
    if (!out)
        return;
    // File names come only from this kind of manager. With another kind, or none, the cast gives
    // null and each id yields an empty line.
    auto* manager = dynamic_cast<Lumo::DSoundManager*>(sound_manager());
    CriticalSectionLock lock(g_sound_lock);
    for (const auto& [id, count] : g_reference_counts) {
        const std::string path = manager ? manager->get_sound_file_name(id) : std::string();
        std::fprintf(out, "%s\n", path.c_str());
    }
    std::fclose(out);
}

Lumo::SoundManager* sound_manager() {
    return Lumo::g_app ? Lumo::g_app->m_sound_manager : nullptr;
}

void release_all_sounds() {
    CriticalSectionLock lock(g_sound_lock);
    // The references are not dropped one at a time through release_sound, because the whole table
    // of counts is cleared below; the manager is not asked to free the sounds here.
    for (auto& [id, playing] : g_playing) {
        playing.instance->stop();
        playing.instance->release();
    }
    // The instance counter is left running, so a number still held from before does not soon match
    // a new instance.
    g_playing.clear();
    g_reference_counts.clear();
    g_failed_names.clear();
}

namespace testing {

// Unlike release_all_sounds, this forgets the instances without stopping or releasing them.
// Starting the counter at 4294967295 exercises the wrap: the first play gets -1 and the second 1.
void reset_sounds(std::uint32_t next_instance_id) {
    CriticalSectionLock lock(g_sound_lock);
    g_failed_names.clear();
    g_reference_counts.clear();
    g_playing.clear();
    g_next_instance_id = next_instance_id;
}

} // namespace testing

} // namespace zorva::lumo

#include "lumo/a3d/loader.h"

#include "framework/services/archive/pak.h"
#include "framework/services/text/strings.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/outside_services.h"
#include "lumo/resources/PakIFStream.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/errors/Exception.h"
#include "zorva/io/paths/paths.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/log/LogChannel.h"

#include <functional>
#include <string_view>

namespace zorva::lumo::a3d {

namespace {

constexpr const char* k_sound_extensions[] = {".wav", ".ogg", ".mp3", ".au"};

enum class FileRead { k_whole, k_not_opened, k_damaged };

// One file through the archive (the disk when the archive lacks it). A damaged file, whether its
// stream failed or raised, is logged once with its path; what the reader took before the damage
// stays with it.
FileRead read_file_(const std::string& path, const char* kind,
                    const std::function<void(io::IStream&)>& read) {
    std::string failure;
    try {
        PakIFStream stream(path);
        if (!stream.is_open())
            return FileRead::k_not_opened;
        read(stream);
        if (stream.fail())
            failure = "damaged data";
    } catch (const Exception& error) {
        failure = error.what();
    }
    if (failure.empty())
        return FileRead::k_whole;
    log_error.message(kind) << " cannot be read: " << path << ": " << failure << std::endl;
    return FileRead::k_damaged;
}

// Sound names become paths that load_sound may write a silent file at: an empty name, one that
// climbs out with "..", or an absolute one would probe and write outside the animation's folder.
// A control character has no place in a file name; a NUL would cut the path at the folder, which
// exists, so the variant probe would never end.
bool safe_sound_name_(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// A valid id of the sound at the path without extension appended to the entry.
void add_sound_(Animation::SoundInfo& sound, const std::string& path) {
    int id = load_sound(path, true);
    if (id != incorrect_sound_id())
        sound.sound_ids.push_back(id);
}

// The numbered variants "name_0", "name_1", ... up to the first number without any file, else
// the plain name.
void load_variants_(Animation::SoundInfo& sound, const std::string& prefix) {
    for (int n = 0;; ++n) {
        std::string base = prefix + sound.name + "_" + std::to_string(n);
        bool exists = false;
        for (const char* extension : k_sound_extensions)
            if (pak_file_exists((base + extension).c_str())) {
                exists = true;
                break;
            }
        if (!exists)
            break;
        add_sound_(sound, base);
    }
    if (sound.sound_ids.empty())
        add_sound_(sound, prefix + sound.name);
}

// The list beside the animation; a damaged list keeps the entries read whole before the damage,
// without the cyclic flag.
void read_sounds_(Animation& animation, const std::string& path) {
    if (!pak_file_exists(path.c_str()))
        return;
    auto read = [&](io::IStream& stream) { animation.read_sound_list(stream); };
    if (read_file_(path, "a3d sound list", read) == FileRead::k_damaged)
        animation.set_cyclic(false);
}

void load_sounds_(Animation& animation, const std::string& prefix) {
    auto& sounds = animation.sounds();
    for (auto entry = sounds.begin(); entry != sounds.end();) {
        Animation::SoundInfo& sound = **entry;
        if (!safe_sound_name_(sound.name)) {
            ZORVA_EXPECT_MSG(false, "a3d sound name unfit for a path: \"" + sound.name + "\"");
            entry = sounds.erase(entry);
            continue;
        }
        if (Lumo::string_to_lower(sound.name).find("loop") != std::string::npos) {
            sound.fade_in = true;
            sound.looped = true;
        }
        load_variants_(sound, prefix);
        entry = sound.sound_ids.empty() ? sounds.erase(entry) : entry + 1;
    }
}

// The folder the animation names its textures and sounds in, with its slash.
std::string folder_prefix_(const std::string& path) {
    PathParts parts = split_path(path);
    // Without a folder the names stand alone: a leading "/" would make them absolute paths.
    return parts.folder.empty() ? std::string() : std::string(parts.folder) + "/";
}

} // namespace

// Stream failures end here: callers (the skins' cache, screen code) are promised an empty
// animation for a file that cannot be read, not an exception.
std::shared_ptr<Animation> read_animation(const std::string& path) {
    if (!pak_file_exists(path.c_str()))
        return nullptr;
    auto animation = std::make_shared<Animation>();
    auto read = [&](io::IStream& stream) { animation->read(stream); };
    if (read_file_(path, "a3d animation", read) != FileRead::k_whole)
        return nullptr;
    PathParts parts = split_path(path);
    read_sounds_(*animation, folder_prefix_(path) + std::string(parts.name) + ".snd");
    return animation;
}

void finish_animation(Animation& animation, const std::string& path, std::int32_t error_mode) {
    const std::string prefix = folder_prefix_(path);
    animation.resolve_textures(language_skin(), prefix, error_mode);
    load_sounds_(animation, prefix);
}

std::shared_ptr<Animation> load_animation(const std::string& path, std::int32_t error_mode) {
    std::shared_ptr<Animation> animation = read_animation(path);
    if (animation)
        finish_animation(*animation, path, error_mode);
    return animation;
}

} // namespace zorva::lumo::a3d

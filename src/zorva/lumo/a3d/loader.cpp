#include "zorva/lumo/a3d/loader.h"

#include "framework/services/archive/pak.h"
#include "framework/services/text/strings.h"
#include "zorva/errors/Exception.h"
#include "zorva/io/FStream.h"
#include "zorva/io/paths.h"
#include "zorva/log/LogChannel.h"
#include "zorva/lumo/a3d/Animation.h"
#include "zorva/lumo/a3d/outside_services.h"
#include "zorva/lumo/sound_functions.h"

#include <string_view>

namespace zorva::lumo::a3d {

namespace {

constexpr const char* k_sound_extensions[] = {".wav", ".ogg", ".mp3", ".au"};

// The object stream over the file, its header read; null when it did not open.
std::unique_ptr<io::IFStream> open_stream_(const std::string& path) {
    auto stream = std::make_unique<io::IFStream>();
    if (!stream->open(path.c_str(), 1, io::Stream::k_default_exceptions))
        return nullptr;
    return stream;
}

// Sound names become paths that load_sound may write a silent file at: an empty name, one that
// climbs out with "..", or an absolute one would probe and write outside the animation's folder.
bool safe_sound_name_(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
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

// The list beside the animation; what a damaged list held before the damage stays, without the
// cyclic flag.
void read_sounds_(Animation& animation, const std::string& path) {
    if (!pak_file_exists(path.c_str()))
        return;
    try {
        if (std::unique_ptr<io::IFStream> stream = open_stream_(path))
            animation.read_sound_list(*stream);
    } catch (const Exception& error) {
        animation.set_cyclic(false);
        log_error.message("a3d sound list cannot be read: ")
            << path << ": " << error.what() << std::endl;
    }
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

} // namespace

// Stream failures end here: callers (the skins' cache, screen code) are promised an empty
// animation for a file that cannot be read, not an exception.
std::shared_ptr<Animation> load_animation(const std::string& path, std::int32_t error_mode) {
    if (!pak_file_exists(path.c_str()))
        return nullptr;
    PathParts parts = split_path(path);
    // Without a folder the names stand alone: a leading "/" would make them absolute paths.
    std::string prefix = parts.folder.empty() ? std::string() : std::string(parts.folder) + "/";
    auto animation = std::make_shared<Animation>();
    try {
        std::unique_ptr<io::IFStream> stream = open_stream_(path);
        if (!stream)
            return nullptr;
        animation->read(*stream);
        if (stream->fail())
            throw io::Failure("damaged a3d data");
    } catch (const Exception& error) {
        log_error.message("a3d animation cannot be read: ")
            << path << ": " << error.what() << std::endl;
        return nullptr;
    }
    animation->resolve_textures(language_skin(), prefix, error_mode);
    read_sounds_(*animation, prefix + std::string(parts.name) + ".snd");
    load_sounds_(*animation, prefix);
    return animation;
}

} // namespace zorva::lumo::a3d

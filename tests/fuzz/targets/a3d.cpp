// The a3d animation file and its ".snd" sound list, loaded together through the archive input
// stream: meshes, geometry, morphs, materials, maps, controllers, cameras and their track, the
// sound records of every version, and the sound names that become paths.
#include "fuzz_target.h"

#include "lumo/a3d/Animation.h"
#include "lumo/a3d/loader.h"

#include <string>
#include <vector>

namespace {

// The first two bytes give the length of the animation part; the rest is the sound list.
std::string seed_(const std::string& animation, const std::string& list) {
    std::string bytes;
    bytes += static_cast<char>(animation.size() & 0xFF);
    bytes += static_cast<char>((animation.size() >> 8) & 0xFF);
    return bytes + animation + list;
}

std::vector<std::string> a3d_seeds_() {
    auto fixture = [](const char* name) {
        return lumo_fuzz::read_native_file(std::string(LUMO_FIXTURES_DIR) + "/a3d/" + name);
    };
    return {
        seed_(fixture("anim_v0.a3d"), fixture("sounds_v0.snd")),
        seed_(fixture("anim_v1.a3d"), fixture("sounds_v1.snd")),
        seed_(fixture("anim_v2.a3d"), fixture("sounds_v2.snd")),
        seed_(fixture("anim_v3.a3d"), fixture("sounds_v3.snd")),
        seed_(fixture("anim_v4.a3d"), fixture("door.snd")),
    };
}

} // namespace

LUMO_FUZZ_TARGET(a3d, a3d_seeds_) {
    lumo_fuzz::InputReader reader(input);
    const std::size_t length = reader.take(2);
    const lumo_fuzz::Input rest = reader.rest();
    const lumo_fuzz::Input animation = rest.substr(0, length);
    const lumo_fuzz::Input list = rest.substr(std::min(length, rest.size()));
    const std::string path = lumo_fuzz::write_scratch_file("fuzz.a3d", animation);
    lumo_fuzz::write_scratch_file("fuzz.snd", list);
    if (auto loaded = zorva::lumo::a3d::load_animation(path, 2)) {
        for (const auto& sound : loaded->sounds())
            (void)sound->name.size();
    }
    lumo_fuzz::reset_process_state();
}

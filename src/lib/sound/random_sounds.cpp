#include "lib/sound/random_sounds.h"

#include "lib/paths/paths.h"
#include "lumo/sound/sound_functions.h"
#include "platform/crt/stdlib.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::lib {

std::vector<std::string> play_sound_rand_files_existent(const std::string& base) {
    ProfileScope scope("play_sound_rand_files_existent()");
    std::vector<std::string> members;
    if (file_with_any_ext_exists(base))
        members.push_back(base);
    for (unsigned n = 0;; ++n) {
        std::string name = base + "_" + std::to_string(n);
        if (!file_with_any_ext_exists(name))
            break;
        members.push_back(std::move(name));
    }
    return members;
}

void play_sound_rand(const std::string& base) {
    ProfileScope scope("play_sound_rand()");
    std::vector<std::string> members = play_sound_rand_files_existent(base);
    if (members.empty()) {
        lumo::play_sound(base + "_0", false, true);
        return;
    }
    lumo::play_sound(members[static_cast<std::size_t>(win::rand()) % members.size()], false, true);
}

} // namespace zorva::game::lib

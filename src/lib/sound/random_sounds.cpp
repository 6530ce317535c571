#include "lib/sound/random_sounds.h"

#include "framework/services/archive/pak.h"
#include "lib/paths/paths.h"
#include "lumo/sound/sound_functions.h"
#include "platform/crt/stdlib.h"
#include "platform/fs/files.h"
#include "platform/fs/find_first_file.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::lib {

namespace {

// The archive answers "exists with any extension" for every name it holds that begins with the
// member, so "click" passes when only "click_0.ogg" is packed; a member it answers for is
// confirmed by the archive's own search for a file of exactly that stem. Otherwise a missing
// base plays as a silent file written beside the data.
bool sound_member_exists_(const std::string& member) {
    PakInterfaceBase* pak = GetPakPtr();
    if (!pak || !pak_any_ext_exists(member))
        return file_with_any_ext_exists(member);
    win::WIN32_FIND_DATAA found{};
    win::HANDLE search = pak->find_first_file(any_ext_pattern(member).c_str(), &found);
    if (search == win::INVALID_HANDLE_VALUE)
        return false;
    bool file = false;
    do
        file = (found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) == 0;
    while (!file && pak->find_next_file(search, &found));
    pak->find_close(search);
    return file;
}

} // namespace

std::vector<std::string> play_sound_rand_files_existent(const std::string& base) {
    ProfileScope scope("play_sound_rand_files_existent()");
    std::vector<std::string> members;
    if (sound_member_exists_(base))
        members.push_back(base);
    for (unsigned n = 0;; ++n) {
        std::string name = base + "_" + std::to_string(n);
        if (!sound_member_exists_(name))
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

// Numbered sound sets: a base path names the sound itself and its variants base_0, base_1, …
// up to the first missing number, and one of them is played at random.
#pragma once

#include <string>
#include <vector>

namespace zorva::game::lib {

// The base when it exists, then base_0, base_1, … while each exists, all without extension.
std::vector<std::string> play_sound_rand_files_existent(const std::string& base);
// One member drawn with win::rand, not looped; base_0 for an empty set. A missing file plays
// as the silent sound the registry creates for it.
void play_sound_rand(const std::string& base);

} // namespace zorva::game::lib

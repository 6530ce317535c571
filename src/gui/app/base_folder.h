// The data folder every data file of the game is found in: set by the application's start-up
// from the configuration and kept normalised, so that folder names compare as texts: lower case,
// forward slashes, one trailing "/", "folder/.." pairs resolved.
#pragma once

#include <string>

namespace zorva::game {

// Empty until the application sets it.
const std::string& base_folder();
// A path beginning with "." is made absolute first, from the current folder. Only ASCII letters
// are lowered; the other letters of code page 1251 stay, and the platform finds a folder
// whatever the case of its name.
void set_base_folder(const std::string& path);
// The data folder followed by the relative path.
std::string in_base_folder(const std::string& relative);

} // namespace zorva::game

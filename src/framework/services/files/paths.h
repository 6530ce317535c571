// Path texts as the system writes them: either separator ("\" or "/"), an optional drive.
#pragma once

#include <string>

namespace Lumo {

// The process's current folder, of any length.
std::string get_current_dir();
// The path resolved against the current folder.
std::string get_full_path(const std::string& path);
// The path against the base folder: a drive path stays as it is, leading "." and ".."
// components are folded into the base, and the result takes one separator style.
std::string resolve_path(const std::string& path, const std::string& base);
std::string get_file_name(const std::string& path, bool strip_extension);
std::string get_file_dir(const std::string& path, bool keep_separator);
std::string remove_trailing_slash(const std::string& path);
std::string remove_extension(const std::string& path);

} // namespace Lumo

// The one place where the system's path texts become paths on disk. The system writes paths the
// Windows way ("saves\profiles.dat", "Data/..."); here "\" and "/" both separate, a component
// missing under its exact name is matched case-insensitively, narrow names are code page 1251
// and UTF-8 on disk, and a path beginning with a separator is absolute.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Both separate the components of a system path.
constexpr bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// The native path for a system path; empty for an empty path. Components that do not exist
// (yet) are kept as written, so the result also names files about to be created.
std::string resolve_path(std::string_view system_path);
// The native folder that holds the resolved path ("." for a bare name).
std::string native_parent(const std::string& native_path);

// Case folding for names in code page 1251: Latin and Cyrillic letters.
char fold_name_char(char c);
bool names_equal_nocase(std::string_view a, std::string_view b);

} // namespace win

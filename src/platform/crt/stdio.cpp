#include "platform/crt/stdio.h"

#include "platform/core/codepage.h"

#include <string>

namespace win {

std::FILE* fopen(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    // Until the shared path resolver is in: both separators, cp1251 names as UTF-8.
    std::string native = cp1251_to_utf8(path);
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return std::fopen(native.c_str(), mode);
}

} // namespace win

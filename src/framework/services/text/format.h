// printf-style formatting into strings, and formatted debugger output. Wide formats follow the
// C library's rules: "%ls" for a wide string argument, "%s" for a narrow one.
#pragma once

#include <cstdarg>
#include <string>

namespace Lumo {

std::string vformat_string(const char* format, va_list arguments);
std::string format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring vformat_wstring(const wchar_t* format, va_list arguments);
std::wstring format_wstring(const wchar_t* format, ...);
void output_debug(const wchar_t* format, ...);

} // namespace Lumo

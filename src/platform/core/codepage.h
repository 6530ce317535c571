// Code page 1251 <-> Unicode, by our own table and never by the process locale.
// Every byte 0x00-0xFF round-trips; a character 1251 cannot hold becomes '?'.
#pragma once

#include "platform/core/types.h"

#include <string>
#include <string_view>

namespace win {

constexpr UINT CP_ACP = 0; // the system's narrow code page: 1251 here
constexpr UINT CP_1251 = 1251;
constexpr UINT CP_UTF8 = 65001;
// Code page 1251 has no combining marks: its text is always precomposed.
constexpr DWORD MB_PRECOMPOSED = 0x00000001;

char32_t cp1251_to_unicode(unsigned char byte);
// '?' when the character has no place in code page 1251.
char unicode_to_cp1251(char32_t ch);

std::wstring cp1251_to_wide(std::string_view text);
std::string wide_to_cp1251(std::wstring_view text);

std::string cp1251_to_utf8(std::string_view text);
// Invalid UTF-8 sequences become '?'.
std::string utf8_to_cp1251(std::string_view text);

std::string wide_to_utf8(std::wstring_view text);
std::wstring utf8_to_wide(std::string_view text);

// The stored form of wide text: 16-bit little-endian units, surrogate pairs above U+FFFF.
std::u16string wide_to_utf16(std::wstring_view text);
std::wstring utf16_to_wide(std::u16string_view text);

// The Windows calls, for CP_ACP / 1251 and CP_UTF8. A length of -1 means NUL-terminated (the
// terminator is converted too); an output size of 0 asks for the needed size. Answer 0 and
// ERROR_INSUFFICIENT_BUFFER when the output is too small.
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length, wchar_t* out,
                        int out_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, const wchar_t* text, int length, char* out,
                        int out_size, const char* default_char, BOOL* used_default);

} // namespace win

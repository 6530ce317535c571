// Text conversions shared by the framework's readers (number parsing, XML entities).
// Interim: only what the archive, XML and descriptor readers call, until the full set of common
// helpers joins this unit.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

// Optional minus, then decimal digits, or "0x"/"0X" and hexadecimal digits; 32-bit, wrapping.
bool string_to_int(const std::string& text, std::int32_t* out);
bool string_to_int(const std::wstring& text, std::int32_t* out);
// Optional minus, digits, optional point and digits; no exponent.
bool string_to_double(const std::wstring& text, double* out);
// The named entities lt, amp, gt, quot, apos, nbsp and cr; an unknown name leaves "&".
std::wstring xml_decode_string(const std::wstring& text);

} // namespace Lumo

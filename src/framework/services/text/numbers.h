// Number parsing and printing for configuration texts and displayed scores.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

// Decimal, or hexadecimal after "0x"/"0X"; an optional leading minus. Anything else gives 0 and
// false. 32-bit arithmetic that wraps.
bool string_to_int(const std::string& text, std::int32_t& value);
bool string_to_int(const std::wstring& text, std::int32_t& value);
// Digits, an optional point and fraction digits, an optional leading minus; no exponent.
bool string_to_double(const std::wstring& text, double& value);
// 1234567 gives "1,234,567"; a negative value gives an empty text.
std::wstring comma_separate(std::int64_t value);

// The C runtime's wide conversions as manifests were written against, outside any locale: leading
// blanks, then the number up to the first character that cannot continue it.
// Decimal with an optional sign; no digits give 0; a value beyond 32 bits is held at the limit.
std::int32_t scan_wide_int(const std::wstring& text);
// A real with '.' as the point and an optional exponent; false (value untouched) without digits.
bool scan_wide_double(const std::wstring& text, double& value);
// Hexadecimal with an optional sign and "0x"; false (value untouched) without digits; a value
// beyond 32 bits is held at 0xFFFFFFFF.
bool scan_wide_hex(const std::wstring& text, std::uint32_t& value);

} // namespace Lumo

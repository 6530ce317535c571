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
std::wstring comma_separate(std::int32_t value);

} // namespace Lumo

/*
 * Converts between texts and numbers without any locale, in two manners. The string_to_ functions
 * are strict: one character that does not fit fails the whole text and leaves 0. The scan_wide_
 * functions skip blanks and a sign, take the longest prefix that is a number and ignore the rest,
 * holding integers at their limits instead of wrapping. No state is kept between calls.
 */
#include "framework/services/text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace Lumo {

namespace {

template <typename Char>
bool parse_int_(const std::basic_string<Char>& text, std::int32_t& out) {
    out = 0;
    if (text.empty())
        return false;
    // Unsigned, so a value past 32 bits wraps without undefined behaviour: "4294967295" gives -1.
    std::uint32_t value = 0;
    std::uint32_t radix = 10;
    bool negative = text[0] == '-';
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        Char c = text[i];
        if (radix == 10 && c >= '0' && c <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        } else if (radix == 16 && c >= '0' && c <= '9') {
            value = value * 16 + static_cast<std::uint32_t>(c - '0');
        } else if (radix == 16 && c >= 'a' && c <= 'f') {
            value = value * 16 + static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (radix == 16 && c >= 'A' && c <= 'F') {
            value = value * 16 + static_cast<std::uint32_t>(c - 'A' + 10);
        } else if ((c == 'x' || c == 'X') && i == 1 && value == 0) {
            // Reached only with the x at index 1 and a value of 0 so far: "0x1F" gives 31, while
            // "00x1" fails.
            radix = 16;
        } else {
            out = 0;
            return false;
        }
    }
    out = static_cast<std::int32_t>(negative ? 0u - value : value);
    return true;
}

// The C library's white space outside any locale.
bool is_c_space_(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

bool is_digit_(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

int hex_digit_(wchar_t c) {
    if (is_digit_(c))
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Past the blanks and a sign; tells whether the sign was a minus.
std::size_t skip_blanks_and_sign_(const std::wstring& text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && is_c_space_(text[i]))
        ++i;
    negative = i < text.size() && text[i] == L'-';
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        ++i;
    return i;
}

// Whether a number text out of a double's range lies below 1 rather than above it: its first
// significant digit comes after the point, moved by the exponent.
bool tiny_(const std::string& number) {
    const std::size_t e = std::min(number.find('e'), number.size());
    const std::size_t point = std::min(number.find('.'), e);
    const std::size_t first = number.find_first_not_of("0.", 0);
    // Counts the power of ten when the number is written as 0.d: "1" gives 1, "0.05" gives -1, and
    // a text of zeros gives 0.
    long long place = first >= e      ? 0
                      : first < point ? static_cast<long long>(point - first)
                                      : -static_cast<long long>(first - point - 1);
    // Held at a billion so that a very long exponent cannot overflow.
    long long exponent = 0;
    for (std::size_t i = e + 1; i < number.size(); ++i)
        if (number[i] >= '0' && number[i] <= '9')
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
    if (e + 1 < number.size() && number[e + 1] == '-')
        exponent = -exponent;
    // "1e-400" gives 1 - 400 and counts as tiny; "1e400" gives 401 and does not.
    return place + exponent <= 0;
}

} // namespace

std::int32_t scan_wide_int(const std::wstring& text) {
    constexpr std::int64_t k_beyond = std::int64_t(1) << 31; // one past the largest magnitude
    bool negative = false;
    std::int64_t magnitude = 0;
    for (std::size_t i = skip_blanks_and_sign_(text, negative); i < text.size(); ++i) {
        if (!is_digit_(text[i]))
            break;
        // Clamping at each step keeps the product far inside 64 bits however many digits follow.
        // The limit is 2147483648 because a negative value may reach it; the positive return takes
        // one off.
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - L'0'), k_beyond);
    }
    if (negative)
        return static_cast<std::int32_t>(-magnitude);
    return static_cast<std::int32_t>(std::min<std::int64_t>(magnitude, k_beyond - 1));
}

bool scan_wide_double(const std::wstring& text, double& value) {
    bool negative = false;
    std::size_t i = skip_blanks_and_sign_(text, negative);
    // The longest prefix that is a number, in ASCII for the locale-free conversion.
    std::string number;
    bool digits = false;
    for (; i < text.size() && is_digit_(text[i]); ++i, digits = true)
        number += static_cast<char>(text[i]);
    if (i < text.size() && text[i] == L'.') {
        number += '.';
        for (++i; i < text.size() && is_digit_(text[i]); ++i, digits = true)
            number += static_cast<char>(text[i]);
    }
    if (!digits)
        return false;
    // The exponent is gathered apart and added only once a digit is found, so "2e+" still gives 2.
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == L'-' || text[j] == L'+'))
            exponent += static_cast<char>(text[j++]);
        if (j < text.size() && is_digit_(text[j])) {
            for (; j < text.size() && is_digit_(text[j]); ++j)
                exponent += static_cast<char>(text[j]);
            number += exponent;
        }
    }
    double result = 0;
    // from_chars takes no leading plus, which is why the sign was split off before. Out of range
    // it leaves result unchanged, so the value is chosen below.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    (void)end;
    // Out of range, the runtime answers infinity for a large number and 0 for a small one.
    if (error == std::errc::result_out_of_range)
        result = tiny_(number) ? 0.0 : std::numeric_limits<double>::infinity();
    value = negative ? -result : result;
    return true;
}

bool scan_wide_hex(const std::wstring& text, std::uint32_t& value) {
    bool negative = false;
    std::size_t i = skip_blanks_and_sign_(text, negative);
    // "0x" counts as a prefix only before a digit; alone, its "0" is the number.
    if (i + 2 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
        hex_digit_(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t result = 0;
    bool digits = false;
    // Clamped at each step, so the 64-bit product cannot overflow; leading zeros cost nothing.
    for (; i < text.size() && hex_digit_(text[i]) >= 0; ++i, digits = true)
        result = std::min<std::uint64_t>(result * 16 + hex_digit_(text[i]), 0xFFFFFFFFu);
    if (!digits)
        return false;
    const auto magnitude = static_cast<std::uint32_t>(result);
    // A minus gives the two's complement: "-0x10" becomes 0xFFFFFFF0.
    value = negative ? 0u - magnitude : magnitude;
    return true;
}

bool string_to_int(const std::string& text, std::int32_t& value) {
    return parse_int_(text, value);
}

bool string_to_int(const std::wstring& text, std::int32_t& value) {
    return parse_int_(text, value);
}

bool string_to_double(const std::wstring& text, double& value) {
    // Set first, so a failure leaves 0 here, where scan_wide_double leaves the value untouched.
    value = 0;
    if (text.empty())
        return false;
    std::size_t i = 0;
    bool negative = text[0] == L'-';
    if (negative)
        ++i;
    double result = 0;
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'.') {
            // Steps past the point to the first fraction digit; a second point is then refused by
            // the loop below.
            ++i;
            break;
        }
        if (c < L'0' || c > L'9')
            return false;
        result = result * 10 + (c - L'0');
    }
    // For "12.5" the first loop gives 12 and this one adds 5 * 0.1; each further digit weighs a
    // tenth of the one before.
    double weight = 0.1;
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c < L'0' || c > L'9')
            return false;
        result += (c - L'0') * weight;
        weight /= 10;
    }
    value = negative ? -result : result;
    return true;
}

std::wstring comma_separate(std::int64_t value) {
    if (value < 0)
        return std::wstring();
    std::wstring digits = std::to_wstring(value);
    std::wstring out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in "1234567" before the 2
        // with six left and before the 5 with three. The test on i keeps "123" from starting with
        // one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

} // namespace Lumo

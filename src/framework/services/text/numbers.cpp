#include "framework/services/text/numbers.h"

namespace Lumo {

namespace {

template <typename Char>
bool parse_int_(const std::basic_string<Char>& text, std::int32_t& out) {
    out = 0;
    if (text.empty())
        return false;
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
            radix = 16;
        } else {
            out = 0;
            return false;
        }
    }
    out = static_cast<std::int32_t>(negative ? 0u - value : value);
    return true;
}

} // namespace

bool string_to_int(const std::string& text, std::int32_t& value) {
    return parse_int_(text, value);
}

bool string_to_int(const std::wstring& text, std::int32_t& value) {
    return parse_int_(text, value);
}

bool string_to_double(const std::wstring& text, double& value) {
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
            ++i;
            break;
        }
        if (c < L'0' || c > L'9')
            return false;
        result = result * 10 + (c - L'0');
    }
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

std::wstring comma_separate(std::int32_t value) {
    if (value < 0)
        return std::wstring();
    std::wstring digits = std::to_wstring(value);
    std::wstring out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

} // namespace Lumo

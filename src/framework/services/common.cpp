/*
 * Converts text by looking at one character at a time, without the C library's locale. The number
 * parsers accept the whole text or nothing: on failure they return false and leave 0 in the
 * output. The entity decoder has no failure result and copies what it does not take as an entity.
 */
#include "framework/services/common.h"

namespace Lumo {

namespace {

template <class String>
bool parse_int_(const String& text, std::int32_t* out) {
    *out = 0;
    if (text.empty())
        return false;
    // Unsigned, so that too many digits wrap instead of overflowing: "4294967295" ends as -1.
    std::uint32_t value = 0;
    unsigned radix = 10;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    for (; i < text.size(); ++i) {
        auto c = text[i];
        if (radix == 10 && c >= '0' && c <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        } else if (radix == 16 && c >= '0' && c <= '9') {
            value = value * 16 + static_cast<std::uint32_t>(c - '0');
        } else if (radix == 16 && c >= 'a' && c <= 'f') {
            value = value * 16 + static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (radix == 16 && c >= 'A' && c <= 'F') {
            value = value * 16 + static_cast<std::uint32_t>(c - 'A' + 10);
        } else if ((c == 'x' || c == 'X') && i == 1 && value == 0) {
            // Accepted as the second character after a zero. "0x1F" goes 0, then base 16, then 1,
            // then 1 * 16 + 15 = 31; "1x" fails because the value is already 1.
            radix = 16;
        } else {
            *out = 0;
            return false;
        }
    }
    // Negated while still unsigned, so "-2147483648" reaches the lowest 32-bit value without
    // signed overflow.
    if (negative)
        value = 0u - value;
    *out = static_cast<std::int32_t>(value);
    return true;
}

} // namespace

bool string_to_int(const std::string& text, std::int32_t* out) {
    return parse_int_(text, out);
}
bool string_to_int(const std::wstring& text, std::int32_t* out) {
    return parse_int_(text, out);
}

bool string_to_double(const std::wstring& text, double* out) {
    *out = 0;
    if (text.empty())
        return false;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == L'-') {
        negative = true;
        i = 1;
    }
    double value = 0;
    for (; i < text.size() && text[i] != L'.'; ++i) {
        if (text[i] < L'0' || text[i] > L'9') {
            *out = 0;
            return false;
        }
        value = value * 10 + (text[i] - L'0');
    }
    if (i < text.size()) {
        // Each digit after the point weighs a tenth of the one before: "12.34" goes 12, 12.3,
        // 12.34, within double rounding. A second point fails the digit test.
        double weight = 0.1;
        for (++i; i < text.size(); ++i) {
            if (text[i] < L'0' || text[i] > L'9') {
                *out = 0;
                return false;
            }
            value += (text[i] - L'0') * weight;
            weight /= 10;
        }
    }
    *out = negative ? -value : value;
    return true;
}

std::wstring xml_decode_string(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') {
            out += text[i];
            continue;
        }
        std::size_t end = text.find(L';', i);
        // No semicolon follows anywhere, so the ampersand is plain text and the characters after
        // it are copied as usual.
        if (end == std::wstring::npos) {
            out += L'&';
            continue;
        }
        // For "a&lt;b" the ampersand is at 1 and the semicolon at 4, so two characters from index
        // 2 give "lt".
        std::wstring name = text.substr(i + 1, end - i - 1);
        if (name == L"lt")
            out += L'<';
        else if (name == L"amp")
            out += L'&';
        else if (name == L"gt")
            out += L'>';
        else if (name == L"quot")
            out += L'"';
        else if (name == L"apos")
            out += L'\'';
        else if (name == L"nbsp")
            out += L' ';
        else if (name == L"cr")
            out += L'\n';
        else
            out += L'&';
        // Continues after the semicolon for unknown names too: "&foo;" becomes "&" and the name is
        // dropped.
        i = end;
    }
    return out;
}

} // namespace Lumo

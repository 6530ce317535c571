/*
 * Converts text between code page 1251, UTF-8, UTF-16 and wide strings that hold one whole
 * character per wchar_t. The narrow conversions go character by character through a Unicode code
 * point: a decoder gives the code point, an encoder writes it in the target form. Input that
 * cannot be decoded or encoded is replaced rather than reported. The two Windows calls add
 * argument checks, length handling and the last error around these same converters, and share one
 * routine for handing the result to the caller.
 */
#include "platform/core/codepage.h"

#include "platform/core/last_error.h"

#include <array>

namespace win {

namespace {

// 0x80-0xBF; 0x98 is unassigned in 1251 and keeps U+0098 so that every byte round-trips.
constexpr char16_t k_high[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Decodes the character at i and moves i past the bytes it used. The caller must keep i below the
// text's size. At least one byte is consumed even on bad input, so the loops that call this always
// end.
char32_t decode_utf8_(std::string_view text, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80)
        return c;
    // The lead byte tells how many continuation bytes follow. A stray continuation byte (0x80 to
    // 0xBF) gets -1 and is replaced on its own.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8)
        return U'\uFFFD';
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. E2 82 AC starts with 2, grows to 0x82 and ends as U+20AC.
    char32_t value = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so it is decoded next in its own right:
        // E2 41 gives U+FFFD and then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return U'\uFFFD';
        value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    // The smallest value each length may carry. C0 80 decodes to 0, below the 0x80 that two bytes
    // require, so this overlong form is refused.
    static constexpr char32_t k_min[] = {0, 0x80, 0x800, 0x10000};
    if (value < k_min[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return U'\uFFFD';
    return value;
}

void encode_utf8_(char32_t ch, std::string& out) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

} // namespace

char32_t cp1251_to_unicode(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    // The top 64 bytes map to one unbroken run, U+0410 to U+044F, so 0xE0 gives U+0430 without a
    // table.
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return k_high[byte - 0x80];
}

char unicode_to_cp1251(char32_t ch) {
    if (ch < 0x80)
        return static_cast<char>(ch);
    if (ch >= 0x0410 && ch <= 0x044F)
        return static_cast<char>(0xC0 + (ch - 0x0410));
    // Searches the table backwards from value to byte: U+20AC stands at index 8 and becomes 0x88.
    for (int i = 0; i < 64; ++i)
        if (k_high[i] == ch)
            return static_cast<char>(0x80 + i);
    return '?';
}

std::wstring cp1251_to_wide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (char c : text)
        out += static_cast<wchar_t>(cp1251_to_unicode(static_cast<unsigned char>(c)));
    return out;
}

std::string wide_to_cp1251(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out += unicode_to_cp1251(static_cast<char32_t>(c));
    return out;
}

std::string cp1251_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        encode_utf8_(cp1251_to_unicode(static_cast<unsigned char>(c)), out);
    return out;
}

std::string utf8_to_cp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A bad sequence arrives here as U+FFFD, which the table does not hold, and so ends as '?'.
    for (std::size_t i = 0; i < text.size();)
        out += unicode_to_cp1251(decode_utf8_(text, i));
    return out;
}

std::string wide_to_utf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        char32_t ch = static_cast<char32_t>(c);
        // Surrogates and values past U+10FFFF have no valid UTF-8 form, so they are replaced
        // before encoding.
        encode_utf8_(ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF) ? U'\uFFFD' : ch, out);
    }
    return out;
}

std::wstring utf8_to_wide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out += static_cast<wchar_t>(decode_utf8_(text, i));
    return out;
}

std::u16string wide_to_utf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        char32_t ch = static_cast<char32_t>(c);
        if (ch >= 0x10000 && ch <= 0x10FFFF) {
            // The remaining 20 bits are split into two halves of ten: U+1F600 leaves 0xF600, which
            // gives D83D and DE00.
            ch -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (ch >> 10));
            out += static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
        } else {
            // A lone surrogate passes through unchanged; only values beyond Unicode are replaced.
            out += static_cast<char16_t>(ch > 0x10FFFF ? 0xFFFD : ch);
        }
    }
    return out;
}

std::wstring utf16_to_wide(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        // Only a high unit directly followed by a low one is joined. An unpaired unit, also at the
        // end of the text, is kept as it is.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out += static_cast<wchar_t>(ch);
    }
    return out;
}

namespace {

// Hands over the whole result or nothing: a buffer that is too small is left untouched. With size
// 0 the output pointer is not used, so it may be null.
template <class Out>
int copy_out_(const Out& converted, typename Out::value_type* out, int out_size) {
    int needed = static_cast<int>(converted.size());
    if (out_size == 0)
        return needed;
    if (needed > out_size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < needed; ++i)
        out[i] = converted[i];
    return needed;
}

} // namespace

int MultiByteToWideChar(UINT code_page, DWORD, const char* text, int length, wchar_t* out,
                        int out_size) {
    if (!text || out_size < 0 ||
        (code_page != CP_ACP && code_page != CP_1251 && code_page != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The added 1 takes the terminator into the view, so "ab" with length -1 converts to three
    // characters. With an explicit length no terminator is added.
    std::string_view view = length < 0
                                ? std::string_view(text, std::char_traits<char>::length(text) + 1)
                                : std::string_view(text, static_cast<std::size_t>(length));
    std::wstring converted = code_page == CP_UTF8 ? utf8_to_wide(view) : cp1251_to_wide(view);
    return copy_out_(converted, out, out_size);
}

int WideCharToMultiByte(UINT code_page, DWORD, const wchar_t* text, int length, char* out,
                        int out_size, const char*, BOOL* used_default) {
    if (!text || out_size < 0 ||
        (code_page != CP_ACP && code_page != CP_1251 && code_page != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring_view view =
        length < 0 ? std::wstring_view(text, std::char_traits<wchar_t>::length(text) + 1)
                   : std::wstring_view(text, static_cast<std::size_t>(length));
    std::string converted = code_page == CP_UTF8 ? wide_to_utf8(view) : wide_to_cp1251(view);
    if (used_default) {
        *used_default = FALSE;
        // Comparing by index works because 1251 output has exactly one byte per wide character;
        // UTF-8 output does not. A '?' already in the source does not count as a replacement.
        if (code_page != CP_UTF8)
            for (std::size_t i = 0; i < view.size(); ++i)
                if (converted[i] == '?' && view[i] != L'?')
                    *used_default = TRUE;
    }
    return copy_out_(converted, out, out_size);
}

} // namespace win

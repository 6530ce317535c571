/*
 * Converts strings between narrow and wide through the Windows code page calls, spells flags and
 * numbers, and escapes angle brackets. Both conversions call the system twice, once for the size
 * and once to fill a local string, which is moved to the output only when everything has
 * succeeded. The whole-string forms pass an explicit length and turn a failure into an empty
 * string.
 */
#include "zorva/text/text_helpers.h"

#include "platform/core/codepage.h"
#include "zorva/text/number_text.h"

namespace zorva {

int to_narrow(const wchar_t* text, int count, std::string& out, unsigned code_page) {
    if (!text || count == 0)
        return -1;
    int needed = win::WideCharToMultiByte(code_page, 0, text, count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return -1;
    std::string converted(static_cast<std::size_t>(needed), '\0');
    int written = win::WideCharToMultiByte(code_page, 0, text, count, converted.data(), needed,
                                           nullptr, nullptr);
    if (written <= 0)
        return -1;
    converted.resize(static_cast<std::size_t>(written));
    // With a count of -1 the system converts and counts the terminator too, so it is dropped: "ab"
    // answers 2, not 3. With an explicit count a trailing zero belongs to the text and stays.
    if (count < 0 && !converted.empty() && converted.back() == '\0')
        converted.pop_back();
    if (converted.empty())
        return -1;
    out = std::move(converted);
    return static_cast<int>(out.size());
}

int to_wide(const char* text, int count, std::wstring& out) {
    if (!text || count == 0)
        return -1;
    int needed = win::MultiByteToWideChar(win::CP_ACP, 0, text, count, nullptr, 0);
    if (needed <= 0)
        return -1;
    std::wstring converted(static_cast<std::size_t>(needed), L'\0');
    int written = win::MultiByteToWideChar(win::CP_ACP, 0, text, count, converted.data(), needed);
    if (written <= 0)
        return -1;
    converted.resize(static_cast<std::size_t>(written));
    if (count < 0 && !converted.empty() && converted.back() == L'\0')
        converted.pop_back();
    // An empty text with count -1 ends here: only its terminator was converted, and that is gone.
    if (converted.empty())
        return -1;
    out = std::move(converted);
    return static_cast<int>(out.size());
}

std::wstring to_wstring(const std::string& text) {
    std::wstring out;
    if (!text.empty())
        to_wide(text.data(), static_cast<int>(text.size()), out);
    return out;
}

std::string to_narrow_string(const std::wstring& text) {
    std::string out;
    if (!text.empty())
        to_narrow(text.data(), static_cast<int>(text.size()), out, win::CP_ACP);
    return out;
}

std::string to_string_bool(bool value) {
    return value ? "true" : "false";
}

std::string to_string_uint(unsigned value) {
    return number_text(value);
}

std::string to_string_int(int value) {
    return number_text(value);
}

std::string escape_angle_brackets(const std::string& text) {
    std::string out;
    // A lower bound only: each bracket adds three characters, so "a<b" grows from 3 to 6.
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace zorva

/*
 * Converts text between narrow, wide and display form through the platform's code page routines,
 * and adds small helpers for case, trimming and XML entities. DisplayText is itself a wide string,
 * so the display conversions only forward to the wide ones. The functions share no state and
 * return new strings.
 */
#include "framework/services/text/strings.h"

#include "platform/core/ascii.h"
#include "platform/core/codepage.h"

namespace Lumo {

namespace {

// The range covers tab, line feed, vertical tab, form feed and carriage return. The no-break space
// of code page 1251, 0xA0, does not count.
bool is_space_(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

std::wstring string_to_wstring(const std::string& text) {
    return win::cp1251_to_wide(text);
}

std::string wstring_to_string(const std::wstring& text) {
    return win::wide_to_cp1251(text);
}

DisplayText string_to_text(const std::string& text) {
    return string_to_wstring(text);
}

DisplayText wstring_to_text(const std::wstring& text) {
    return text;
}

std::string text_to_string(const DisplayText& text) {
    return wstring_to_string(text);
}

std::wstring wstring_to_upper(const std::wstring& text) {
    return win::ascii_upper(text);
}

std::string string_to_lower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string trim(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && is_space_(static_cast<unsigned char>(text[first])))
        ++first;
    // Stopping at first keeps the indexes from crossing: text of white space alone ends with last
    // equal to first and gives an empty string.
    while (last > first && is_space_(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::wstring xml_decode_string(const std::wstring& text) {
    std::wstring out;
    // An entity becomes a single character, so the result is never longer than the input.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') {
            out += text[i];
            continue;
        }
        std::size_t end = text.find(L';', i);
        // An ampersand with no semicolon after it is ordinary text, and later passes copy what
        // follows it.
        if (end == std::wstring::npos) {
            out += L'&';
            continue;
        }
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
        // Moves to the semicolon, which the loop's increment then passes: in "a&lt;b" it is at 4,
        // so reading goes on with b at 5. Decoded output is not scanned again, so "&amp;lt;" gives
        // "&lt;".
        i = end;
    }
    return out;
}

} // namespace Lumo

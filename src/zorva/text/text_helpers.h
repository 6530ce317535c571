// Text helpers: narrow <-> wide conversion through the system's code pages, and the escaping of
// angle brackets that the text form of the object streams writes names through, and the
// replacement of placeholders. to_wstring and to_narrow_string are the whole-text forms the
// application layer and the game call.
#pragma once

#include <string>
#include <type_traits>

namespace zorva {

// Converts count wide characters (-1: up to the terminator) with the code page. Answers the
// number of narrow characters and sets the output, or -1 leaving it unchanged when the
// conversion yields nothing or fails.
int to_narrow(const wchar_t* text, int count, std::string& out, unsigned code_page);
// The same in the other direction, with the system's default code page.
int to_wide(const char* text, int count, std::wstring& out);

// The whole text through the system's code page, embedded zeros included; empty gives empty.
std::wstring to_wstring(const std::string& text);
std::string to_narrow_string(const std::wstring& text);

// "true" or "false", as the data files and the story screens spell a flag.
std::string to_string_bool(bool value);

// The decimal text of an unsigned value, as level and chapter identifiers spell their numbers.
std::string to_string_uint(unsigned value);
// The decimal text of a signed value, as the numbered keys of the data files spell it.
std::string to_string_int(int value);

// Every "<" becomes "&lt;" and every ">" "&gt;"; nothing else changes.
std::string escape_angle_brackets(const std::string& text);

// Each occurrence, searched from the start; the search goes on after the inserted value, so a
// value holding its own placeholder is not replaced again.
template <class Char>
void replace_all(std::basic_string<Char>& text,
                 const std::type_identity_t<std::basic_string<Char>>& placeholder,
                 const std::type_identity_t<std::basic_string<Char>>& value) {
    if (placeholder.empty())
        return;
    for (std::size_t at = text.find(placeholder); at != std::basic_string<Char>::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

} // namespace zorva

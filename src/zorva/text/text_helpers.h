// Text helpers: narrow <-> wide conversion through the system's code pages, and the escaping of
// angle brackets that the text form of the object streams writes names through. to_wstring and
// to_narrow_string are the whole-text forms the application layer and the game call.
#pragma once

#include <string>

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

// Every "<" becomes "&lt;" and every ">" "&gt;"; nothing else changes.
std::string escape_angle_brackets(const std::string& text);

} // namespace zorva

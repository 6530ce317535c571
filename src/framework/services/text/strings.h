// Text helpers every framework unit calls: narrow (code page 1251), wide and display text
// conversions, case, trimming, and XML character entities.
#pragma once

#include <string>

namespace Lumo {

// The text the framework draws and shows in its dialogs.
using DisplayText = std::wstring;

// Both directions go through the code page 1251 table, so every byte round-trips; a character
// 1251 cannot hold becomes '?'.
std::wstring string_to_wstring(const std::string& text);
std::string wstring_to_string(const std::wstring& text);
DisplayText string_to_text(const std::string& text);
DisplayText wstring_to_text(const std::wstring& text);
std::string text_to_string(const DisplayText& text);

// Case and white space as the C library has them outside any locale: ASCII only.
std::wstring wstring_to_upper(const std::wstring& text);
std::string string_to_lower(const std::string& text);
std::string trim(const std::string& text);

// "&lt;", "&amp;", "&gt;", "&quot;", "&apos;", "&nbsp;" (a plain space) and "&cr;" (a line
// feed); any other entity leaves "&" alone. No numeric references.
std::wstring xml_decode_string(const std::wstring& text);

} // namespace Lumo

// Where widgets get the system fonts they create for themselves (the button's label font). The
// fonts of the system install the maker; without one no font is made.
#pragma once

#include <functional>
#include <string>

namespace Lumo {

class Font;

using SystemFontMaker = std::function<Font*(const std::wstring& face, int point_size, int char_set,
                                            bool bold, bool italic, bool underline)>;

constexpr int ANSI_CHARSET = 0;

void set_system_font_maker(SystemFontMaker maker);
// A new font owned by the caller; null when no maker is installed.
Font* create_system_font(const std::wstring& face, int point_size, int char_set, bool bold,
                         bool italic, bool underline);

} // namespace Lumo

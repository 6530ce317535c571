// Where widgets get the system fonts they create for themselves (the button's and the dialog's
// label fonts). They are system fonts of the application's window; tests may install another
// maker.
#pragma once

#include <functional>
#include <string>

namespace Lumo {

class Font;

using SystemFontMaker = std::function<Font*(const std::wstring& face, int point_size, int char_set,
                                            bool bold, bool italic, bool underline)>;

constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;

// For tests; an empty maker restores the system fonts.
void set_system_font_maker(SystemFontMaker maker);
// A new font owned by the caller.
Font* create_system_font(const std::wstring& face, int point_size, int char_set, bool bold,
                         bool italic, bool underline);

} // namespace Lumo

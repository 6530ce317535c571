/*
 * Makes fonts through one replaceable maker shared by the whole program, and falls back to a
 * SysFont on g_app while none is installed.
 */
#include "framework/widgets/system_font.h"

#include "framework/app/app_pointer.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/services/text/strings.h"

#include <utility>

namespace Lumo {

namespace {

// Being a function-local static, the maker is constructed on first use, so even another file's
// static initializer may install one.
SystemFontMaker& maker() {
    static SystemFontMaker s_maker;
    return s_maker;
}

} // namespace

void set_system_font_maker(SystemFontMaker new_maker) {
    maker() = std::move(new_maker);
}

Font* create_system_font(const std::wstring& face, int point_size, int char_set, bool bold,
                         bool italic, bool underline) {
    if (maker())
        return maker()(face, point_size, char_set, bold, italic, underline);
    return new SysFont(g_app, wstring_to_string(face), point_size, char_set, bold, italic,
                       underline);
}

} // namespace Lumo

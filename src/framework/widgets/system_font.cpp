#include "framework/widgets/system_font.h"

#include <utility>

namespace Lumo {

namespace {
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
    if (!maker())
        return nullptr;
    return maker()(face, point_size, char_set, bold, italic, underline);
}

} // namespace Lumo

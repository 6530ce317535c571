#include "Core/campaign/TrophyItemInfo.h"

#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::core {

bool TrophyItemInfo::load(const std::string& path) {
    lumo::Skin& skin = lumo::skin_common();
    if (!skin.value_exist(path + "/@fname") || !skin.value_exist(path + "/@price") ||
        !skin.value_exist(path + "/@pos"))
        return false;
    // Read into a copy, so that a raising "depth" leaves the record as it was.
    TrophyItemInfo read = *this;
    read.fname = skin.string_value(path, "fname", "");
    read.price = skin.int_value(path, "price");
    read.pos = lib::vector2i_from_string(skin.string_value(path, "pos", ""), true);
    read.depth = skin.int_value(path, "depth");
    read.group = skin.string_value(path, "group", "");
    *this = std::move(read);
    return true;
}

} // namespace zorva::game::core

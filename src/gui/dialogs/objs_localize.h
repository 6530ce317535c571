// The localisation dump, a developer tool the main menu runs: every hidden object of the
// campaign's levels that has a title in the language texts ("menu/objs/" + its name) is drawn
// into "./ObjsLocalizeImages/" + its picture's name + ".jpg", and "items.html" in the current
// folder lists each object's text key, title, pair title and picture for the translators.
#pragma once

#include <string>
#include <vector>

namespace zorva::game::core {
class CampaignGraphGroups;
}

namespace zorva::game::gui {

struct ObjLocalizeInfo {
    std::string name;        // the object data's name
    std::wstring title;      // the language text of "menu/objs/" + name
    std::wstring pair_title; // the text of that key + "/pair"; empty when none
    std::string image_name;  // the picture's folder and name without extension
};

// The objects listed, in campaign, level and manager order. A picture file that exists already
// is not written again; when "items.html" cannot be made, only its lines are lost.
std::vector<ObjLocalizeInfo> write_objs_localize_html(const core::CampaignGraphGroups& groups);

} // namespace zorva::game::gui

/*
 * Builds tooltip parts from the owner control's box and from language-skin pictures, leaving a
 * result empty where its source is missing.
 */
#include "gui/tutor/lessons/lesson_tooltips.h"

#include "framework/display/directdraw/DDImage.h"
#include "gui/tutor/TutorManager.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/math/Box2.h"

namespace zorva::game {

std::shared_ptr<gui::TutorTooltip> box_tooltip_over_owner(TutorManager& manager,
                                                          const std::wstring& text) {
    lumo::Control* owner = manager.owner_control();
    if (!owner)
        return nullptr;
    return gui::make_tooltip_in_box(text, math::Box2<int>(owner->position(), owner->dimensions()),
                                    0);
}

gui::TutorRegion skin_region(const std::string& image_path, const math::Point2<int>& position) {
    gui::TutorRegion region;
    std::shared_ptr<Lumo::DDImage> image = lumo::skin().shared_image(image_path);
    // A picture that loads with zero width or height counts as missing. Position and image are set
    // together, so a caller that gets no image also gets the default position.
    if (image && image->get_width() > 0 && image->get_height() > 0) {
        region.position = position;
        region.image = image;
    }
    return region;
}

} // namespace zorva::game

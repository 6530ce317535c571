/*
 * Builds tooltips that point at level objects and schedules their reminders. A lesson picks its
 * target through shown_dyn_obj, and reminding_tooltip_at_object then takes the shape's centre,
 * lets tooltip_at_object build the tooltip from the object's renderer, and hooks the closing to
 * set the next due time.
 */
#include "gui/tutor/lessons/object_pointing.h"

#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/tutor/TutorLessonGameBasic.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/math/Box2.h"

namespace zorva::game {

float lesson_wait(const char* node, const char* key) {
    return lumo::skin_common().float_value_or_default(node, key, 30.0f);
}

bool shape_shown(const logic::MaterialObj& obj) {
    return obj.shape() && obj.shape()->exists();
}

math::Point2<int> shape_centre(const logic::MaterialObj& obj) {
    if (!obj.shape())
        return {};
    const math::Box2<float> box = obj.shape()->box();
    // The cast cuts toward zero: edges 10 and 15 give 12.5 and so 12, while -3 and 0 give -1.5 and
    // so -1.
    return {static_cast<int>((box.left + box.right) * 0.5f),
            static_cast<int>((box.top + box.bottom) * 0.5f)};
}

std::shared_ptr<logic::DynamicObj> shown_dyn_obj(const std::weak_ptr<logic::DynamicObj>& target) {
    // Locking first keeps the object alive through the checks, and the returned pointer keeps it
    // alive for the caller.
    std::shared_ptr<logic::DynamicObj> obj = target.lock();
    if (!obj || !obj->is_enabled() || !shape_shown(*obj))
        return nullptr;
    return obj;
}

std::shared_ptr<gui::TutorTooltip> tooltip_at_object(gui::GameDesktop& desktop,
                                                     const logic::MaterialObj& obj,
                                                     const math::Point2<int>& target,
                                                     const std::wstring& text) {
    const auto renderer = std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.renderer_of(&obj));
    if (!renderer)
        return nullptr;
    const gui::ObjDrawer& view = renderer->presentation_view();
    gui::TutorRegion region;
    region.image = gui::compound_presentation_image(view);
    // Without a compound picture the region stays empty, but the tooltip is still made and points
    // at the target.
    if (region.image) {
        const math::Point2<float> at = gui::compound_drawer_position(view);
        region.position = {static_cast<int>(at.x), static_cast<int>(at.y)};
    }
    return gui::make_tooltip_with_pointer_on(text, &desktop, target, region, 0);
}

std::shared_ptr<gui::TutorTooltip> reminding_tooltip_at_object(TutorLessonGameBasic& lesson,
                                                               const logic::MaterialObj& obj,
                                                               const std::wstring& text,
                                                               const char* node, float& due_time) {
    gui::GameDesktop* desktop = lesson.desktop();
    if (!desktop)
        return nullptr;
    std::shared_ptr<gui::TutorTooltip> tooltip =
        tooltip_at_object(*desktop, obj, shape_centre(obj), text);
    // The callback holds due_time by reference and node as a bare pointer, and its guard checks
    // the lesson only, so both must live at least as long as the lesson. The wait is counted from
    // the closing, not from the showing: closed at game time 100 with the default 30, the lesson
    // is due at 130.
    if (tooltip)
        tooltip->set_on_closed(while_lesson_lives(lesson, [&lesson, node, &due_time] {
            due_time = lesson.game().game_time() + lesson_wait(node, "remind_interval");
        }));
    return tooltip;
}

} // namespace zorva::game

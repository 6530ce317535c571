// How the scene-object lessons point at a level object: the middle of its shape's box, and a
// pointer tooltip there that leaves the object's compound picture undimmed and lights the spot.
#pragma once

#include "gui/tutor/TutorTooltip.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace zorva::game::logic {
class DynamicObj;
class MaterialObj;
} // namespace zorva::game::logic

namespace zorva::game::gui {
class GameDesktop;
} // namespace zorva::game::gui

namespace zorva::game {

class TutorLessonGameBasic;

// A wait of the lesson's common-skin node ("time_to_teach", "remind_interval"): 30 seconds
// unless the skin says otherwise.
float lesson_wait(const char* node, const char* key);
// The object's shape says that it is on the screen.
bool shape_shown(const logic::MaterialObj& obj);
// The middle of the shape's screen box, cut to integers; (0, 0) without a shape.
math::Point2<int> shape_centre(const logic::MaterialObj& obj);
// The object while it lives, is enabled and is shown; null otherwise.
std::shared_ptr<logic::DynamicObj> shown_dyn_obj(const std::weak_ptr<logic::DynamicObj>& target);
// Close mode 0. Null when the desktop holds no object renderer for the object (one removed in
// this very step): the lesson yields nothing now and is asked again later.
std::shared_ptr<gui::TutorTooltip> tooltip_at_object(gui::GameDesktop& desktop,
                                                     const logic::MaterialObj& obj,
                                                     const math::Point2<int>& target,
                                                     const std::wstring& text);

// tooltip_at_object at the middle of the object's shape that, once closed, makes the lesson
// due again after the node's "remind_interval" of game time.
std::shared_ptr<gui::TutorTooltip> reminding_tooltip_at_object(TutorLessonGameBasic& lesson,
                                                               const logic::MaterialObj& obj,
                                                               const std::wstring& text,
                                                               const char* node, float& due_time);

} // namespace zorva::game

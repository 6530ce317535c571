// Kept only while the level desktop's units name these kinds without their namespace; the kinds
// themselves are in logic/actions/action_kinds.h. To go with the desktop's own names.
#pragma once

#include "logic/actions/action_kinds.h"

namespace zorva::game::gui {

using logic::k_find_group_renderer_item;
using logic::k_find_task_element_view;
using logic::k_get_task_place_obj_renderer;

} // namespace zorva::game::gui

/*
 * Turns an element index into the level's task element, or into a target point and a lit region
 * over its panel entry. The two lookups are separate: task_element_of asks the game's task list,
 * and point_at_task_element asks the panel.
 */
#include "gui/tutor/lessons/task_element_pointing.h"

#include "framework/graphics/images/Image.h"
#include "gui/app/vector_arithmetic.h"
#include "gui/tasks/TaskElementInterface.h"
#include "gui/tasks/TaskListInterface.h"
#include "gui/tutor/lessons/lesson_regions.h"
#include "logic/game/game/Game.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/lists/TaskList.h"

#include <cstdint>

namespace zorva::game {

std::shared_ptr<logic::TaskElementBase> task_element_of(const logic::Game& game, int index) {
    const std::shared_ptr<logic::TaskList>& list = game.task_list();
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    if (!list || index < 0 || static_cast<std::uint32_t>(index) >= list->num_elements())
        return nullptr;
    return list->element_data(static_cast<std::uint32_t>(index));
}

bool point_at_task_element(const gui::TaskListInterface& panel, int element_index,
                           TaskElementPointer& out) {
    const std::shared_ptr<gui::TaskElementInterface> view = panel.element_by_index(element_index);
    if (!view)
        return false;
    const math::Dimensions2<int> cell = panel.cell_size(*view);
    const float x = view->position().x + static_cast<float>(cell.width) * 0.5f;
    const float y = view->position().y + static_cast<float>(cell.height) * 0.5f;
    out.target = {static_cast<int>(x), static_cast<int>(y)};
    // Clears whatever a reused out held, so no earlier image survives when this one fails to load.
    out.region = gui::TutorRegion{};
    out.region.image = region_image("data/Gui/Game/Tutor/RegionsWithoutDark/task_element");
    if (out.region.image) {
        const math::Point2<int> size = gui::image_size(*out.region.image);
        // Uses the uncut centre: with x 120.5 and an image 31 wide the left edge is 105, whereas
        // the cut target 120 would give 104.
        out.region.position = {static_cast<int>(x - static_cast<float>(size.x) * 0.5f),
                               static_cast<int>(y - static_cast<float>(size.y) * 0.5f)};
    }
    return true;
}

} // namespace zorva::game

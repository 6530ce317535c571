// The flights of a taken object's picture to the slot that stands for its task element: into
// an item of a group-elements panel, or into an element of the heads-up task list. The level
// desktop's take asks for them. For now neither flight is made and the task-list flight is off.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class GameDesktop;
class TaskElementGroupElementsRenderer;
class TaskElementInterface;

class TaskElementGroup_TakeObjRenderer : public BasicGameRenderer {
public:
    // Answers none.
    static std::shared_ptr<BasicGameRenderer>
    create(GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
           const math::Point2<float>& drawer_position,
           const std::weak_ptr<TaskElementGroupElementsRenderer>& target, std::uint32_t item_index);
};

class TaskElementInterface_TakeObjRenderer : public BasicGameRenderer {
public:
    // Answers none.
    static std::shared_ptr<BasicGameRenderer>
    create(GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
           const math::Point2<float>& drawer_position,
           const std::weak_ptr<TaskElementInterface>& target);
    // Answers false.
    static bool is_enabled();
};

} // namespace zorva::game::gui

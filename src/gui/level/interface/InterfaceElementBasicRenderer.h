// The base of the heads-up display's pieces that live in the desktop's renderer list so that they
// stand above the display: the task-list panel, the bonus-task panel and the upper picture. They
// show no logic object and are drawn while the game is locked; the display's snapshot picks them
// out of the list by this type.
#pragma once

#include "gui/renderers/BasicRenderer.h"

namespace zorva::game::gui {

class InterfaceElementBasicRenderer : public BasicGameRenderer {
public:
    InterfaceElementBasicRenderer(GameDesktop& desktop_, std::int32_t layer_, std::int32_t order_)
        : BasicGameRenderer(desktop_, layer_, order_) {}
    ~InterfaceElementBasicRenderer() override;

    bool visible_when_locked() const override;
};

} // namespace zorva::game::gui

// The bonus-task panel of the heads-up display: one of the display's renderers, drawn above the
// display, that shows the elements of the task list's bonus group. The panel's slide, items and
// strikes come with the bonus task; until then it stays hidden: it draws nothing, ignores the
// presses the display hands it and is never active.
#pragma once

#include "gui/level/interface/InterfaceElementBasicRenderer.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

namespace zorva::game::core {
class Session;
}

namespace zorva::game::gui {

class BonusTaskInterface : public InterfaceElementBasicRenderer {
public:
    static constexpr std::int32_t k_order = 700000000;

    // The desktop outlives the panel.
    BonusTaskInterface(GameDesktop& desktop, core::Session& session);
    ~BonusTaskInterface() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;

    // Hidden again, without items: the game's task list was set.
    void reset();
    void on_select_press(const math::Point2<int>& point);
    void on_context_press(const math::Point2<int>& point);
    // Where the panel rests when shown.
    math::Box2<int> box() const;
    // Shown, not sliding.
    bool active() const;
};

} // namespace zorva::game::gui

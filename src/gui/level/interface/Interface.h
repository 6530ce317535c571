// The heads-up display of a campaign level: the fixed interface over the scene with its background,
// the menu, campaign, restart and tip buttons, the tip's recharge, the play clock, the score, the
// idle ghosts, the frame and close button of a dynamic object opened in its own window, and the
// task-list and bonus-task panels it owns. The desktop creates one for a level with a level id,
// draws it once per frame among its renderers, hands it the menu and campaign callbacks and asks
// it for boxes, hit tests and the cursor its panels ask for; tutorials read its panels.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <array>
#include <functional>
#include <memory>

namespace Lumo {
class Graphics;
class MemoryImage;
} // namespace Lumo
namespace zorva::lumo {
class Control;
}
namespace zorva::game::core {
class Session;
}

namespace zorva::game::gui {

class GameDesktop;
class Ghost;
class TaskListInterface;

// The corners the coins fly to; the coin renderers read it.
struct CoinsQuad {
    std::array<math::Vector2<float>, 4> corners;
    bool empty = true; // false once the corners are set
};

class Interface {
public:
    // Neither is owned; both outlive the display.
    Interface(GameDesktop& desktop, core::Session& session);
    virtual ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // The frame's update and drawing; dt is the game time since the desktop's previous draw.
    void draw(Lumo::Graphics& g, float dt, float step);
    // Visible, the desktop enabled, the first plane shown and the level in the campaign; the
    // panels update and draw only while it holds.
    bool is_shown() const;
    bool visible() const;
    void set_visible(bool visible);
    // The cursor a panel asks for this frame; -1 for none.
    int cursor_index() const;
    void set_cursor_index(int index);
    // The menu, campaign, restart and tip buttons.
    void hide_buttons();
    // Every view of the task-list panel goes, and the bonus-task panel is reset.
    void clear_panels();
    // The same, and the task-list panel's hint picture is reset too.
    void clear_panels_and_hint();
    // Every subscription of the display ends.
    void disconnect();
    // The task-list panel, for tutorials and renderers; never null.
    TaskListInterface* task_list() const;
    unsigned task_elements_count() const;
    // The n-th view's alpha, truncated; 0 past the last.
    int task_element_alpha(unsigned n) const;
    lumo::Control* campaign_button() const;
    // Null without a tip button.
    lumo::Control* tip_button() const;
    void set_on_menu(std::function<void()> on_menu);
    void set_on_campaign(std::function<void()> on_campaign);
    // What a press of the campaign button does; false when its guards held it back.
    bool on_campaign();

    // The interface position to it plus the background's size; without a background the
    // position alone.
    math::Box2<int> rect() const;
    // All zero without a tip button.
    math::Box2<int> tip_button_box() const;
    math::Box2<int> time_box() const;
    math::Box2<int> score_box() const;
    // All zero while the ghosts are off.
    math::Box2<int> ghosts_box() const;
    math::Box2<int> bonus_task_box() const;
    bool bonus_task_active() const;
    const CoinsQuad& coins_quad() const;
    // On a visible pixel of the background; false without one.
    bool hit_test(const math::Point2<int>& point) const;
    // The last idle ghost of the penalty, taken off the display; empty for none.
    std::shared_ptr<Ghost> pop_ghost();
    // The display with its panels and buttons, for the scaling screen; empty without a
    // background.
    std::shared_ptr<Lumo::MemoryImage> snapshot();

private:
    friend struct InterfaceTestAccess; // the tests' way to the private part
    struct Impl_;

    std::unique_ptr<Impl_> m;
};

} // namespace zorva::game::gui

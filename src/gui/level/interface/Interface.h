// The heads-up display of a campaign level: the fixed interface over the scene with its buttons,
// clock, score and task-list panel. The desktop creates one for a level with a level id, draws
// it once per frame among its renderers, hands it the menu and campaign callbacks and reads the
// cursor its panels ask for. So far it shows nothing of its own: it keeps the task-list panel
// of the game's task list, which fills the list as the display is drawn.
#pragma once

#include "zorva/math/Box2.h"

#include <functional>
#include <memory>

namespace Lumo {
class Graphics;
}
namespace zorva::game::core {
class Session;
}

namespace zorva::game::gui {

class GameDesktop;
class Ghost;
class TaskListInterface;

class Interface {
public:
    // Neither is owned; both outlive the display.
    Interface(GameDesktop& desktop, core::Session& session);
    virtual ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // The frame's update and drawing; dt is the game time since the desktop's previous draw.
    void draw(Lumo::Graphics& g, float dt, float step);
    // Visible, the desktop enabled, the first plane shown and the level in the campaign.
    bool is_shown() const;
    bool visible() const;
    void set_visible(bool visible);
    // The cursor a panel asks for this frame; -1 for none.
    int cursor_index() const;
    void set_cursor_index(int index);
    void hide_buttons();
    // The task-list panel lets its list go until the game sets a list again.
    void clear_panels();
    // Every subscription of the display ends.
    void disconnect();
    // Where the display lies on the screen; empty while it has no background.
    math::Box2<int> rect() const;
    void set_on_menu(std::function<void()> on_menu);
    void set_on_campaign(std::function<void()> on_campaign);
    // What a press of the campaign button does.
    void on_campaign();
    // The last idle ghost of the penalty, taken off the display; empty for none.
    std::shared_ptr<Ghost> pop_ghost();
    // Null until the game has a task list.
    TaskListInterface* task_list() const;

private:
    struct Impl_;

    std::unique_ptr<Impl_> m;
};

} // namespace zorva::game::gui

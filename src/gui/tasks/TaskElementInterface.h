// One entry of the task-list panel: it fades in once its column is settled, slides up as the
// entries above it leave, asks the level (k_task_list_element_may_disappear) whether it may go once
// its element is done, plays its disappearance effect and then reports itself gone so that the
// panel drops it. While it exists the level does not complete (k_game_idle_request). The panel
// creates, updates and draws it.
#pragma once

#include "gui/renderers/task_elements/task_element_contents.h"
#include "lib/motion/Motion1D.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo
namespace zorva::game::lib {
class TooltipController;
}
namespace zorva::game::logic {
class GameAction;
}
namespace zorva::lumo {
class TextSpotProp;
}

namespace zorva::game::gui {

class ElementDisappearance;
class TaskListInterface;

class TaskElementInterface {
public:
    static constexpr int k_appearing = 0;
    static constexpr int k_shown = 1;
    static constexpr int k_disappearing = 2;
    static constexpr int k_gone = 3;

    // The panel outlives its entries; the index is -1 for the panel's closing entry.
    TaskElementInterface(TaskListInterface& owner, int element_index);
    ~TaskElementInterface();
    TaskElementInterface(const TaskElementInterface&) = delete;
    TaskElementInterface& operator=(const TaskElementInterface&) = delete;

    const math::Point2<float>& position() const { return m_position; }
    void set_position(const math::Point2<float>& position);
    math::Dimensions2<int> size() const;
    bool is_moving() const;

    void set_content(const TaskElementPicture& content);
    // Rebuilt when there is no picture, the title changed or the column width did.
    void refresh_content();

    void update(float dt);
    void draw(Lumo::Graphics& g);
    void draw_instrument(Lumo::Graphics& g);

    // Asks the level first (k_task_list_element_may_disappear); once granted it is never asked
    // again.
    void request_disappearance();
    // The first effect block of the skin that is present, or none.
    void start_disappearance();
    // State 2 with that effect (may be empty), and k_task_list_element_disappearing.
    void set_effect(std::shared_ptr<ElementDisappearance> effect);

    int column = 0;
    int row = 0;
    int state = k_appearing;
    int index;
    float alpha = 0.0f; // of the appearance, 0 to 255
    lib::Motion1D motion_x;
    lib::Motion1D motion_y;
    bool effect_enabled = true; // the effect runs only while set

    const std::shared_ptr<Lumo::Image>& picture() const { return m_content.image; }
    const TaskElementPicture& content() const { return m_content; }
    const std::wstring& title() const { return m_title; }
    void set_title(const std::wstring& title) { m_title = title; }
    const std::shared_ptr<ElementDisappearance>& effect() const { return m_effect; }
    const std::shared_ptr<lib::TooltipController>& tooltip() const { return m_tooltip; }
    // The designers' editable title, made on first need while titles are edited; null
    // otherwise and for an element without a title key.
    lumo::TextSpotProp* title_spot();
    // The height the panel computed for the view's title at the width; -1 when none is kept.
    int kept_height(int width) const { return width == m_kept_height_width ? m_kept_height : -1; }
    void keep_height(int width, int height) const;

private:
    void on_task_element_completed_(logic::GameAction& action);
    void start_dialog_before_appear_();
    // The motion moved to the value without animation.
    static void snap_(lib::Motion1D& motion, float value);

    TaskListInterface* m_owner;
    TaskElementPicture m_content;
    std::wstring m_title;     // the title the content was built for
    int m_content_width = -1; // the column width the content was built for
    bool m_disappearance_requested = false;
    math::Point2<float> m_position; // the top-left corner of the entry on screen
    std::shared_ptr<ElementDisappearance> m_effect;
    logic::GamePacketClient m_packet_client;
    std::shared_ptr<lib::TooltipController> m_tooltip;
    std::shared_ptr<lumo::TextSpotProp> m_title_spot;
    bool m_title_spot_asked = false;
    mutable int m_kept_height = -1; // the "fit" height of the title
    mutable int m_kept_height_width = -1;
};

} // namespace zorva::game::gui

// The bonus-task panel of the heads-up display: one of the display's renderers, drawn above the
// display, that shows the elements of the task list's bonus group. It slides in when the group
// gets elements, shows a title and one numbered line per element, strikes an element through
// once the task list has erased it and slides out when the group is empty. The display hands it
// the presses and resets it when the game's task list is set. Its skin is the common skin's
// "menu/game/interface/BonusTask".
#pragma once

#include "Core/images/ShadowImagesCache.h"
#include "framework/graphics/drawing/Color.h"
#include "gui/level/interface/InterfaceElementBasicRenderer.h"
#include "lib/motion/Motion1D.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Font;
class Image;
} // namespace Lumo
namespace zorva::game::core {
class Session;
}
namespace zorva::game::logic {
class GameAction;
class Game;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class DisappearanceByCross;

class BonusTaskInterface : public InterfaceElementBasicRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 700000000;
    static constexpr std::int32_t k_order_on_plane = 600000000;

    static constexpr int k_sliding_in = 0;
    static constexpr int k_shown = 1;
    static constexpr int k_sliding_out = 2;
    static constexpr int k_hidden = 3;

    static constexpr int k_title_number = -2;
    static constexpr int k_title_index = -10;

    // One line of the panel: the title or a bonus element.
    struct Item {
        BonusTaskInterface* panel = nullptr;
        std::wstring text; // the lines were made for it
        std::vector<std::shared_ptr<Lumo::Image>> lines;
        int number = k_title_number; // 1, 2, 3 ... for the elements in the group's order
        int element_index = k_title_index;
        int y = 0; // the top inside the elements box
        bool crossed = false;
        std::shared_ptr<DisappearanceByCross> effect; // draws the lines; strikes them once crossed

        int lines_height() const;
    };

    // The desktop outlives the panel.
    BonusTaskInterface(GameDesktop& desktop_, core::Session& session);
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

    // The item under the point, the title included; null for none.
    Item* item_at(const math::Point2<int>& point);
    // The title, then one item per element of the bonus group when the slide-in started.
    void layout_items();

    int state() const { return m_state; }
    const math::Point2<int>& start_position() const { return m_start_position; }
    const math::Point2<int>& end_position() const { return m_end_position; }
    const math::Point2<float>& current_position() const { return m_current_position; }
    const lib::Motion1D& slide() const { return m_slide; }
    const math::Box2<int>& elements_box() const { return m_elements_box; }
    std::vector<Item>& items() { return m_items; }

private:
    logic::Game& game() const;
    std::wstring item_text_(const Item& item) const;
    // New lines and a new effect when the text changed.
    void refresh_(Item& item);
    void on_erased_(logic::GameAction& action);
    void update_hover_();

    core::ShadowImagesCache m_images_cache;
    logic::GamePacketClient m_packet_client;
    int m_state = k_hidden;
    std::shared_ptr<Lumo::Image> m_background;
    Lumo::Font* m_title_font = nullptr; // the skin's
    Lumo::Font* m_items_font = nullptr;
    Lumo::Color m_title_color;
    Lumo::Color m_items_color;
    std::shared_ptr<Lumo::Image> m_cross_image;
    std::shared_ptr<Lumo::Image> m_instrument_image;
    math::Point2<int> m_start_position;
    math::Point2<int> m_end_position;
    math::Point2<float> m_current_position;
    lib::Motion1D m_slide;
    math::Box2<int> m_elements_box; // from the panel's position
    std::vector<Item> m_items;
};

} // namespace zorva::game::gui

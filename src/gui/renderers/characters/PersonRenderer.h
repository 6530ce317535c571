// The picture of a person of the level who is not introduced by a dialog: the desktop makes one
// for each such person. While the person waits for the player the scene behind it darkens and a
// tooltip with the person's text and a button shows next to it; the game is held meanwhile.
#pragma once

#include "gui/renderers/BasicRenderer.h"

#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class Image;
}
namespace zorva::game::lib {
class Tooltip_Text_Button;
}
namespace zorva::game::logic {
class Person;
}

namespace zorva::game::gui {

class PersonRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 550000000;
    static constexpr int k_tooltip_margin = 20;

    // The picture comes from the language skin, for a person the renderer draws.
    PersonRenderer(GameDesktop& desktop, std::weak_ptr<logic::Person> person);
    // A tooltip still shown goes, and the game it held is let go.
    ~PersonRenderer() override;

    // The person is gone, or it talks through a dialog instead.
    bool is_finished() override;
    // The scene darkened while the person waits, then its picture.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    // The tooltip shown while the person waits and let go once it leaves.
    void update(float dt) override;
    bool visible_when_locked() const override;

    // The tooltip's button.
    void on_tooltip_button();

    const std::shared_ptr<lib::Tooltip_Text_Button>& tooltip() const { return m_tooltip; }

private:
    // The tooltip goes; the game is let go when this renderer held it for the tooltip.
    void release_tooltip_();

    std::weak_ptr<logic::Person> m_person;
    std::shared_ptr<Lumo::Image> m_image;                // empty for none
    std::shared_ptr<lib::Tooltip_Text_Button> m_tooltip; // while shown
    bool m_game_locked = false; // by the tooltip, until the button or the tooltip goes
};

// Puts the tooltip next to the point, margin pixels over it, within the application's screen:
// above and to the left of the point, mirrored to the right or downwards where that does not fit.
// A tooltip taller than half the screen is first laid out at two thirds of the screen's width.
void place_person_tooltip(lib::Tooltip_Text_Button& tooltip, const math::Point2<int>& point,
                          int margin);

} // namespace zorva::game::gui

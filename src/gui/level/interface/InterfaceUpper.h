// The upper picture of the heads-up display ("data/Gui/backgrounds/interface1"): a renderer of
// the desktop's list, so that it stands over the display, drawn while the display is shown and
// while the game is locked. The display adds one when the desktop has set a level up; a
// renderer without a picture is finished at once and dropped.
#pragma once

#include "gui/level/interface/InterfaceElementBasicRenderer.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class InterfaceUpper : public InterfaceElementBasicRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 750000000;

    InterfaceUpper(GameDesktop& desktop, std::int32_t layer, std::int32_t order,
                   std::shared_ptr<Lumo::Image> picture, const math::Point2<int>& position);
    ~InterfaceUpper() override;

    // Without a picture.
    bool is_finished() override;
    // The picture at its position while the display is shown.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;

private:
    std::shared_ptr<Lumo::Image> m_picture;
    math::Point2<int> m_position; // of the picture's top-left corner
};

} // namespace zorva::game::gui

// Draws a presentation of the cyclic kind: a picture scrolled to the right through a fixed output
// box and wrapping round, for water, clouds or a conveyor that move for ever. Made by
// make_presentation_drawer; the object drawers draw it and ask it their hit questions.
#pragma once

#include "gui/drawers/PresentationDrawer.h"

#include <memory>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class PresentationDrawerCyclic : public PresentationDrawer {
public:
    // Two copies of the picture, clipped to the output box at the position.
    void draw(Lumo::Graphics& graphics, const math::Point2<float>& position) override;
    // From the position to the position plus the output size; empty without a presentation.
    math::Box2<float> box(const math::Point2<float>& position) const override;
    // The alpha of the copy under the point; 0 outside the output box, and always for a picture
    // smaller than the box.
    unsigned pixel_alpha(const math::Point2<float>& point) const override;
    math::Point2<float> presentation_point(const math::Point2<float>& point) const override;
    // Builds the picture again when the parameters changed; the scroll runs on across that.
    void update(const GameInterface& game, float dt, lib::ImagesCache* images_cache) override;

    const std::shared_ptr<Lumo::Image>& image() const { return m_image; }
    float phase() const { return m_phase; }

private:
    // The scroll position in pixels of the output box.
    float shift_() const;

    std::shared_ptr<Lumo::Image> m_image; // the loaded picture or its recoloured copy
    float m_phase = 0;                    // [0, 1) of the output width
};

} // namespace zorva::game::gui

// Draws a presentation of the image kind: its picture, with the presentation's junction point
// at the drawing position. The picture is loaded at the first update, through the level's images
// cache when there is one, else from the language skin's shared images.
#pragma once

#include "gui/drawers/PresentationDrawer.h"

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class PresentationDrawerImage : public PresentationDrawer {
public:
    // The picture made for one set of drawing parameters; the perspective drawer builds it.
    struct ImageCache;

    void draw(Lumo::Graphics& graphics, const math::Point2<float>& position) override;
    // Empty (all zero) without a picture.
    math::Box2<float> box(const math::Point2<float>& position) const override;
    // The alpha of the picture's pixel under the point (the mean of its colour channels for an
    // additive presentation); 0 outside the picture and without one.
    unsigned pixel_alpha(const math::Point2<float>& point) const override;
    // The point less the junction point.
    math::Point2<float> presentation_point(const math::Point2<float>& point) const override;
    void update(const GameInterface& game, float dt, lib::ImagesCache* images_cache) override;

    // The length and position of the picture's animation in seconds: a still picture has none.
    float play_time() const { return 0.0f; }
    float time() const { return 0.0f; }

    const std::shared_ptr<Lumo::Image>& image() const { return m_image; }

private:
    std::shared_ptr<Lumo::Image> m_image; // empty until loaded, or when it cannot be
    bool m_loaded = false;                // the load was tried
};

} // namespace zorva::game::gui

// Draws an image presentation that shows only where the player's torch shines (out mask
// "by_torch"): the picture goes through a regular mesh whose vertex alphas are sampled every
// update from the torch's light picture, and it is hit only where it is lit. Needs 3-D
// acceleration: without it nothing is drawn and nothing is hit. Made by make_presentation_drawer.
#pragma once

#include "gui/drawers/images/PresentationDrawerImage.h"
#include "lib/mesh/ImageRegularTriangles.h"
#include "zorva/math/Vector2.h"

namespace zorva::game::gui {

class PresentationDrawerImageByMask : public PresentationDrawerImage {
public:
    // A grid finer than this per side would be far below a pixel on any screen.
    static constexpr std::uint32_t k_max_points_per_side = 1025;

    // Additive for an additive presentation, the mode restored; nothing for a frame animation.
    void draw(Lumo::Graphics& graphics, const math::Point2<float>& position) override;
    void stop() override;
    // The lit part of the last draw, wherever it is asked.
    math::Box2<float> box(const math::Point2<float>& position) const override;
    // The image's visibility times the light of the mesh at the point.
    unsigned pixel_alpha(const math::Point2<float>& point) const override;
    // Samples the torch only at the vertices under it; the rest goes transparent.
    void update(const GameInterface& game, float dt, lib::ImagesCache* images_cache) override;

    const lib::ImageRegularTriangles& mesh() const { return m_mesh; }

private:
    // The common skin's "mesh_step"; a step below 1 is taken as the default.
    math::Vector2<int> mesh_step_();

    mutable lib::ImageRegularTriangles m_mesh; // the hit test writes its pending colours
    math::Box2<float> m_lit_box;               // all zero when nothing is lit
    math::Point2<float> m_position;            // of the last draw
    bool m_drawn = false;
    bool m_step_reported = false;
};

} // namespace zorva::game::gui

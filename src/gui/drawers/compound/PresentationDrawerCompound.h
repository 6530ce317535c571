// Draws a presentation of the "compound" kind: a base picture (recoloured and mirrored for the
// drawing parameters) with the parts the player has set drawn over it, one part drawer per part
// of the presentation. Made by make_presentation_drawer; the compound panel reads the parts.
// Main thread only.
#pragma once

#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/compound/CompoundOutPartDrawer.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class PresentationDrawerCompound : public PresentationDrawer {
public:
    PresentationDrawerCompound();
    ~PresentationDrawerCompound() override;

    // The base at image_top_left, then every visible part while the parts, their flags and the
    // presentation's parts agree in number.
    void draw(Lumo::Graphics& graphics, const math::Point2<float>& position) override;
    // The base's box grown by the visible, shown parts; empty without a base or while the
    // numbers disagree.
    math::Box2<float> box(const math::Point2<float>& position) const override;
    unsigned pixel_alpha(const math::Point2<float>& point) const override;
    // From the junction point, negated along the mirrored axes; (0, 0) without a presentation.
    math::Point2<float> presentation_point(const math::Point2<float>& point) const override;
    // Loads the base and makes the parts again on the first update and on a change of the
    // parameters (the parts' states start over); advances the parts.
    void update(const GameInterface& game, float dt, lib::ImagesCache* images_cache) override;

    // Where the base's corner is drawn for the drawing position; (0, 0) without a base.
    math::Point2<float> image_top_left(const math::Point2<float>& position) const;
    // The last part's with a value above 0; 0 when none.
    float play_time() const;
    float time() const;

    std::size_t part_count() const { return m_parts.size(); }
    CompoundOutPartDrawer& part(std::size_t index) { return m_parts.at(index); }
    const CompoundOutPartDrawer& part(std::size_t index) const { return m_parts.at(index); }
    const std::shared_ptr<Lumo::Image>& image() const { return m_image; }

private:
    bool counts_agree_() const;
    // The parts' origin: the picture's corner as if it were not mirrored.
    math::Point2<float> parts_origin_(const math::Point2<float>& position) const;

    std::shared_ptr<Lumo::Image> m_image;       // the base, or its recoloured, mirrored copy
    std::vector<CompoundOutPartDrawer> m_parts; // in the order of the presentation's parts
};

} // namespace zorva::game::gui

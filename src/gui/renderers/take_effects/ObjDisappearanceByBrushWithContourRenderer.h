// The brush take effect: an outline fades in around the taken object's picture, then the
// picture and its outline are handed over to a brush that wipes them away along a recorded
// stroke while the brush picture rides along. The shadow fades from the first moment.
#pragma once

#include "gui/renderers/take_effects/ObjDisappearanceBasicRenderer.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class AppearanceByAlpha;

class ObjDisappearanceByBrushWithContourRenderer : public ObjDisappearanceBasicRenderer {
public:
    // Without a picture the drawer's current presentation is pictured where it stands. All the
    // effect's values are read from the common skin under skin_path. Without brush_phase the
    // picture and its outline go at the hand-over and no brush follows.
    ObjDisappearanceByBrushWithContourRenderer(GameDesktop& desktop_, std::int32_t layer_,
                                               std::int32_t order_, const ObjDrawer& drawer,
                                               std::string skin_path,
                                               std::shared_ptr<Lumo::Image> picture,
                                               const math::Point2<float>& position,
                                               bool brush_phase = true);
    ~ObjDisappearanceByBrushWithContourRenderer() override;

    // The outline is gone: one update after the brush took over.
    bool is_finished() override;
    // The outline with its alpha, then the picture.
    void draw(Lumo::Graphics& g) override;
    // Called by the desktop only while the outline is there.
    void update(float dt) override;

    const std::shared_ptr<AppearanceByAlpha>& contour() const { return m_contour; }
    const math::Point2<float>& position() const { return m_position; }
    const math::Point2<float>& contour_position() const { return m_contour_position; }
    bool brush_started() const { return m_brush_started; }

private:
    // The brush renderers made and added to the desktop: the disappearance first.
    void start_brush_phase_();

    std::string m_skin_path;
    std::shared_ptr<Lumo::Image> m_image;         // the object's picture
    math::Point2<float> m_position;               // of the picture's top-left corner
    math::Point2<float> m_contour_position;       // of the outline's top-left corner
    std::shared_ptr<Lumo::Image> m_contour_image; // larger than the picture by the band width
    std::shared_ptr<AppearanceByAlpha> m_contour; // the outline's fade-in; emptied at the end
    bool m_brush_started = false;
    bool m_brush_phase; // false: the skin lacks what the brush needs
};

} // namespace zorva::game::gui

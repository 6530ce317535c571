// A picture wiped away along a recorded brush stroke: the brush disappearance of a taken object
// after its outline has appeared. The brush renderer rides along at brush_point.
#pragma once

#include "gui/effects/BrushEffect.h"
#include "gui/renderers/BasicRenderer.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class DisappearanceByBrushRenderer : public BasicGameRenderer {
public:
    // The stroke is read from the file and takes playing_time seconds from the whole picture.
    DisappearanceByBrushRenderer(GameDesktop& desktop_, std::int32_t layer_, std::int32_t order_,
                                 const std::shared_ptr<Lumo::Image>& picture,
                                 const math::Point2<float>& position,
                                 const std::string& strokes_path, float playing_time);
    ~DisappearanceByBrushRenderer() override;

    // The stroke has run to its end.
    bool is_finished() override;
    // The working picture; in whole pixels when the position is whole.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    // Where the brush stands on screen.
    math::Point2<float> brush_point() const;
    const math::Point2<float>& position() const { return m_position; }
    const BrushEffect& brush() const { return m_brush; }

private:
    math::Point2<float> m_position; // of the picture's top-left corner
    BrushEffect m_brush;            // owns the working copy of the picture
};

// Whether both coordinates are whole numbers: such a point is drawn in whole pixels.
bool is_whole_point(const math::Point2<float>& point);

} // namespace zorva::game::gui

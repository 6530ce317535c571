// A task-list element wiped away by a brush: an overlay picture (the crossed-out look of a
// picture element) first fades in over the element, then a recorded brush stroke wipes the
// element away while the brush image follows the stroke. Without an overlay the wipe starts at
// once, with the stroke file made for text elements.
#pragma once

#include "gui/effects/BrushEffect.h"
#include "gui/effects/ElementDisappearance.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class DisappearanceByBrush : public ElementDisappearance {
public:
    struct Params {
        std::string brush_path_fname; // the folder of the two stroke files
        float playing_time = 0.0f;    // the whole wipe
        float image1_appear_time = 0.0f;
        math::Point2<int> brush_shift; // of the brush image from the stroke point
    };

    // The common skin's block counts only with "brush_path_fname", "playing_time" and
    // "image1_appear_time"; false, with nothing read, without them.
    static bool load_params(const std::string& block_path, Params& params);

    // The picture and the overlay have the element's size; the overlay may be empty.
    DisappearanceByBrush(std::shared_ptr<Lumo::Image> picture, std::shared_ptr<Lumo::Image> overlay,
                         const Params& params);

    void update(float dt) override;
    void draw(Lumo::Graphics& g, const math::Point2<int>& point) override;
    void draw(Lumo::Graphics& g, const math::Point2<float>& point) override;
    void draw_instrument(Lumo::Graphics& g, const math::Point2<float>& point,
                         bool whole_pixels) override;
    bool finished() override;

    // 0 while the overlay fades in, 1 while the brush wipes.
    int state() const { return m_state; }
    float overlay_alpha() const { return m_overlay_alpha; }
    const BrushEffect& brush_effect() const { return m_brush_effect; }

private:
    // The overlay goes into the picture, and the brush starts on the picture.
    void start_brushing();

    int m_state = 0;
    std::shared_ptr<Lumo::Image> m_picture;     // the element, owned here
    std::shared_ptr<Lumo::Image> m_overlay;     // may be empty
    std::shared_ptr<Lumo::Image> m_brush_image; // may be empty: no brush is drawn
    float m_overlay_alpha = 0.0f;
    Params m_params;
    BrushEffect m_brush_effect;
};

} // namespace zorva::game::gui

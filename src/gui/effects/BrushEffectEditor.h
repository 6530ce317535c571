// The developers' screen for drawing brush strokes by hand, opened from the main menu with B
// (debug/@brush_effect_editing): a black canvas (its size and the brush from
// "data/properties.xml") on which the select button held draws a stroke, recorded with its
// timing; P replays it at its recorded speed, R starts a stroke at the mouse and S stops, F2 saves
// it as "brush_data.dat" in the current folder and F3 loads it from there. The brush transitions
// and disappearances replay such files. Main thread only.
#pragma once

#include "gui/screens/BasicScreen.h"
#include "lib/brush/BrushParams.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class MemoryImage;
}
namespace zorva::game::lib {
struct BrushMask;
}

namespace zorva::game::gui {

class BrushEffect;
class InputControl;

inline constexpr const char* k_brush_effect_editor_file = "brush_data.dat";

class BrushEffectEditor : public BasicScreen {
public:
    explicit BrushEffectEditor(ScreenSystem& system);
    ~BrushEffectEditor() override;

    // Each step: the stroke goes on to the mouse while recording, the replay goes on while
    // playing.
    void on_calculate() override;
    // White under the painted canvas, then the brush's outline at the mouse, or where the
    // replay stands.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    const math::Dimensions2<int>& canvas_size() const { return m_size; }
    const lib::BrushParams& brush_params() const { return m_params; }
    const std::shared_ptr<Lumo::MemoryImage>& canvas() const { return m_canvas; }
    BrushEffect& brush_effect() const { return *m_brush; }

private:
    // Relative to the screen's control.
    math::Point2<int> mouse_() const;
    void start_record_();
    void on_key_(int key_code);

    float m_step;                                 // the fixed step, seconds
    math::Dimensions2<int> m_size;                // the canvas
    lib::BrushParams m_params;                    // the brush drawn with
    std::shared_ptr<const lib::BrushMask> m_mask; // of the brush, drawn at the mouse
    std::shared_ptr<Lumo::MemoryImage> m_canvas;  // opaque black
    math::Point2<int> m_last_mouse;
    std::unique_ptr<InputControl> m_input;
    std::unique_ptr<BrushEffect> m_brush;
};

} // namespace zorva::game::gui

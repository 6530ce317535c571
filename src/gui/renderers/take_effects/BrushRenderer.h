// The brush picture riding along the stroke of a brush disappearance, so that the player sees
// a brush wiping the taken object away; it ends with the disappearance.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "zorva/math/Vector2.h"

#include <memory>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class DisappearanceByBrushRenderer;

class BrushRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_order = 525000000;

    BrushRenderer(GameDesktop& desktop_, std::int32_t layer_,
                  std::weak_ptr<DisappearanceByBrushRenderer> source,
                  std::shared_ptr<Lumo::Image> brush, const math::Vector2<int>& offset);
    ~BrushRenderer() override;

    // With its source, or once the source is gone.
    bool is_finished() override;
    // The brush at the source's brush point moved by the offset.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    const std::shared_ptr<Lumo::Image>& brush() const { return m_brush; }
    const math::Vector2<int>& offset() const { return m_offset; }

private:
    std::weak_ptr<DisappearanceByBrushRenderer> m_source;
    std::shared_ptr<Lumo::Image> m_brush; // may be empty: nothing is drawn
    math::Vector2<int> m_offset;          // from the brush point to the picture's corner
};

} // namespace zorva::game::gui

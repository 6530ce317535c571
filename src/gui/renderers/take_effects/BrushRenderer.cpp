/*
 * Draws a brush picture wherever another renderer's stroke has got to. It keeps no clock or
 * position of its own: both the place and the end are asked of the source, which is held weakly
 * and so has to be locked at each use.
 */
#include "gui/renderers/take_effects/BrushRenderer.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/renderers/take_effects/DisappearanceByBrushRenderer.h"
#include "zorva/log/LogChannel.h"

#include <utility>

namespace zorva::game::gui {

namespace {

LogChannel g_brush_renderer_log("Fortin.BrushRenderer", 4, 0);

} // namespace

BrushRenderer::BrushRenderer(GameDesktop& desktop_, std::int32_t layer_,
                             std::weak_ptr<DisappearanceByBrushRenderer> source,
                             std::shared_ptr<Lumo::Image> brush, const math::Vector2<int>& offset)
    : BasicGameRenderer(desktop_, layer_, k_order), m_source(std::move(source)),
      m_brush(std::move(brush)), m_offset(offset) {}

BrushRenderer::~BrushRenderer() = default;

bool BrushRenderer::is_finished() {
    const std::shared_ptr<DisappearanceByBrushRenderer> source = m_source.lock();
    // The null test has to come first, as an expired source cannot be asked.
    return !source || source->is_finished();
}

void BrushRenderer::draw(Lumo::Graphics& g) {
    const std::shared_ptr<DisappearanceByBrushRenderer> source = m_source.lock();
    if (!source || !m_brush)
        return;
    // The point already includes the source's own position, so only the offset is added: (120, 55)
    // with offset (-8, -30) draws at (112, 25).
    const math::Point2<float> at = source->brush_point();
    g.draw_image_f(m_brush.get(), at.x + static_cast<float>(m_offset.x),
                   at.y + static_cast<float>(m_offset.y));
}

void BrushRenderer::draw_under(Lumo::Graphics&) {}

// The source's own update moves the stroke.
void BrushRenderer::update(float) {}

bool BrushRenderer::visible_when_locked() const {
    return true;
}

} // namespace zorva::game::gui

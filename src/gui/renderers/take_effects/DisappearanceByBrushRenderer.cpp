/*
 * Plays a stroke over a picture by way of a brush effect. The constructor loads and starts the
 * effect, update moves it on, and the drawing, the end test and the brush point all read its
 * current state.
 */
#include "gui/renderers/take_effects/DisappearanceByBrushRenderer.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/drawing/image_helpers.h"
#include "zorva/log/LogChannel.h"

#include <cmath>

namespace zorva::game::gui {

namespace {

LogChannel g_disappearance_by_brush_log("Fortin.DisappearanceByBrushRenderer", 4, 0);

} // namespace

// Dropping the fraction must change neither coordinate: (12, -3) passes, (12.5, -3) does not.
bool is_whole_point(const math::Point2<float>& point) {
    return std::trunc(point.x) == point.x && std::trunc(point.y) == point.y;
}

DisappearanceByBrushRenderer::DisappearanceByBrushRenderer(
    GameDesktop& desktop_, std::int32_t layer_, std::int32_t order_,
    const std::shared_ptr<Lumo::Image>& picture, const math::Point2<float>& position,
    const std::string& strokes_path, float playing_time)
    : BasicGameRenderer(desktop_, layer_, order_), m_position(position) {
    // Starting comes last, so that the run begins with picture and stroke in place.
    m_brush.set_picture(picture, 0, 10);
    m_brush.load_strokes(strokes_path);
    m_brush.start(1, playing_time);
}

DisappearanceByBrushRenderer::~DisappearanceByBrushRenderer() = default;

bool DisappearanceByBrushRenderer::is_finished() {
    return m_brush.finished();
}

void DisappearanceByBrushRenderer::draw(Lumo::Graphics& g) {
    // The pointer is borrowed for this call; without a picture nothing is drawn.
    if (Lumo::MemoryImage* picture = m_brush.image().get())
        lib::draw_image_snapped(g, picture, m_position, is_whole_point(m_position));
}

void DisappearanceByBrushRenderer::draw_under(Lumo::Graphics&) {}

void DisappearanceByBrushRenderer::update(float dt) {
    m_brush.update(dt);
}

bool DisappearanceByBrushRenderer::visible_when_locked() const {
    return true;
}

math::Point2<float> DisappearanceByBrushRenderer::brush_point() const {
    // The effect knows nothing of the screen position, so it is added here: corner (200, 80) and
    // stroke point (15, 40) give (215, 120).
    const math::Point2<float> at = m_brush.current_point();
    return {m_position.x + at.x, m_position.y + at.y};
}

} // namespace zorva::game::gui

/*
 * Scrolls a picture sideways through a fixed output box by keeping one phase and turning it into a
 * pixel shift. update advances the phase; draw, pixel_alpha and presentation_point take the shift
 * from shift_, so the picture, the hit test and the point lookup agree. shift_ reads presentation
 * unguarded, so its callers check it first.
 */
#include "gui/drawers/images/PresentationDrawerCyclic.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/image_functions.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/screen_data/GameScreenData.h"
#include "logic/objdata/presentations/PresentationData.h"

#include <cmath>
#include <cstdint>

namespace zorva::game::gui {

float PresentationDrawerCyclic::shift_() const {
    return m_phase * static_cast<float>(presentation->cyclic_out_data.output_size.x);
}

void PresentationDrawerCyclic::update(const GameInterface&, float dt,
                                      lib::ImagesCache* images_cache) {
    if (!presentation)
        return;
    if (!m_image || !drawing_params_equal(params, previous_params)) {
        m_image = load_presentation_picture(*presentation, params, images_cache);
    }
    const float cycle = presentation->cyclic_out_data.cycle_time;
    // A cycle time of 0 or less leaves the picture standing at its current phase and avoids
    // dividing by 0.
    if (cycle > 0) {
        const float moved = m_phase + dt / cycle;
        // Only the fraction is kept: phase 0.9 plus a quarter of a cycle is 1.15 and becomes 0.15.
        m_phase = moved - std::floor(moved);
        // A float just below a whole number can round up to it.
        if (!(m_phase < 1.0f) || !(m_phase >= 0.0f))
            m_phase = 0;
    }
}

void PresentationDrawerCyclic::draw(Lumo::Graphics& graphics, const math::Point2<float>& position) {
    if (!m_image || !presentation)
        return;
    const math::Vector2<int>& size = presentation->cyclic_out_data.output_size;
    const Lumo::Rect clip(static_cast<std::int32_t>(position.x),
                          static_cast<std::int32_t>(position.y), size.x, size.y);
    const float s = shift_();
    const auto width = static_cast<float>(m_image->get_width());
    // The copies meet at the shift. With a box 200 wide, a picture 256 wide and phase 0.25 the
    // shift is 50, so they start at -206 and 50 and the clip cuts both to the box.
    draw_image_clipped(graphics, clip, m_image.get(), {position.x + s - width, position.y});
    draw_image_clipped(graphics, clip, m_image.get(), {position.x + s, position.y});
}

math::Box2<float> PresentationDrawerCyclic::box(const math::Point2<float>& position) const {
    if (!presentation)
        return {};
    const math::Vector2<int>& size = presentation->cyclic_out_data.output_size;
    return {position.x, position.y, position.x + static_cast<float>(size.x),
            position.y + static_cast<float>(size.y)};
}

unsigned PresentationDrawerCyclic::pixel_alpha(const math::Point2<float>& point) const {
    if (!m_image || !presentation)
        return 0;
    const math::Vector2<int>& size = presentation->cyclic_out_data.output_size;
    if (!(point.x >= 0 && point.x < static_cast<float>(size.x) && point.y >= 0 &&
          point.y < static_cast<float>(size.y)))
        return 0;
    if (m_image->get_width() < size.x || m_image->get_height() < size.y)
        return 0;
    auto* picture = dynamic_cast<Lumo::MemoryImage*>(m_image.get());
    if (!picture || !picture->GetBits())
        return 0;
    const float s = shift_();
    // Picks the copy under the point. With the shift at 50 and a width of 256, x 60 lies in the
    // right copy at column 10, and x 20 in the left one at 256 - 50 + 20 = 226.
    const float u =
        s <= point.x ? point.x - s : static_cast<float>(m_image->get_width()) - s + point.x;
    const auto x = static_cast<std::int64_t>(u);
    const auto y = static_cast<std::int64_t>(point.y);
    if (x < 0 || y < 0 || x >= picture->get_width() || y >= picture->get_height())
        return 0;
    return picture->GetBits()[y * picture->get_width() + x] >> 24;
}

math::Point2<float>
PresentationDrawerCyclic::presentation_point(const math::Point2<float>& point) const {
    if (!presentation || !m_image)
        return {0.0f, 0.0f};
    const float s = shift_();
    const auto output_width = static_cast<float>(presentation->cyclic_out_data.output_size.x);
    // The reverse of pixel_alpha's lookup, from picture column to box. With the numbers from draw,
    // column 100 shows at 150 in the right copy and column 230 at 24 in the left; column 180 would
    // fall at 230 or -26, outside the box in both, and gives (0, 0).
    if (point.x + s < output_width)
        return {point.x + s, point.y};
    const float wrapped = point.x + s - static_cast<float>(m_image->get_width());
    if (wrapped >= 0)
        return {wrapped, point.y};
    return {0.0f, 0.0f};
}

} // namespace zorva::game::gui

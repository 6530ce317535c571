/*
 * Holds a base picture and a row of part drawers for one presentation and answers drawing, box and
 * hit questions for them as one object. update has to run first: it loads the picture and makes
 * the parts, and until then draw shows nothing and box and pixel_alpha come back empty. The
 * geometry goes through presentation_point, which measures from the junction point, so base and
 * parts turn over about the same spot when mirrored. Flags in visible_parts belong to parts by
 * index.
 */
#include "gui/drawers/compound/PresentationDrawerCompound.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/drawers/presentation_functions.h"
#include "logic/objdata/presentations/PresentationData.h"

#include <algorithm>
#include <cstdint>

namespace zorva::game::gui {

PresentationDrawerCompound::PresentationDrawerCompound() = default;

PresentationDrawerCompound::~PresentationDrawerCompound() = default;

// Nothing here resizes visible_parts, so its length can differ from that of m_parts, and the loops
// that index both rely on this test. The null test comes first because the last comparison reads
// through presentation.
bool PresentationDrawerCompound::counts_agree_() const {
    return presentation && visible_parts.size() == m_parts.size() &&
           m_parts.size() == presentation->compound_out_data.parts.size();
}

math::Point2<float>
PresentationDrawerCompound::presentation_point(const math::Point2<float>& point) const {
    if (!presentation)
        return {0.0f, 0.0f};
    const math::Point2<float> from = point - presentation->junction_point;
    return {params.m_reflected_hor ? -from.x : from.x, params.m_reflected_ver ? -from.y : from.y};
}

// The junction stays on the drawing position either way. With position.x 100, junction x 30 and a
// picture 80 wide, the left edge is at 70; mirrored, the offset turns to +30 and the width comes
// off, 130 - 80 = 50, which puts the junction column at 100 again.
math::Point2<float>
PresentationDrawerCompound::image_top_left(const math::Point2<float>& position) const {
    if (!m_image)
        return {0.0f, 0.0f};
    math::Point2<float> corner = position + presentation_point({0.0f, 0.0f});
    if (params.m_reflected_hor)
        corner.x -= static_cast<float>(m_image->get_cel_width());
    if (params.m_reflected_ver)
        corner.y -= static_cast<float>(m_image->get_cel_height());
    return corner;
}

// The size is not taken off here: with the numbers above, a mirrored object's parts are measured
// from 130, the base's right edge.
math::Point2<float>
PresentationDrawerCompound::parts_origin_(const math::Point2<float>& position) const {
    return position + presentation_point({0.0f, 0.0f});
}

void PresentationDrawerCompound::update(const GameInterface&, float dt,
                                        lib::ImagesCache* images_cache) {
    // The parts are remade together with the picture because each one takes params in its
    // constructor.
    if (presentation && (!m_image || !(params == previous_params))) {
        m_image = load_presentation_picture(*presentation, params, images_cache);
        m_parts.clear();
        for (const auto& part : presentation->compound_out_data.parts)
            m_parts.emplace_back(part, params, images_cache);
    }
    for (CompoundOutPartDrawer& part : m_parts)
        part.update(dt);
}

void PresentationDrawerCompound::draw(Lumo::Graphics& graphics,
                                      const math::Point2<float>& position) {
    if (!presentation || !m_image)
        return;
    const bool whole_pixels = !is_3d_accelerated();
    const math::Point2<float> corner = image_top_left(position);
    if (whole_pixels)
        graphics.draw_image(m_image.get(), static_cast<std::int32_t>(corner.x),
                            static_cast<std::int32_t>(corner.y));
    else
        graphics.draw_image_f(m_image.get(), corner.x, corner.y);
    if (!counts_agree_() || m_parts.empty())
        return;
    const math::Point2<float> origin = parts_origin_(position);
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (visible_parts[i])
            m_parts[i].draw(graphics, origin, whole_pixels);
}

math::Box2<float> PresentationDrawerCompound::box(const math::Point2<float>& position) const {
    if (!m_image || !counts_agree_())
        return {};
    math::Box2<float> grown = math::Box2<float>::from_corner_and_size(
        image_top_left(position), static_cast<float>(m_image->get_cel_width()),
        static_cast<float>(m_image->get_cel_height()));
    const math::Point2<float> origin = parts_origin_(position);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        // is_shown is false while a part is appearing, so a part fading in does not widen the box
        // yet, nor does it count in pixel_alpha.
        if (!visible_parts[i] || !m_parts[i].is_shown())
            continue;
        const math::Box2<float> part = m_parts[i].box(origin);
        grown = {std::min(grown.left, part.left), std::min(grown.top, part.top),
                 std::max(grown.right, part.right), std::max(grown.bottom, part.bottom)};
    }
    return grown;
}

unsigned PresentationDrawerCompound::pixel_alpha(const math::Point2<float>& point) const {
    if (!m_image || !counts_agree_())
        return 0;
    int alpha = 0;
    // The point is relative to the drawing position, hence the corner for (0, 0). The strongest
    // layer wins: base alpha 0 under a part's 200 gives 200.
    const math::Point2<float> corner = image_top_left({0.0f, 0.0f});
    const auto x = static_cast<std::int32_t>(point.x - corner.x);
    const auto y = static_cast<std::int32_t>(point.y - corner.y);
    if (x >= 0 && y >= 0 && x < m_image->get_cel_width() && y < m_image->get_cel_height())
        alpha = m_image->get_pixel(x, y).m_alpha;
    const math::Point2<float> origin = parts_origin_({0.0f, 0.0f});
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (visible_parts[i] && m_parts[i].is_shown())
            alpha = std::max(alpha, m_parts[i].pixel_alpha(origin, point));
    return static_cast<unsigned>(alpha);
}

float PresentationDrawerCompound::play_time() const {
    float value = 0.0f;
    // The loop does not stop at the first match: durations of 3.5 and 2 give 2, the last and not
    // the longest.
    for (const CompoundOutPartDrawer& part : m_parts)
        if (part.duration() > 0)
            value = part.duration();
    return value;
}

float PresentationDrawerCompound::time() const {
    float value = 0.0f;
    for (const CompoundOutPartDrawer& part : m_parts)
        if (part.time() > 0)
            value = part.time();
    return value;
}

} // namespace zorva::game::gui

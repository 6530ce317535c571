/*
 * Strikes a text element through line by line, then fades it out. update moves one progress value
 * from 0 to 1 over the lines, switches to the fading state and then lowers two alphas, one for the
 * lines with their cross and one for the pen. Drawing turns the progress into a revealed width for
 * each line and leaves the pen tip in a member. draw_instrument reads that tip, so the element has
 * to be drawn before it in the same frame, or the pen lags behind.
 */
#include "gui/effects/DisappearanceByCross.h"

#include "framework/graphics/images/Image.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::gui {

bool DisappearanceByCross::load_params(const std::string& block_path, Params& params) {
    lumo::Skin& skin = lumo::skin_common();
    if (!skin.attribute_exist(block_path, "cross_time") ||
        !skin.attribute_exist(block_path, "alpha_dst") ||
        !skin.attribute_exist(block_path, "alpha_speed"))
        return false;
    params.cross_time = skin.float_value_or_default(block_path, "cross_time", 1.0f);
    params.alpha_dst = skin.float_value_or_default(block_path, "alpha_dst", 0.0f);
    params.alpha_speed = skin.float_value_or_default(block_path, "alpha_speed", 255.0f);
    // The pen falls back on the two values just stored, so these reads have to follow them.
    params.instrument_alpha_dst =
        skin.float_value_or_default(block_path, "instrument_alpha_dst", params.alpha_dst);
    params.instrument_alpha_speed =
        skin.float_value_or_default(block_path, "instrument_alpha_speed", params.alpha_speed);
    const std::string shift = skin.attribute_exist(block_path, "instrument_shift")
                                  ? skin.string_value(block_path, "instrument_shift", "")
                                  : std::string("0;0");
    const lib::Vector2I parsed = lib::vector2i_from_string(shift, true);
    params.instrument_shift = {parsed.x, parsed.y};
    return true;
}

DisappearanceByCross::DisappearanceByCross(const math::Dimensions2<int>& element_size,
                                           std::vector<std::shared_ptr<Lumo::Image>> lines,
                                           std::shared_ptr<Lumo::Image> cross_image,
                                           std::shared_ptr<Lumo::Image> instrument_image,
                                           const Params& params)
    : m_element_size(element_size), m_lines(std::move(lines)),
      m_cross_image(std::move(cross_image)), m_instrument_image(std::move(instrument_image)),
      m_params(params) {}

void DisappearanceByCross::update(float dt) {
    if (m_state == 0) {
        m_progress += dt / m_params.cross_time;
        // A progress of exactly 1 is struck through once more before the fade.
        if (m_progress > 1.0f) {
            // Held at exactly 1 so that the lines stay fully struck while they fade. The alphas
            // first move in the next update.
            m_progress = 1.0f;
            m_state = 1;
        }
        return;
    }
    // max stops each alpha on its target, which finished compares with.
    m_alpha = std::max(m_alpha - m_params.alpha_speed * dt, m_params.alpha_dst);
    m_instrument_alpha = std::max(m_instrument_alpha - m_params.instrument_alpha_speed * dt,
                                  m_params.instrument_alpha_dst);
}

// The state is tested too because with targets of 255 both alphas would pass before the first
// stroke.
bool DisappearanceByCross::finished() {
    return m_state == 1 && m_alpha <= m_params.alpha_dst &&
           m_instrument_alpha <= m_params.instrument_alpha_dst;
}

void DisappearanceByCross::draw(Lumo::Graphics& g, const math::Point2<int>& point) {
    draw_lines(g, {static_cast<float>(point.x), static_cast<float>(point.y)});
}

void DisappearanceByCross::draw(Lumo::Graphics& g, const math::Point2<float>& point) {
    draw_lines(g, point);
}

// Stacks the lines as one block in the middle of the box. A box 30 high with 33 pixels of lines
// starts at -2, where a plain cast would give -1.
void DisappearanceByCross::draw_lines(Lumo::Graphics& g, const math::Point2<float>& point) {
    const bool whole_pixels = std::trunc(point.x) == point.x && std::trunc(point.y) == point.y;
    int lines_height = 0;
    for (const auto& line : m_lines)
        if (line)
            lines_height += line->get_cel_height();
    // Floored, so lines taller than the box start above it.
    int offset_y = static_cast<int>(
        std::floor(static_cast<float>(m_element_size.height - lines_height) / 2.0f));
    const int alpha = static_cast<int>(m_alpha);
    // Empty entries count here, so they use up their share of the striking time though nothing is
    // drawn for them.
    const float n = static_cast<float>(m_lines.size());
    for (std::size_t k = 0; k < m_lines.size(); ++k) {
        Lumo::Image* line = m_lines[k].get();
        if (!line)
            continue;
        const int line_width = line->get_cel_width();
        const math::Point2<float> at{
            point.x + static_cast<float>(m_element_size.width - line_width) * 0.5f,
            point.y + static_cast<float>(offset_y)};
        lib::draw_image_with_alpha(g, line, at, alpha, whole_pixels);
        if (m_cross_image) {
            // Equals n * progress - k, limited to 0 to 1. With three lines at progress 0.5 the
            // first gives 1, the second 0.5 and the third 0.
            const float t = std::clamp(n * (m_progress - static_cast<float>(k) / n), 0.0f, 1.0f);
            // A cross image narrower than the line ends the stroke early: half of a 200-pixel line
            // is 100, but an 80-pixel image gives 80, and the pen stops there.
            const int part_width = std::min(m_cross_image->get_cel_width(),
                                            static_cast<int>(static_cast<float>(line_width) * t));
            const int cross_height = m_cross_image->get_cel_height();
            lib::draw_image_part_with_alpha(g, m_cross_image.get(), at,
                                            Lumo::Rect(0, 0, part_width, cross_height), alpha,
                                            whole_pixels);
            // Lines not yet begun leave the tip alone, so it stays on the last one begun;
            // otherwise the pen would sit at the bottom line from the start.
            if (t > 0.0f)
                m_instrument_position = {at.x + static_cast<float>(part_width),
                                         at.y + static_cast<float>(cross_height) * 0.5f};
        }
        offset_y += line->get_cel_height();
    }
}

void DisappearanceByCross::draw_instrument(Lumo::Graphics& g, const math::Point2<float>&, bool) {
    if (!m_instrument_image || m_progress <= 0.0f)
        return;
    const math::Point2<float> at{
        m_instrument_position.x + static_cast<float>(m_params.instrument_shift.x),
        m_instrument_position.y + static_cast<float>(m_params.instrument_shift.y)};
    lib::draw_image_with_alpha(g, m_instrument_image.get(), at,
                               static_cast<int>(m_instrument_alpha), false);
}

} // namespace zorva::game::gui

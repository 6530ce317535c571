/*
 * Moves an image along a line by a single progress value that runs from 0 to 1. start derives the
 * whole turn and shrink of the flight once, and update scales both by the progress, so position,
 * angle and size stay in step. When the motion completes, update creates the fade, and is_finished
 * stays false until that fade is done.
 */
#include "gui/renderers/flights/MovingImageSpot.h"

#include "framework/graphics/images/Image.h"
#include "lib/motion/MotionParams.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr int k_default_fit = 20;

// "w; h"; a part that is missing or no number keeps its default.
math::Point2<int> fit_box_of(const std::string& text) {
    math::Point2<int> fit(k_default_fit, k_default_fit);
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    int* const parts[] = {&fit.x, &fit.y};
    for (int* part : parts) {
        while (at < end && (*at == ' ' || *at == ';'))
            ++at;
        int value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc())
            break;
        *part = value;
        at = next;
    }
    return fit;
}

} // namespace

MovingImageSpot::MovingImageSpot() = default;

MovingImageSpot::~MovingImageSpot() = default;

void MovingImageSpot::start(std::shared_ptr<Lumo::Image> image,
                            const math::Point2<float>& start_point,
                            const math::Point2<float>& destination, const std::string& skin_path) {
    lumo::Skin& skin = lumo::skin_common();
    m_image = std::move(image);
    m_start_point = start_point;
    m_destination = destination;
    // Without this a spot started again would keep its old fade and could count as finished at
    // once.
    m_disappearance.reset();
    set_animation(m_image.get());
    reset();

    lib::MotionParams params;
    params.load_from_skin(skin, skin_path + "/moving_params");
    m_motion.start(0.0f, 1.0f, params);

    const float rotation_speed = skin.float_value_or_default(skin_path, "rotation_speed", 10.0f);
    const float dx = destination.x - start_point.x;
    const float dy = destination.y - start_point.y;
    // Whole turns only, so the image arrives upright; a flight without a speed does not turn.
    float turns = 0.0f;
    if (params.speed_max_abs > 0.0f) {
        const float travel = std::sqrt(dx * dx + dy * dy) / params.speed_max_abs;
        const float half_turns = travel * rotation_speed / 6.2831855f;
        // For a distance of 500, a top speed of 100 and a rotation speed of 10, half_turns is
        // 7.96, cut to 7; the angle becomes 14 pi, which is seven full turns. A result that is not
        // finite leaves the image unturned.
        if (std::isfinite(half_turns))
            turns = 2.0f * std::trunc(half_turns);
    }
    m_total_angle = turns * 3.1415927f;

    const math::Point2<int> fit =
        fit_box_of(skin.string_value(skin_path, "size_fit_dst", "20; 20"));
    const int width = m_image ? m_image->get_width() : 0;
    const int height = m_image ? m_image->get_height() : 0;
    const float sx = width ? static_cast<float>(fit.x) / static_cast<float>(width) : 1.0f;
    const float sy = height ? static_cast<float>(fit.y) / static_cast<float>(height) : 1.0f;
    // The tighter side decides, and the 1 keeps a small image from being enlarged. A 100 by 50
    // image in a 20 by 20 box has scales 0.2 and 0.4, so it shrinks by 0.8.
    m_shrink = 1.0f - std::min({sx, sy, 1.0f});

    m_disappearance_params =
        DisappearanceByAlpha::load_params(skin_path + "/image_disappearance_params");
}

void MovingImageSpot::update(const math::Point2<float>& destination, float dt) {
    m_destination = destination;
    m_motion.update(dt);
    const float t = m_motion.value();
    const math::Point2<float> centre = current_centre();
    const float half_width = m_image ? static_cast<float>(m_image->get_width()) * 0.5f : 0.0f;
    const float half_height = m_image ? static_cast<float>(m_image->get_height()) * 0.5f : 0.0f;
    // The spot is placed by its corner, half the unscaled size away from the centre.
    set_position_f({centre.x - half_width, centre.y - half_height});
    set_rotation(m_total_angle * t);
    set_scale(1.0f - m_shrink * t);
    if (m_disappearance) {
        // This is the alpha reached by the previous update, as the fade advances only at the end.
        // A dt of 0 therefore holds the fade where it is.
        const float alpha = std::clamp(std::round(m_disappearance->alpha()), 0.0f, 255.0f);
        set_alpha(alpha / 255.0f);
    }
    if (!m_disappearance && m_motion.complete())
        m_disappearance =
            std::make_unique<DisappearanceByAlpha>(m_image, 255.0f, m_disappearance_params);
    if (m_disappearance)
        m_disappearance->update(dt);
}

bool MovingImageSpot::is_finished() {
    return m_disappearance && m_disappearance->finished();
}

bool MovingImageSpot::arrived() const {
    return m_motion.complete();
}

math::Point2<float> MovingImageSpot::current_centre() const {
    const float t = m_motion.value();
    // Measured from the fixed start to the current destination: if the target moves 40 pixels at
    // half progress, the image shifts by 20, and it still lands exactly.
    return {m_start_point.x + t * (m_destination.x - m_start_point.x),
            m_start_point.y + t * (m_destination.y - m_start_point.y)};
}

} // namespace zorva::game::gui

/*
 * Steps one animated sprite through time: update counts its life down, moves it and passes the new
 * place to the spot, which draw then shows. The centre is kept in floats while the spot gets whole
 * pixels, so each change of position has to end in place_spot_. Nothing here removes a finished
 * spot; is_finished only reports it.
 */
#include "gui/renderers/particles/SpotRenderer.h"

#include "framework/graphics/images/Image.h"
#include "gui/app/game_functions.h"

#include <cmath>
#include <limits>
#include <utility>

namespace zorva::game::gui {

SpotRenderer::SpotRenderer(std::shared_ptr<Lumo::Image> image, const math::Point2<float>& position,
                           float rotation, const math::Vector2<float>& velocity,
                           const math::Vector2<float>& acceleration, float start_time,
                           float end_time, float play_time, bool additive, std::int32_t layer_,
                           std::int32_t order_, bool looped, bool always_drawn)
    : BasicRenderer(layer_, order_), m_image(std::move(image)), m_position(position),
      m_velocity(velocity), m_acceleration(acceleration),
      m_life_left(static_cast<double>(end_time) - static_cast<double>(start_time)),
      m_always_drawn(always_drawn) {
    // The spot gets a bare pointer. m_image holds the image for it and, being declared first, is
    // destroyed after it.
    m_spot.set_animation(m_image.get());
    m_spot.set_loop(false);
    m_spot.set_play_time(play_time);
    m_spot.set_time(start_time);
    m_spot.set_rotation(rotation);
    if (looped) {
        m_spot.set_loop(true);
        // Infinity less any step is still infinity, so the countdown in update needs no case for
        // looping.
        m_life_left = std::numeric_limits<double>::infinity();
    }
    if (additive)
        m_spot.set_additive(true);
    m_spot.reset();
    if (m_image)
        m_half_size = {static_cast<float>(m_image->get_cel_width()) * 0.5f,
                       static_cast<float>(m_image->get_cel_height()) * 0.5f};
    place_spot_();
}

SpotRenderer::~SpotRenderer() = default;

bool SpotRenderer::is_finished() {
    return m_life_left <= 0.0;
}

void SpotRenderer::draw(Lumo::Graphics& g) {
    if (is_drawable())
        m_spot.draw(g);
}

void SpotRenderer::draw_under(Lumo::Graphics&) {}

void SpotRenderer::update(float dt) {
    m_life_left -= dt;
    // The new velocity already moves this step: from rest, with acceleration 100 and dt 0.1, the
    // speed is 10 and the star moves 1 pixel at once.
    m_velocity = m_velocity + m_acceleration * dt;
    m_position = {m_position.x + m_velocity.x * dt, m_position.y + m_velocity.y * dt};
    place_spot_();
    m_spot.update(dt);
}

bool SpotRenderer::is_drawable() const {
    return m_always_drawn || is_3d_accelerated();
}

void SpotRenderer::move_by(const math::Vector2<float>& offset) {
    m_position = {m_position.x + offset.x, m_position.y + offset.y};
    place_spot_();
}

void SpotRenderer::set_scale(float scale) {
    m_spot.set_scale(scale);
}

void SpotRenderer::place_spot_() {
    // Only the spot's copy is cut, 12.7 to 12 and -0.7 to 0. The float centre keeps its fraction,
    // so slow movement still adds up.
    m_spot.set_position({static_cast<int>(std::trunc(m_position.x - m_half_size.x)),
                         static_cast<int>(std::trunc(m_position.y - m_half_size.y))});
}

} // namespace zorva::game::gui

/*
 * Emits and animates the water spots of one leaking joint. PipeLeak::update turns elapsed time
 * into new SpotRenderers, hands them to its TimedRenderers, and then advances that list, which
 * moves the started spots and drops the finished ones. Drawing goes down the same way, from the
 * leak through the list to the spots. The leak keeps a reference to its game and reads the rate,
 * speeds and picture from the game's settings on each update, so both must exist while it is
 * updated.
 */
#include "minigames/pipe_move/PipeLeak.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/images/Image.h"
#include "lib/images/ImagesCache.h"
#include "lib/random/random_float.h"
#include "minigames/pipe_move/PipeMove.h"
#include "minigames/pipe_move/PipeMoveSettings.h"

#include <algorithm>
#include <limits>

namespace zorva::pipe_move {

namespace {

constexpr float k_full_turn = 6.2831855f;

} // namespace

SpotRenderer::SpotRenderer(std::shared_ptr<Lumo::Image> image, const math::Point2<float>& at,
                           float rotation, const math::Point2<float>& speed,
                           const math::Point2<float>& accel, float start_time, float end_time,
                           float play_time, bool additive, bool looped, bool always)
    : position(at), velocity(speed), acceleration(accel), always_draw(always),
      m_image(std::move(image)) {
    // The spot is given a raw pointer. m_image is declared before m_spot and so is destroyed after
    // it; keep that order.
    m_spot.set_animation(m_image.get());
    m_spot.set_loop(false);
    m_spot.set_play_time(play_time);
    m_spot.set_time(start_time);
    m_spot.set_rotation(rotation);
    life = end_time - start_time;
    if (looped) {
        m_spot.set_loop(true);
        // Subtracting dt from infinity leaves infinity, so a looped spot does not finish by
        // itself.
        life = std::numeric_limits<float>::infinity();
    }
    if (additive)
        m_spot.set_additive(true);
    m_spot.reset();
    const math::Dimensions2<int> cel = m_spot.dimensions();
    half_size = {static_cast<float>(cel.width) * 0.5f, static_cast<float>(cel.height) * 0.5f};
    place_();
}

SpotRenderer::~SpotRenderer() = default;

void SpotRenderer::place_() {
    // The corner is the centre less half a cel: centre 100 and half width 16 give 84. Only the
    // drawn place is cut to whole pixels; position keeps its fraction, so slow movement still adds
    // up.
    m_spot.set_position(
        {static_cast<int>(position.x - half_size.x), static_cast<int>(position.y - half_size.y)});
}

void SpotRenderer::update(float dt) {
    life -= dt;
    // The velocity changes first, so the move below already uses the new speed.
    velocity.x += acceleration.x * dt;
    velocity.y += acceleration.y * dt;
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
    place_();
    m_spot.update(dt);
}

void SpotRenderer::draw(Lumo::Graphics& graphics) {
    // Without an application object the display counts as not accelerated.
    if (!always_draw && !(Lumo::g_app && Lumo::g_app->is_3d_accelerated()))
        return;
    m_spot.draw(graphics);
}

void TimedRenderers::add(float start_time, std::shared_ptr<SpotRenderer> renderer) {
    m_entries.push_back({start_time, std::move(renderer)});
}

void TimedRenderers::update(float dt) {
    // The clock moves first, so an entry whose start falls within this step is updated with the
    // whole dt, not just the remainder.
    m_clock += dt;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->start_time <= m_clock) {
            it->renderer->update(dt);
            if (it->renderer->is_finished()) {
                it = m_entries.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void TimedRenderers::draw(Lumo::Graphics& graphics) {
    for (const Entry& entry : m_entries)
        if (entry.start_time <= m_clock)
            entry.renderer->draw(graphics);
}

PipeLeak::PipeLeak(const LeakData& data, PipeMove& game) : m_game(game), m_data(data) {}

void PipeLeak::update(float dt) {
    const PipeMoveSettings& s = *m_game.settings();
    m_spawn_account += s.leak_spots_per_sec * dt;
    while (m_spawn_account >= 1) {
        // At 10 spots per second a dt of 0.25 adds 2.5: two spots leave now and 0.5 waits for the
        // next frame.
        m_spawn_account -= 1;
        std::shared_ptr<Lumo::Image> image = m_game.images_cache().load_image(s.leak_image_path);
        const float r = game::random_unit_float();
        // One random number serves both coordinates, which keeps the point on the joint: from
        // (100, 50) to (120, 50), 0.25 gives (105, 50).
        const math::Point2<float> at{static_cast<float>(m_data.first.x) +
                                         static_cast<float>(m_data.second.x - m_data.first.x) * r,
                                     static_cast<float>(m_data.first.y) +
                                         static_cast<float>(m_data.second.y - m_data.first.y) * r};
        const float rotation = game::random_float(0, k_full_turn);
        const float speed =
            game::random_float(s.leak_spot_speed_interval.x, s.leak_spot_speed_interval.y);
        const math::Point2<float> velocity{static_cast<float>(m_data.direction.x) * speed,
                                           static_cast<float>(m_data.direction.y) * speed};
        // The start is the clock before the update below, so a new spot already moves by dt in
        // this frame.
        m_spots.add(m_spots.clock(),
                    std::make_shared<SpotRenderer>(
                        std::move(image), at, rotation, velocity, math::Point2<float>(), 0.0f,
                        s.leak_spot_play_time, s.leak_spot_play_time, false, false, true));
    }
    m_spots.update(dt);
}

void PipeLeak::draw(Lumo::Graphics& graphics) {
    m_spots.draw(graphics);
}

} // namespace zorva::pipe_move

/*
 * Drives three curves from one clock. Setting keys stores them, takes their time range, fills the
 * curves and samples them at time 0; each update advances the clock and samples again while it is
 * within the range. The getters return the last sampled values, and a curve without keys leaves
 * its value as it was. Streams carry the keys, values, range and clock, and reading rebuilds the
 * curves from the keys.
 */
#include "logic/objdata/curves/InterpolatorsManager.h"

#include "logic/objdata/curves/CubicInterpolator.h"
#include "logic/objdata/presentations/AnimationKeys.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/profile/ProfileScope.h"

#include <cstdint>

namespace zorva::game::logic {

using Vector2F = math::Vector2<float>;

// Copied as a whole, which gives each manager its own curves and clock. The outer class declares
// copy operations and no moves, so moving from a manager copies it and its pointer stays valid.
struct InterpolatorsManager::Impl {
    // Zero end tangents make each curve leave its first key and reach its last one at rest.
    // Setting them once is enough, since clearing a curve drops its keys but keeps its given
    // tangents.
    Impl() {
        positions.set_start_tangent({});
        positions.set_end_tangent({});
        angles.set_start_tangent(0);
        angles.set_end_tangent(0);
        alphas.set_start_tangent(0);
        alphas.set_end_tangent(0);
    }

    void rebuild() {
        positions.clear();
        angles.clear();
        alphas.clear();
        for (const AnimationKeys::PositionKey& key : keys.positions)
            positions.add_key({key.value.x, key.value.y}, key.time);
        for (const AnimationKeys::ValueKey& key : keys.angles)
            angles.add_key(key.value, key.time);
        for (const AnimationKeys::ValueKey& key : keys.alphas)
            alphas.add_key(key.value, key.time);
    }

    void evaluate() {
        if (!positions.empty())
            position = positions.value_at(current_time);
        if (!angles.empty())
            angle = angles.value_at(current_time);
        if (!alphas.empty())
            alpha = alphas.value_at(current_time);
    }

    g::CubicInterpolator<Vector2F> positions;
    g::CubicInterpolator<float> angles;
    g::CubicInterpolator<float> alphas;
    AnimationKeys keys;
    Vector2F position;
    float angle = 0;
    float alpha = 0;
    // The end lies before the start, so a manager without keys counts as finished.
    float start = 1;
    float end = -1;
    float current_time = 0;
};

InterpolatorsManager::InterpolatorsManager() : m_impl(std::make_unique<Impl>()) {}

InterpolatorsManager::InterpolatorsManager(const InterpolatorsManager& other)
    : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

InterpolatorsManager& InterpolatorsManager::operator=(const InterpolatorsManager& other) {
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

InterpolatorsManager::~InterpolatorsManager() = default;

void InterpolatorsManager::set_keys(const AnimationKeys& keys) {
    m_impl->keys = keys;
    auto [start, end] = keys.time_range();
    m_impl->start = start;
    m_impl->end = end;
    m_impl->current_time = 0;
    m_impl->rebuild();
    m_impl->evaluate();
}

void InterpolatorsManager::update(float dt) {
    ProfileScope scope("InterpolatorsManager::update");
    // The clock runs on past the end, which is what makes the animation finished. With an end of
    // 1.0 and steps of 0.4, samples are taken at 0.4 and 0.8; at 1.2 the values of 0.8 stay.
    m_impl->current_time += dt;
    if (m_impl->current_time <= m_impl->end)
        m_impl->evaluate();
}

void InterpolatorsManager::restart() {
    m_impl->current_time = 0;
    m_impl->evaluate();
}

bool InterpolatorsManager::is_finished() const {
    // Strict, to agree with the inclusive test in update(): at exactly the end time the curves are
    // still sampled and not yet finished.
    return m_impl->end < m_impl->start || m_impl->end < m_impl->current_time;
}

const Vector2F& InterpolatorsManager::position() const {
    return m_impl->position;
}

float InterpolatorsManager::angle() const {
    return m_impl->angle;
}

float InterpolatorsManager::alpha() const {
    return m_impl->alpha;
}

bool InterpolatorsManager::positions_empty() const {
    return m_impl->positions.empty();
}

bool InterpolatorsManager::angles_empty() const {
    return m_impl->angles.empty();
}

bool InterpolatorsManager::alphas_empty() const {
    return m_impl->alphas.empty();
}

float InterpolatorsManager::current_time() const {
    return m_impl->current_time;
}

const AnimationKeys& InterpolatorsManager::keys() const {
    return m_impl->keys;
}

void InterpolatorsManager::write(io::OStream& stream) const {
    const Impl& d = *m_impl;
    stream << std::uint8_t(0);
    d.keys.write(stream);
    // The zero byte between alpha and start is the range's own version, which read() takes in at
    // the same place.
    stream << d.position.x << d.position.y << d.angle << d.alpha << std::uint8_t(0) << d.start
           << d.end << d.current_time;
}

void InterpolatorsManager::read(io::IStream& stream) {
    Impl& d = *m_impl;
    std::uint8_t version = 0;
    stream >> version;
    d.keys.read(stream);
    std::uint8_t range_version = 0;
    stream >> d.position.x >> d.position.y >> d.angle >> d.alpha >> range_version >> d.start >>
        d.end >> d.current_time;
    d.rebuild();
}

} // namespace zorva::game::logic

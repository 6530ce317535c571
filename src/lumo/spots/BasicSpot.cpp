/*
 * Holds a rectangle and a visible flag, and routes the public calls to hooks that derived spots
 * override. draw and update lead to on_draw and on_update, and the setters store the new box
 * before telling the change hooks, so a hook that asks for the position or size gets the new one.
 * The default hooks do nothing, and the default on_update reports no change.
 */
#include "lumo/spots/BasicSpot.h"

namespace zorva::lumo {

struct BasicSpot::Impl_ {
    math::Box2<int> rect;
    bool visible = true; // draw does nothing while false
};

BasicSpot::BasicSpot() : m_impl(std::make_unique<Impl_>()) {}

BasicSpot::~BasicSpot() = default;

void BasicSpot::draw(Lumo::Graphics& g) {
    if (m_impl->visible)
        on_draw(g);
}

bool BasicSpot::update(float dt) {
    return on_update(dt);
}

void BasicSpot::set_visible(bool visible) {
    m_impl->visible = visible;
}

bool BasicSpot::visible() const {
    return m_impl->visible;
}

void BasicSpot::set_position(const math::Point2<int>& position) {
    math::Box2<int>& r = m_impl->rect;
    if (position != r.position())
        r = math::Box2<int>(position, r.dimensions());
    // Outside the test on purpose: AnimationSpot clears its fraction in this hook, and that must
    // happen even when the whole position is unchanged.
    on_position_changed();
}

math::Point2<int> BasicSpot::position() const {
    return m_impl->rect.position();
}

void BasicSpot::set_dimensions(const math::Dimensions2<int>& size) {
    math::Box2<int>& r = m_impl->rect;
    if (size == r.dimensions())
        return;
    r = math::Box2<int>(r.position(), size);
    on_dimensions_changed();
}

math::Dimensions2<int> BasicSpot::dimensions() const {
    return m_impl->rect.dimensions();
}

void BasicSpot::set_rect(const math::Box2<int>& rect) {
    math::Box2<int>& r = m_impl->rect;
    if (rect == r)
        return;
    // Both comparisons need the old box, so they come before the assignment. A pure resize does
    // not call on_position_changed.
    const bool moved = rect.position() != r.position();
    const bool resized = rect.dimensions() != r.dimensions();
    r = rect;
    if (moved)
        on_position_changed();
    if (resized)
        on_dimensions_changed();
}

const math::Box2<int>& BasicSpot::rect() const {
    return m_impl->rect;
}

void BasicSpot::on_draw(Lumo::Graphics&) {}

bool BasicSpot::on_update(float) {
    return false;
}

void BasicSpot::on_position_changed() {}

void BasicSpot::on_dimensions_changed() {}

} // namespace zorva::lumo

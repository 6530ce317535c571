/*
 * Gives the board's items and marks their picture and place, both held by an animation drawer from
 * which position and progress are read back. RestorePlaces updates and draws them through the base
 * class. Animations come through the owning game, using the folder in its settings, so the game
 * stores its settings before making an item or a mark.
 */
#include "minigames/restore_places/RestorePlacesObj.h"

#include "lumo/a3d/Animation.h"
#include "minigames/restore_places/RestorePlaces.h"
#include "minigames/restore_places/RestorePlacesSettings.h"
#include "zorva/log/LogChannel.h"

#include <string>

namespace zorva::restore_places {

namespace {

// The animation of the name in the game's folder, from the game's cache; reported when missing.
void load_drawer_(RestorePlaces& game, lumo::a3d::AnimationRender& drawer, const char* name) {
    // Without settings the folder is empty and the path is only a slash and the name.
    const RestorePlacesSettings* settings = game.settings();
    drawer.set_animation(
        game.load_a3d((settings ? settings->m_graphics_dir : std::string()) + "/" + name));
    ZORVA_EXPECT_MSG(drawer.animation(), "m_drawer.animation()");
}

} // namespace

// Keeps a plain pointer, so the game must outlive its objects, including those a caller still
// holds from items() or user_marks().
RestorePlacesObj::RestorePlacesObj(RestorePlaces& owner) : m_owner(&owner) {}

RestorePlacesObj::~RestorePlacesObj() = default;

void RestorePlacesObj::update(float) {}

void RestorePlacesObj::draw(Lumo::Graphics&) {}

RestorePlacesItem::RestorePlacesItem(RestorePlaces& game) : RestorePlacesObj(game) {
    load_drawer_(game, m_drawer, "item.a3d");
}

void RestorePlacesItem::update(float dt) {
    RestorePlacesObj::update(dt);
    m_drawer.update(dt);
}

void RestorePlacesItem::draw(Lumo::Graphics& g) {
    RestorePlacesObj::draw(g);
    m_drawer.draw(g);
}

void RestorePlacesItem::set_position(const math::Point2<float>& position) {
    m_drawer.set_position_point(position);
}

math::Point2<float> RestorePlacesItem::position() const {
    return m_drawer.position();
}

// The game accepts clicks only once this is true for every living item.
bool RestorePlacesItem::is_shown() const {
    ZORVA_EXPECT_MSG(m_drawer.animation() && !m_drawer.animation()->is_animated(),
                     "m_drawer.animation() && !m_drawer.animation()->is_looped()");
    return m_drawer.finished();
}

RestorePlacesUserMark::RestorePlacesUserMark(RestorePlaces& game) : RestorePlacesObj(game) {
    load_drawer_(game, m_drawer, "user_mark.a3d");
}

void RestorePlacesUserMark::update(float dt) {
    RestorePlacesObj::update(dt);
    m_drawer.update(dt);
}

void RestorePlacesUserMark::draw(Lumo::Graphics& g) {
    RestorePlacesObj::draw(g);
    m_drawer.draw(g);
}

void RestorePlacesUserMark::set_position(const math::Point2<float>& position) {
    m_drawer.set_position_point(position);
}

math::Point2<float> RestorePlacesUserMark::position() const {
    return m_drawer.position();
}

void RestorePlacesUserMark::set_result(bool success) {
    // Length and time are read before load_drawer_ swaps the animation, and the time is put back
    // after it, so a mark judged 0.4 s into its play goes on from 0.4 s. This relies on the result
    // animations being as long as user_mark.a3d.
    const float play_time_prev = m_drawer.length();
    const float time = m_drawer.time();
    load_drawer_(*m_owner, m_drawer, success ? "user_mark_success.a3d" : "user_mark_fail.a3d");
    ZORVA_EXPECT_MSG(m_drawer.length() == play_time_prev, "m_drawer.play_time() == play_time_prev");
    m_drawer.set_time(time);
}

} // namespace zorva::restore_places

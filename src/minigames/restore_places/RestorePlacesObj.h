// What the restore-places game draws on its board besides the background and the final
// animations: the base every board object shares, the item an iteration shows at a place (its
// "item.a3d" plays once and is gone) and the player's mark, which turns into its success or
// failure animation at the moment it is judged. The game holds them by shared pointer and updates
// and draws them in its list's order. Main thread only.
#pragma once

#include "lumo/a3d/render/AnimationRender.h"
#include "zorva/math/Point2.h"

#include <cstdint>

namespace Lumo {
class Graphics;
}

namespace zorva::restore_places {

class RestorePlaces;

class RestorePlacesObj {
public:
    explicit RestorePlacesObj(RestorePlaces& owner);
    virtual ~RestorePlacesObj();
    RestorePlacesObj(const RestorePlacesObj&) = delete;
    RestorePlacesObj& operator=(const RestorePlacesObj&) = delete;

    // Nothing in the base.
    virtual void update(float dt);
    virtual void draw(Lumo::Graphics& g);

protected:
    RestorePlaces* m_owner; // the game that made it and outlives it
};

class RestorePlacesItem : public RestorePlacesObj {
public:
    // Takes "item.a3d" of the game's folder from the game's cache; a missing one is reported and
    // the item then draws nothing and counts as shown.
    explicit RestorePlacesItem(RestorePlaces& game);

    void update(float dt) override;
    void draw(Lumo::Graphics& g) override;

    // The drawer's place, in the screen control's coordinates.
    void set_position(const math::Point2<float>& position);
    math::Point2<float> position() const;
    // Whether the item has played its animation to the end; an animation that loops (or none)
    // is reported, since it would never end or was never there.
    bool is_shown() const;

    std::int32_t point_index() const { return m_point_index; }
    void set_point_index(std::int32_t index) { m_point_index = index; }
    const lumo::a3d::AnimationRender& drawer() const { return m_drawer; }

private:
    lumo::a3d::AnimationRender m_drawer;
    std::int32_t m_point_index = -1; // the candidate place it shows; -1 for a random place
};

class RestorePlacesUserMark : public RestorePlacesObj {
public:
    // Takes "user_mark.a3d" of the game's folder, reported when missing.
    explicit RestorePlacesUserMark(RestorePlaces& game);

    void update(float dt) override;
    void draw(Lumo::Graphics& g) override;

    void set_position(const math::Point2<float>& position);
    math::Point2<float> position() const;
    // Swaps in "user_mark_success.a3d" or "user_mark_fail.a3d" and goes on from the time the
    // mark had reached, its sounds of that time started; the three are made one length, and
    // another length is reported (the mark still goes on).
    void set_result(bool success);

    const lumo::a3d::AnimationRender& drawer() const { return m_drawer; }

private:
    lumo::a3d::AnimationRender m_drawer;
};

} // namespace zorva::restore_places

// One drum of the combination lock: its picture turning through its frames while it rolls, the
// shadow and the additive reflex over it, and the symbols of its text wrapped around it. A press
// rolls it forward by exactly one symbol, cyclically. Main thread only.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/Box2.h"

#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::combination_lock {

class CombinationLock;

class CombinationLockRoller {
public:
    // Drum n of the lock's settings, with its spots and its symbols rendered in white.
    CombinationLockRoller(CombinationLock& lock, unsigned n);
    ~CombinationLockRoller();
    CombinationLockRoller(const CombinationLockRoller&) = delete;
    CombinationLockRoller& operator=(const CombinationLockRoller&) = delete;

    // The drum picture's place with the size of one of its frames.
    math::Box2<int> roller_rect() const;
    // Where the shown symbol's strip starts so that it is centred on the drum's front.
    float initial_angle() const;
    // The arc between two neighbouring symbols.
    float symbol_step_angle() const;
    bool contains(const math::Point2<int>& point) const;

    // Unless it rolls already: restarts the spots, rolls and plays the rolling sound. Always
    // tells the listeners of game action 20.
    void start_rolling();
    void update(float dt);
    void draw(Lumo::Graphics& g);

    bool rolling() const { return m_rolling; }
    // -1 for a drum without symbols.
    int symbol_index() const { return m_symbol_index; }
    float angle() const { return m_angle; }
    std::size_t symbol_count() const { return m_symbols.size(); }
    const std::shared_ptr<Lumo::Image>& symbol(std::size_t index) const;
    void set_color(const Lumo::Color& color) { m_color = color; }
    const Lumo::Color& color() const { return m_color; }
    const lumo::AnimationSpot& roller_drawer() const { return m_roller_drawer; }

private:
    void set_up_spot_(lumo::AnimationSpot& spot, const std::shared_ptr<Lumo::Image>& image,
                      unsigned n);
    float initial_angle_of_(int index) const;
    void draw_symbol_(Lumo::Graphics& g, int index, float angle);

    CombinationLock& m_lock;
    bool m_rolling = false;
    std::vector<std::shared_ptr<Lumo::Image>> m_symbols; // one per character of the text
    lumo::AnimationSpot m_roller_drawer;
    lumo::AnimationSpot m_shadow_spot;
    lumo::AnimationSpot m_reflex_spot;
    // The spots' pictures, held while the spots show them.
    std::shared_ptr<Lumo::Image> m_roller_image, m_shadow_image, m_reflex_image;
    Lumo::Color m_color = Lumo::Color(255, 255, 255, 255);
    int m_symbol_index = -1;
    float m_angle = 0; // radians from the drum's top to where the shown symbol starts
    float m_roller_radius = 0;
};

} // namespace zorva::combination_lock

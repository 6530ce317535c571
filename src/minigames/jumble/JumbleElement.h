// One coloured piece of the match-three board, of one kind, standing on a board cell or in a
// line. It idles in its first animation and now and then plays its second, lights up while it
// would join a run of the dragged line, shows the hint over (or in place of) its idle picture,
// and plays its disappear animation once consumed, a state it never leaves. An element of the
// dragged line is also drawn on the board's other side where the line sticks out of it.
#pragma once

#include "lib/drawing/UniversalDrawer.h"
#include "minigames/jumble/JumbleSettings.h"
#include "zorva/math/Point2.h"

#include <array>

namespace Lumo {
class Graphics;
}

namespace zorva::jumble {

class Jumble;
class JumbleLine;

class JumbleElement {
public:
    enum State { normal0 = 0, normal1 = 1, active = 2, disappear = 3, hint = 4 };
    enum Place { on_board = 0, in_line = 1 };

    // Both in state normal0, neither active nor hinted, the pause before normal1 drawn at
    // random, with the kind's pictures loaded through the game's images cache (a picture that
    // does not load is reported, and its state shows nothing).
    JumbleElement(Jumble& owner, const math::Point2<int>& cell, int kind);
    JumbleElement(Jumble& owner, JumbleLine& line, int line_index, int kind);
    JumbleElement(const JumbleElement&) = delete;
    JumbleElement& operator=(const JumbleElement&) = delete;

    void place_static(const math::Point2<int>& cell);
    void place_in_line(JumbleLine& line, int line_index);

    // Starts the state's animation from its beginning; normal1 and active play their sounds.
    void set_state(int state);
    // Consumed, and its disappear animation over (or there is none to play).
    bool disappeared() const;

    void update(float dt);
    void draw(Lumo::Graphics& graphics);

    int kind() const { return m_kind; }
    int place() const { return m_place; }
    const math::Point2<int>& cell() const { return m_cell; }
    JumbleLine* line() const { return m_line; }
    int line_index() const { return m_line_index; }
    int state() const { return m_state; }
    float normal1_timer() const { return m_normal1_timer; }
    bool is_active() const { return m_active; }
    void set_active(bool on) { m_active = on; }
    bool is_hinted() const { return m_hint; }
    void set_hint(bool on) { m_hint = on; }
    const game::lib::UniversalDrawer& drawer(int state) const;

private:
    void load_drawers_();
    void draw_normal1_timer_();
    const JumbleElementSettings& kind_settings_() const;
    // The state's drawer at every place the element shows; additive draws it as an overlay.
    void draw_state_(Lumo::Graphics& graphics, int state, bool additive);

    Jumble& m_owner;
    int m_kind;                   // into the settings' element kinds
    int m_place = on_board;       // on_board or in_line
    math::Point2<int> m_cell;     // the board cell while on the board
    JumbleLine* m_line = nullptr; // the line while in one; not owned
    int m_line_index = 0;         // the position in that line
    int m_state = normal0;
    std::array<game::lib::UniversalDrawer, k_element_states> m_drawers; // one per state
    float m_normal1_timer = 0; // seconds before normal1 may play
    bool m_active = false;     // would join a run of the dragged line
    bool m_hint = false;       // belongs to the shown hint
};

} // namespace zorva::jumble

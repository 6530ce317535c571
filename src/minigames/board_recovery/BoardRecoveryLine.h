// One traceable line of the board recovery: its two end markers, its indicator and the brush that
// reveals its picture along the mouse's path. A press on either end starts a trace there; going
// off the drawn line or letting go resets it, reaching the other end completes it for good. A
// line whose picture is missing or empty is complete from the start, so that the board can
// still be won. Main thread only, owned by its game.
#pragma once

#include "minigames/board_recovery/LineBrush.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector3.h"

#include <array>
#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}

namespace zorva::board_recovery {

class BoardRecovery;

class BoardRecoveryLine {
public:
    enum State { state_idle = 0, state_tracing = 1, state_complete = 2 };

    // One end marker; its box is the place of the "-normal" end picture.
    class End {
    public:
        End(BoardRecoveryLine& line, int index);
        const math::Point2<int>& position() const;
        // The mouse in the box: the min corner in, the max corner out.
        bool is_hovered() const;
        const math::Box2<int>& box() const;
        // The end picture of the state at the end's position.
        void draw(Lumo::Graphics& graphics) const;
        // The end picture's path for the suffix ("-normal" and the like).
        std::string picture(const std::string& suffix) const;

    private:
        BoardRecoveryLine& m_line;
        int m_index;           // 0 or 1
        math::Box2<int> m_box; // empty when the "-normal" picture is missing
    };

    // Loads the line's picture into its brush and makes its ends.
    BoardRecoveryLine(BoardRecovery& game, int index);
    ~BoardRecoveryLine();
    BoardRecoveryLine(const BoardRecoveryLine&) = delete;
    BoardRecoveryLine& operator=(const BoardRecoveryLine&) = delete;

    // Starts a trace at the hovered end, end 0 first. A trace under way (a release that never
    // came) is released first; a complete line ignores the press.
    void on_lbutton_press();
    void on_lbutton_release();
    // While tracing: reveals up to the mouse, broadcasts a move, resets when the trace left the
    // line and completes when the other end is hovered (also right after such a reset).
    void update(float dt);
    // The revealed picture while tracing or complete, the ends, the indicator.
    void draw(Lumo::Graphics& graphics) const;

    State state() const;
    int index() const;
    int active_end() const;
    const End& end(int n) const;
    const LineBrush& brush() const;

private:
    BoardRecovery& m_game;
    int m_index; // the line's number in the settings
    State m_state = state_idle;
    std::array<std::unique_ptr<End>, 2> m_ends;
    int m_active_end = 0;                 // where the current trace began
    LineBrush m_brush_effect;             // reveals the line's picture
    math::Vector3<float> m_brush_profile; // (brush size, 255, 0)
};

} // namespace zorva::board_recovery

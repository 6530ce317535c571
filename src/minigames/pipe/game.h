// The pipe connection (mini-game type 3): a board of pipe elements, the turnable ones started at
// random turns, each turned a quarter at a time by a press (select clockwise, context
// counter-clockwise) with a raise, a quarter-turn animation per step and a lowering. The game is
// won when water can flow from an end of each pair's first cell through the channels of
// neighbouring elements into an end of its second cell; elements that carry water from a start
// show their activation picture. Main thread only, driven by the mini-game screen.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "minigames/pipe/settings.h"
#include "zorva/math/Point2.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
}
namespace zorva::lumo {
class AnimationSpot;
}

namespace zorva::pipe {

using Cell = math::Point2<int>;

// The neighbour of a cell in that direction is the cell plus this.
Cell side_offset(int side);
int opposite_side(int side);

class PipeConnection;

class PipeElement {
public:
    enum State { idle = 0, raising = 1, rotating = 2, lowering = 3 };

    // Loads the element's pictures through the owner and, for a turnable one, sets up its four
    // rotation spots and the raised spot.
    PipeElement(PipeConnection& owner, const Cell& cell, const PipeElementSettings& settings,
                int situation, bool rotatable);
    ~PipeElement();
    PipeElement(const PipeElement&) = delete;
    PipeElement& operator=(const PipeElement&) = delete;

    // Direction 0 clockwise, 1 counter-clockwise; whether the press was taken.
    bool rotate(int direction);
    void update(float dt);
    void draw(Lumo::Graphics& graphics);

    // By board side, the situation applied.
    bool has_end(int side) const;
    bool has_opening(int side) const;
    std::vector<int> exits(int entry) const;
    bool is_connect_target() const;

    bool is_moving() const { return m_state != idle; }
    math::Point2<float> center() const;
    // The scale at which the raised picture covers the resting one's area.
    float down_scale() const;

    const Cell& cell() const { return m_cell; }
    const PipeElementSettings& settings() const { return m_settings; }
    bool rotatable() const { return m_rotatable; }
    int situation() const { return m_situation; }
    int state() const { return m_state; }
    float scale() const { return m_scale; }
    int pending() const { return m_pending; }
    int direction() const { return m_direction; }
    float activation() const { return m_activation; }
    const lumo::AnimationSpot& rotation_spot(int situation) const;
    const lumo::AnimationSpot& up_spot() const { return *m_up_spot; }

private:
    friend class PipeConnection; // reshuffles the turns of a solved start

    // Raising and lowering run only where they can end: 3-D display, a raised picture larger
    // than the resting one.
    bool animates_raise_() const;
    void start_rotation_spot_();
    void draw_turned_(Lumo::Graphics& graphics, Lumo::Image* image) const;

    PipeConnection* m_owner;
    Cell m_cell;
    PipeElementSettings m_settings;
    bool m_rotatable;
    std::array<std::shared_ptr<Lumo::Image>, 4> m_rotation_images;
    std::shared_ptr<Lumo::Image> m_image_down;
    std::shared_ptr<Lumo::Image> m_image_up;
    std::shared_ptr<Lumo::Image> m_image_activation;
    std::array<std::unique_ptr<lumo::AnimationSpot>, 4> m_rotation_spots;
    std::unique_ptr<lumo::AnimationSpot> m_up_spot;
    int m_situation;
    int m_state = idle;
    float m_scale = 0;
    int m_pending = 0;
    int m_direction = 0;
    float m_activation = 0;
};

class PipeConnection : public game::lib::MiniGameBase {
public:
    PipeConnection();
    ~PipeConnection() override;

    // Builds the board from the settings, the turnable elements at random turns, reshuffled up
    // to ten times while the board is already solved. Settings that cannot be played (no element
    // kind at all, a pair outside the board, a cell naming a kind that does not exist) are
    // logged with the mini-game's name and give no board, which never completes.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    // Idle elements first, so that raised ones lie over their neighbours.
    void draw(Lumo::Graphics& graphics) override;
    // Every pair joined end to end (a board without pairs at once); false without a board.
    bool complete() override;
    virtual void release();

    PipeElement* element_under_cursor() const;
    // Loaded once through the language skin and kept, also when missing.
    std::shared_ptr<Lumo::Image> image(const std::string& path);
    bool is_inside(const Cell& cell) const;
    // Some pair's start reaches the cell through any opening of its element.
    bool is_cell_connected(const Cell& cell) const;
    // Water from an end of the start reaches the target through a side the test accepts:
    // an end (completion) or any opening (activation).
    bool is_connected(const Cell& target, const Cell& start, bool end_only) const;

    // Null before create, after release and for settings that cannot be played.
    const PipeSettings* settings() const;
    const std::vector<std::shared_ptr<PipeElement>>& elements() const;
    PipeElement* element_at(const Cell& cell) const;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override;
    void on_context_release() override;
    bool playable_(const PipeSettings& settings) const;

    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace zorva::pipe

// The pipe assembly (mini-game type 8): the pieces of a finished pipe's picture lie loose in
// their creation zones around the two fixed pieces, begin (red in the cutting mask) and end
// (black). The player drags pieces with the select button; one that comes near a place where its
// joint meets a matching joint of the assembly slides there, and released there it welds; pulled
// far enough it comes off, and whatever is then cut off from both fixed pieces falls off too. The
// host's test check button turns the water on: with no open joint in the begin piece's assembly
// the game is complete, else every open joint leaks until the button is turned off. Main thread
// only, driven by the mini-game screen.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "minigames/pipe_move/PipeMoveElement.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace zorva::pipe_move {

class PipeLeak;
class PipeMoveSettings;

class PipeMove : public game::lib::MiniGameBase {
public:
    PipeMove();
    ~PipeMove() override;

    // Takes the precompute data's cache, releases, then lays out the pieces of the precompute
    // data, or of data it computes now when none was given. Without the pipe picture or one of
    // its masks there is nothing to assemble and the game is complete at once; without a begin
    // piece the test can never succeed, which is reported once.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    // The background, the shadows, the pieces by sort key with the welding sparks after the last
    // placed one, then the leaks.
    void draw(Lumo::Graphics& graphics) override;
    bool complete() override;
    // "menu/tutor/TutorLesson_PipeTest" once the test would succeed or every piece is welded.
    std::string tutor_text_path(const std::string& type_name) const override;
    // Drops the settings and the pieces.
    void release();
    // The host's test check button: on lists the begin piece's open joints (none completes the
    // game, else each leaks); off stops the water.
    void set_flow(bool on);

    // Services of the pieces and the leaks.
    math::Point2<int> mouse_position() const;
    const PipeMoveSettings* settings() const;
    int max_sort_key() const;
    bool any_element_busy() const;
    PipeMoveElement* element_under_cursor() const;
    AttachResults attach_results_for(const PipeMoveElement& element, int radius) const;
    AttachResults find_attach_results(const PipeMoveElement& element, int radius) const;
    void weld_fitting_piece();
    void connect(PipeMoveElement& element, const std::vector<Connection>& connections);
    void disconnect(PipeMoveElement& element);
    bool are_connected(const PipeMoveElement* a, const PipeMoveElement* b) const;
    bool is_anchored(const PipeMoveElement& element) const;
    std::vector<ConnectionId> free_connections() const;
    void check_draw_order() const;
    bool flow_on() const;
    void count_welding_effect_drawn();
    int welding_effects_drawn() const;

    const std::vector<std::shared_ptr<PipeMoveElement>>& elements() const;
    const std::weak_ptr<PipeMoveElement>& element_begin() const;
    const std::weak_ptr<PipeMoveElement>& element_end() const;
    const std::vector<std::shared_ptr<PipeLeak>>& leaks() const;

    struct Impl;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override {}
    void on_context_release() override {}

    std::unique_ptr<Impl> m;
};

} // namespace zorva::pipe_move

// The board recovery (mini-game type 5): a board picture carries lines not shown yet, each with
// two end markers and an indicator. The player presses on one end of a line and traces it to the
// other; the line's picture is revealed along the way. Straying off the line or letting go resets
// it, reaching the far end completes it and lights its indicator. Won one second after the last
// line was completed. No precompute data, no hint. Main thread only, driven by the mini-game
// screen.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
}

namespace zorva::board_recovery {

class BoardRecoveryLine;
class BoardRecoverySettings;

class BoardRecovery : public game::lib::MiniGameBase {
public:
    BoardRecovery();
    ~BoardRecovery() override;

    // Takes the precompute data's cache, releases, then makes one line per description. Settings
    // of another class leave the game without lines ("settings" reported).
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    // The background, then every line.
    void draw(Lumo::Graphics& graphics) override;
    // Every line complete for more than a second of updates; so one second after the start
    // without lines.
    bool complete() override;
    // Drops the settings, the pictures and the lines; the completion time starts again.
    void release();

    // For the lines: the settings' mouse ((0, 0) without settings), the settings (null before
    // create and after release) and the pictures through the game's cache.
    math::Point2<int> mouse_position() const;
    const BoardRecoverySettings* settings() const;
    std::shared_ptr<Lumo::Image> load_image(const std::string& path);

    // In the settings' order.
    const std::vector<std::shared_ptr<BoardRecoveryLine>>& lines() const;
    // The seconds of updates while every line was complete.
    float time_complete() const;

    struct Impl;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override {}
    void on_context_release() override {}

    std::unique_ptr<Impl> m;
};

} // namespace zorva::board_recovery

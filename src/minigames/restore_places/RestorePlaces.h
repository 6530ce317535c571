// The memorise-and-restore-places mini-game (type 14): in each iteration items appear at places
// on a background and vanish; the player then clicks as many marks as there were items, and the
// marks are paired with the items by a maximum bipartite matching within the permissible error.
// Each mark shows its judgement for a while, then the next iteration starts, until the game is
// won and its final animations play. The places are random (within the positions mask or the
// items box) or the points "point_0", "point_1", … of "complete.a3d", each restored once. The
// host screen drives it on the main thread.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorva::game::lib {
class MaskImage;
}
namespace zorva::lumo {
class TextSpot;
namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d
} // namespace zorva::lumo

namespace zorva::restore_places {

class RestorePlacesItem;
class RestorePlacesObj;
class RestorePlacesSettings;
class RestorePlacesUserMark;

// a + rand() / 32767 × (b − a), on the C library's generator.
float random_in_range(float a, float b);

class RestorePlaces : public game::lib::MiniGameBase {
public:
    // The stages of play.
    enum State : std::int32_t {
        show_items = 0,
        user_input = 1,
        iteration_complete = 2,
        game_complete = 3,
    };

    RestorePlaces();
    ~RestorePlaces() override;

    // Settings of another class are reported and leave the game empty. Without places to show
    // (no candidate points, or no items asked for) the game says so once on the error channel
    // and waits for ever in show_items: only the host's close and skip buttons lead out.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    void draw(Lumo::Graphics& g) override;
    // Won, the judged marks' time over, and "complete.a3d" played to its end.
    bool complete() override;
    // Forgets the settings, the candidates, the board and the last iteration's end.
    virtual void release();

    // The game's own cache's animation for the path, loaded on first use without a report.
    std::shared_ptr<lumo::a3d::Animation> load_a3d(const std::string& path);
    // Null before create.
    const RestorePlacesSettings* settings() const;

    // --- What is on the board, for the screen's developers, the tests and the players.
    State state() const;
    // This iteration's living items and marks, in their lists' order (marks in clicking order).
    std::vector<std::shared_ptr<RestorePlacesItem>> items() const;
    std::vector<std::shared_ptr<RestorePlacesUserMark>> user_marks() const;
    // The marks of successful iterations that stay on the board (points_from_a3d mode).
    const std::vector<std::shared_ptr<RestorePlacesObj>>& kept_objects() const;
    // Everything updated and drawn this step, in drawing order.
    const std::vector<std::shared_ptr<RestorePlacesObj>>& objects() const;
    // The candidate places not restored yet (points_from_a3d mode).
    const std::vector<math::Point2<float>>& points_from_a3d() const;
    std::int32_t iterations_num() const;
    std::int32_t iterations_success_num() const;
    const lumo::TextSpot& tries_text() const;
    const lumo::a3d::AnimationRender& complete_a3d() const;
    const lumo::a3d::AnimationRender& complete_1_a3d() const;
    const std::shared_ptr<game::lib::MaskImage>& mask() const;

    struct Impl;

private:
    void on_update(float dt) override;
    // Sets a mark at the mouse while the player places marks.
    void on_select_press() override;
    void on_select_release() override {}
    void on_context_press() override {}
    void on_context_release() override {}

    std::unique_ptr<Impl> m;
};

} // namespace zorva::restore_places

// The rotating tiles (mini-game type 13): a board of tiles, each with pictures of its own and
// shown turned by a random number of quarter turns. A left click turns a tile a quarter one way,
// a right click the other; solved when every tile rests at its own orientation. The board never
// starts solved while it has a tile to turn. No precompute data. Main thread only, driven by the
// mini-game screen.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
}

namespace zorva::puzzle_rotation {

class PuzzleRotationElement;
class PuzzleRotationSettings;

class PuzzleRotation : public game::lib::MiniGameBase {
public:
    PuzzleRotation();
    ~PuzzleRotation() override;

    // Takes the precompute data's cache, releases, then makes the tiles. Settings of another
    // class are reported and make no board: the game is complete at once.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    // The background, the idle tiles, then the moving ones over them.
    void draw(Lumo::Graphics& graphics) override;
    // Every tile idle at orientation 0.
    bool complete() override;
    // Drops the settings; the tiles stay until the game goes.
    void release();

    // For the tiles: valid while they exist.
    const PuzzleRotationSettings& settings() const;
    math::Point2<int> mouse_position() const;
    std::shared_ptr<Lumo::Image> load_image(const std::string& path);
    // Null off the board.
    PuzzleRotationElement* tile_under(const math::Point2<int>& point) const;

    // Row by row.
    const std::vector<std::shared_ptr<PuzzleRotationElement>>& tiles() const;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override {}
    void on_context_press() override;
    void on_context_release() override {}
    // Random orientations, reshuffled while the board is solved; after the tenth reshuffle the
    // first tile that turns is turned a quarter.
    void create_tiles();

    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace zorva::puzzle_rotation

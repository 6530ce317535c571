// The jigsaw (mini-game type 2): a picture cut into pieces by a colour mask lies in its frame
// over the background; every loose piece starts at a random place of the free strips around
// the frame. The player drags pieces with the select button and drops them near their places,
// where they snap in with a short accelerating glide; pieces of opaque black mask regions are in
// place from the start. Won when every piece has settled. Main thread only, driven by the
// mini-game screen.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <vector>

namespace Lumo {
class MemoryImage;
}

namespace zorva::puzzle {

class Piece;
class PuzzleSettings;

class Puzzle : public game::lib::MiniGameBase {
public:
    Puzzle();
    ~Puzzle() override;

    // Takes the precompute data's cache, releases, then lays out the pieces of the precompute
    // data, or of data it computes now when none of the jigsaw's was given. Settings of another
    // class leave the game empty ("settings" reported). A glide that could never end (neither
    // the attach speed nor the acceleration above 0) is reported, and a snapped piece then
    // settles at once.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    // The background at the picture's position, the attached pieces, then the loose ones over
    // them, in the pieces' order; with debug/@cheating the count of pieces.
    void draw(Lumo::Graphics& graphics) override;
    // Every piece settled; an empty game is complete.
    bool complete() override;
    // Drops the settings, the background and the pieces.
    void release();

    // For the pieces: the settings' mouse, in screen coordinates ((0, 0) before create).
    math::Point2<int> mouse_position() const;
    // The loose piece drawn topmost that holds the mouse; null when none.
    Piece* piece_under_cursor() const;
    // The settings' picture position; (0, 0) before create.
    math::Point2<int> image_pos() const;
    // Null before create and after release.
    const PuzzleSettings* settings() const;

    // In the drawing order, the cutter's.
    const std::vector<std::shared_ptr<Piece>>& pieces() const;
    const std::shared_ptr<Lumo::MemoryImage>& background() const;

    struct Impl;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override {}
    void on_context_release() override {}

    std::unique_ptr<Impl> m;
};

} // namespace zorva::puzzle

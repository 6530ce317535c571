// One piece of the jigsaw, cut out of the picture: loose where the player leaves it, dragged
// under the mouse while held, and once dropped near its place attached, gliding in with a
// growing speed until it has settled there. Attached pieces take no input. Owned by its game.
#pragma once

#include "lib/images/ImageCutterByMask.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class Graphics;
class MemoryImage;
} // namespace Lumo

namespace zorva::puzzle {

class Puzzle;

class Piece {
public:
    // Loose at its place in the picture, until its position is set.
    Piece(Puzzle& game, const game::lib::ImageCutterByMask::Part& part);

    // Follows the mouse while dragged, glides while attached, and asks for the cursor that
    // shows what a press or a release would do.
    void update(float dt);
    // A loose piece at its position, over its shadow; an attached one on its way from there to
    // its place, its shadow sinking under it.
    void draw(Lumo::Graphics& graphics) const;

    // Picked up under the mouse, unless attached; the catch sound.
    void on_catch();
    // Dropped where it is, or attached when near its place (told through the settings' success
    // notifier); the release sound of either. Nothing unless dragged.
    void on_release();

    // A pixel of the piece's image of alpha 10 or more lies at the screen point.
    bool contains(const math::Point2<int>& point) const;
    // Within the attach distance of its place: (Δx² + Δy²) ≤ distance².
    bool is_near_target() const;
    void set_position(const math::Point2<int>& point);
    // Attached and settled at once: drawn at its place from now on.
    void attach_now();

    bool is_attached() const { return m_attached; }
    bool is_settled() const { return m_settled; }
    bool is_dragging() const { return m_dragging; }
    const math::Point2<int>& position() const { return m_pos; }
    // The top-left corner in the picture.
    const math::Point2<int>& orig_pos() const { return m_orig_pos; }
    // Its place on the screen: the picture's position plus orig_pos.
    math::Point2<int> target() const;
    // The glide's progress, 0 to 1, and its speed in progress per second.
    float t() const { return m_t; }
    float speed() const { return m_speed; }
    const std::shared_ptr<Lumo::MemoryImage>& image() const { return m_image; }
    const std::shared_ptr<Lumo::MemoryImage>& shadow() const { return m_shadow; }

private:
    Puzzle* m_game;               // the owner
    math::Point2<int> m_orig_pos; // in the picture
    math::Point2<int> m_pos;      // on the screen
    std::shared_ptr<Lumo::MemoryImage> m_image;
    std::shared_ptr<Lumo::MemoryImage> m_shadow; // none without shadow alpha
    bool m_dragging = false;
    math::Point2<int> m_grab_offset; // the position less the mouse at the catch
    bool m_attached = false;
    bool m_settled = false;
    float m_t = 0;
    float m_speed = 0;
};

} // namespace zorva::puzzle

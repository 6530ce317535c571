// The frame's batch of small textured sprites (star particles, raindrops, coins): the renderers
// add their sprites each frame and draw them at once, one triangle call per run of one image and
// mode instead of one drawing per sprite. Main thread only: every batch builds its triangles in
// the same two process-wide vertex lists.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo
namespace zorva::lumo {
class AnimationSpot;
}

namespace zorva::game::gui {

class SpriteBatch {
public:
    struct Sprite {
        std::shared_ptr<Lumo::Image> image_ref; // empty when the caller keeps the image alive
        Lumo::Image* image = nullptr;           // not owned; a sprite without one is skipped
        math::Box2<float> source;               // in image pixels
        math::Point2<float> position;           // the top-left corner before scaling and rotation
        math::Point2<float> rotation_centre;    // from the position, in unscaled pixels
        float angle = 0;                        // radians about the rotation centre
        float scale = 1.0f;                     // about the sprite's centre
        int alpha = 255;
        bool additive = false;
    };

    SpriteBatch();
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // The sprites go; the groups of the last draw stay until the next one.
    void clear();
    void reserve(std::size_t count);
    void add(const Sprite& sprite);
    // The sprites stay in the batch: callers clear and refill it every frame. The context's draw
    // mode is what it was before.
    void draw(Lumo::Graphics& g);

    // The triangles each of the two shared vertex lists has room for.
    static std::size_t normal_capacity();
    static std::size_t additive_capacity();

private:
    struct Group {
        Lumo::Image* image = nullptr;
        std::vector<Sprite> sprites;
    };

    // Runs of one image, each into its own group.
    void group_();
    // The group's triangles into the shared lists, then the one or two calls.
    static void draw_group_(Lumo::Graphics& g, const Group& group);

    std::vector<Sprite> m_sprites; // since the last clear, in order
    std::vector<Group> m_groups;   // the first m_group_count are the last draw's
    std::size_t m_group_count = 0;
};

// The spot's current frame as a sprite: its image, source, position with the frame's offset,
// and its rotation, scale, alpha and additive mode where they differ from the plain ones. The
// fields the spot does not set keep what the caller gave them; nothing changes without an
// animation.
void sprite_from_spot(SpriteBatch::Sprite& sprite, const lumo::AnimationSpot& spot);

} // namespace zorva::game::gui

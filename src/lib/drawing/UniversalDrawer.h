// A picture named by one path, whether the designers made it a still or frame-animated image or
// an a3d animation: loading screens, menus, mini-games, renderers and the cursor manager own one
// as a plain member and move, colour, play, update and draw it alike. The image is tried first.
// An image is drawn as a still until set_animation_params makes a spot that plays its frames.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo
namespace zorva::lumo {
class AnimationSpot;
namespace a3d {
class AnimationRender;
}
} // namespace zorva::lumo

namespace zorva::game::lib {

class ImagesCache;

struct AnimationParams {
    float cycle_time = 0; // seconds; 0 or less keeps the animation's own length
    int num_rows = 0;     // 0 keeps the image's own row count
    bool looped = false;
};

class UniversalDrawer {
public:
    UniversalDrawer();
    ~UniversalDrawer();

    // The image of the path through the cache (the skin without one), else its a3d animation.
    // True when exactly one of the two is held; with report, finding neither is logged. A second
    // load always replaces the image but the animation only with a new one, so an animation can
    // stay beside a new image (both then draw).
    bool load(const std::string& path, ImagesCache* cache, bool report);
    // For image content a new spot plays the image's frames; for a3d content the parameters are
    // not applied (reported where they would change something).
    void set_animation_params(const AnimationParams& params);

    // Nothing while stopped.
    void update(float dt);
    void draw(Lumo::Graphics& graphics);

    void set_position_f(const math::Point2<float>& position);
    void set_position(const math::Point2<int>& position);
    // Opaque white draws untinted.
    void set_color(const Lumo::Color& color);
    // A Graphics draw mode (0 normal, 1 additive), or -1 for the content's own.
    void set_force_draw_mode(std::int32_t mode);

    // Shows the drawer again and restarts the spot; the a3d animation keeps its time.
    void start();
    // Hides the drawer entirely and rewinds it.
    void stop();
    bool is_playing() const;
    float time() const;
    void set_time(float time);
    float cycle_time() const;
    void set_animation_cycle_time(float time);
    bool is_looped() const;
    // Where the drawer shows on screen; (0, 0, 0, 0) when empty.
    math::Box2<float> box() const;

    const math::Point2<float>& position() const { return m_position; }
    const Lumo::Color& color() const { return m_color; }
    // Null for animation content or nothing.
    const std::shared_ptr<Lumo::Image>& image() const { return m_image; }
    const std::shared_ptr<lumo::AnimationSpot>& spot() const { return m_spot; }
    const std::shared_ptr<lumo::a3d::AnimationRender>& animation_render() const { return m_a3d; }

private:
    void draw_image_(Lumo::Graphics& graphics);

    std::shared_ptr<Lumo::Image> m_image;              // still or frame content; null otherwise
    std::shared_ptr<lumo::AnimationSpot> m_spot;       // plays m_image once parameters were set
    std::shared_ptr<lumo::a3d::AnimationRender> m_a3d; // a3d content; null otherwise
    bool m_playing = true;                             // nothing updates or draws while false
    math::Point2<float> m_position;
    Lumo::Color m_color = Lumo::Color::White;
    std::int32_t m_force_draw_mode = -1; // a Graphics draw mode, or -1 for the content's own
};

// Loads the image and the a3d animation of the path into the cache and drops them, so that a
// later load with that cache finds both there.
void preload_universal_drawer_content(ImagesCache& cache, const std::string& path);

} // namespace zorva::game::lib

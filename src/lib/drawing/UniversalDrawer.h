// A picture named by one path, whether the designers made it a still image or an a3d animation:
// loading screens, menus, mini-games, renderers and the cursor manager own one as a plain member
// and move, colour, update and draw it alike. The image is tried first.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo
namespace zorva::lumo::a3d {
class AnimationRender;
}

namespace zorva::game::lib {

class ImagesCache;

class UniversalDrawer {
public:
    UniversalDrawer();
    ~UniversalDrawer();

    // The image of the path through the cache (the skin without one), else its a3d animation.
    // True when exactly one of the two is held; with report, finding neither is logged.
    bool load(const std::string& path, ImagesCache* cache, bool report);

    void update(float dt);
    void draw(Lumo::Graphics& graphics);

    void set_position_f(const math::Point2<float>& position);
    void set_position(const math::Point2<int>& position);
    void set_color(const Lumo::Color& color);

    const math::Point2<float>& position() const { return m_position; }
    const Lumo::Color& color() const { return m_color; }
    // Null for animation content or nothing.
    const std::shared_ptr<Lumo::Image>& image() const { return m_image; }
    const std::shared_ptr<lumo::a3d::AnimationRender>& animation_render() const { return m_a3d; }

private:
    void draw_image_(Lumo::Graphics& graphics);

    std::shared_ptr<Lumo::Image> m_image;              // still content; null otherwise
    std::shared_ptr<lumo::a3d::AnimationRender> m_a3d; // a3d content; null otherwise
    bool m_playing = true;                             // nothing updates or draws while false
    math::Point2<float> m_position;
    Lumo::Color m_color = Lumo::Color::White;
    std::int32_t m_force_draw_mode = -1; // a Graphics draw mode, or -1 for the content's own
};

} // namespace zorva::game::lib

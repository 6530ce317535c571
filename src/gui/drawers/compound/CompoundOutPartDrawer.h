// One part of a compound object: a picture or an a3d animation at the part's offset from the
// compound picture, mirrored like the object, shown, hidden, or fading in while the player sets
// it. The compound presentation drawer keeps one per part; the set-compound-part renderer starts
// the appearance and reads the fade's alpha.
#pragma once

#include "logic/objects/placement/ShapeQuad.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class Graphics;
class MemoryImage;
} // namespace Lumo
namespace zorva::lumo::a3d {
class AnimationRender;
}
namespace zorva::game::lib {
class ImagesCache;
}
namespace zorva::game::logic {
class Position;
namespace presentation_data {
struct CompoundOutPart;
}
} // namespace zorva::game::logic

namespace zorva::game::gui {

class AppearanceByAlpha;
class GameDesktop;

class CompoundOutPartDrawer {
public:
    enum State { shown = 0, hidden = 1, appearing = 2 };

    // The picture of the part's file, else its a3d animation, else nothing; from the images
    // cache when one is given.
    CompoundOutPartDrawer(const logic::presentation_data::CompoundOutPart& part,
                          const logic::ShapeQuad& drawing_params, lib::ImagesCache* images_cache);
    ~CompoundOutPartDrawer();
    CompoundOutPartDrawer(CompoundOutPartDrawer&&) noexcept;
    CompoundOutPartDrawer& operator=(CompoundOutPartDrawer&&) noexcept;

    void show() { m_state = shown; }
    void hide() { m_state = hidden; }
    bool is_shown() const { return m_state == shown; }
    int state() const { return m_state; }

    void update(float dt);
    // At the compound picture's origin; whole_pixels cuts the position to whole numbers.
    void draw(Lumo::Graphics& g, const math::Point2<float>& origin, bool whole_pixels);
    int pixel_alpha(const math::Point2<float>& origin, const math::Point2<float>& point) const;
    math::Box2<float> box(const math::Point2<float>& origin) const;

    bool has_animation() const { return m_render != nullptr; }
    bool has_picture() const { return m_image != nullptr; }
    float duration() const;
    float time() const;
    // The running fade's alpha; 255 when none runs.
    float appearance_alpha() const;
    // An a3d part rewound and shown; a picture part fading in. A part without any file has
    // nothing to fade: it is shown at once.
    void restart_or_appear(GameDesktop& desktop, const logic::Position& position);

    // Where the picture's corner lies for the compound origin; the a3d's position likewise.
    math::Point2<float> picture_position(const math::Point2<float>& origin) const;
    math::Point2<float> render_position(const math::Point2<float>& origin) const;

private:
    math::Point2<float> m_offset; // from the compound picture's origin
    logic::ShapeQuad m_params;    // the object's; its mirror flags count
    int m_state = shown;
    std::shared_ptr<Lumo::MemoryImage> m_image;           // a mirrored copy; empty for an a3d
    std::shared_ptr<lumo::a3d::AnimationRender> m_render; // empty for a picture
    std::shared_ptr<AppearanceByAlpha> m_effect;          // the fade-in; empty when none runs
};

} // namespace zorva::game::gui

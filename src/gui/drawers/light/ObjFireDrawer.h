// The flame of a lit object: one animation of its light source (a picture strip or an a3d
// animation), loaded by file name, anchored at the presentation's fire point on the drawn object,
// mirrored and scaled by the object's light-source drawing parameters, and kept in step with the
// object's own animation when the two last equally long. The light-source drawer owns one and
// counts its cycles to choose the next animation; the level editor reads its box.
#pragma once

#include "zorva/math/Box2.h"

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

namespace zorva::game::gui {

class GameDesktop;
class ObjInterface;

class ObjFireDrawer {
public:
    ObjFireDrawer();
    ~ObjFireDrawer();
    ObjFireDrawer(const ObjFireDrawer&) = delete;
    ObjFireDrawer& operator=(const ObjFireDrawer&) = delete;

    // Loads the animation of the index while the light is on (from the desktop's images cache),
    // places it and advances it; drops it when the light is off. A file that loads neither way
    // is not asked for again until the index changes or a reload.
    void update(GameDesktop& desktop, const ObjInterface& view, int animation_index, float dt);
    // Drops the flame and loads the index's at once.
    void reload(GameDesktop& desktop, const ObjInterface& view, int animation_index);
    void draw(Lumo::Graphics& g);

    // The flame's length in seconds; 0 without one.
    float duration() const;
    // The time within the current cycle; 0 without a flame or a length.
    float cycle_time() const;
    void set_time(float time);
    // How many times the flame has wrapped.
    int cycles() const { return m_cycles; }
    // The frame on screen; all zero without a flame.
    math::Box2<float> box() const;
    const std::shared_ptr<lumo::AnimationSpot>& spot() const { return m_spot; }
    const std::shared_ptr<lumo::a3d::AnimationRender>& render() const { return m_render; }

private:
    void drop_();
    void load_(GameDesktop& desktop, const std::string& file_name, int rows, float play_time,
               bool additive);
    // Whether the step wrapped the flame.
    bool advance_(const ObjInterface& view, float dt);

    std::shared_ptr<lumo::AnimationSpot> m_spot;          // a picture flame
    std::shared_ptr<Lumo::Image> m_image;                 // the spot's picture
    std::shared_ptr<lumo::a3d::AnimationRender> m_render; // an a3d flame
    int m_cycles = 0;                                     // wraps so far
    int m_index = -1;                                     // the animation loaded
    std::string m_name;                                   // its file name
    std::string m_failed; // a file that loaded neither way, for this index
};

} // namespace zorva::game::gui

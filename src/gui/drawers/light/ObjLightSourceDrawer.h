// The light of a light-source object: which of its light animations plays and for how many
// flame cycles, the intensity its lighting keys give at the flame's time, and the flame drawn
// behind or in front of the object as the presentation's light source says. Every object drawer
// owns one; the level's lighting reads the intensity and the state through the object's
// renderer.
#pragma once

#include "gui/drawers/light/ObjFireDrawer.h"

#include <map>

namespace Lumo {
class Graphics;
}
namespace zorva::game::logic {
struct LightSourcePresentationData;
}

namespace zorva::game::gui {

class GameDesktop;
class ObjInterface;

class ObjLightSourceDrawer {
public:
    explicit ObjLightSourceDrawer(GameDesktop& desktop);

    // Once per object update, after the object's drawer; nothing without light-source data.
    void update(const ObjInterface& view, float dt);
    // The flame of a lit light source drawn before the object, or after it.
    void draw_behind(Lumo::Graphics& g, const ObjInterface& view);
    void draw_in_front(Lumo::Graphics& g, const ObjInterface& view);

    float intensity() const { return m_intensity; }
    // The animation that plays; -1 for none.
    int state_index() const { return m_state_index; }
    // The flame cycles at which the next animation is chosen.
    int next_switch() const { return m_next_switch; }
    const std::map<float, float>& intensity_keys() const { return m_intensity_keys; }
    const ObjFireDrawer& fire() const { return m_fire; }

private:
    void state_step_(const ObjInterface& view);
    void choose_(const ObjInterface& view, int index);
    int switch_at_(const logic::LightSourcePresentationData& data) const;

    GameDesktop* m_desktop; // not owned
    ObjFireDrawer m_fire;
    int m_state_index = -1;
    int m_next_switch = 0;
    float m_intensity = 0;
    std::map<float, float> m_intensity_keys; // the current animation's; a later key of a time wins
};

} // namespace zorva::game::gui

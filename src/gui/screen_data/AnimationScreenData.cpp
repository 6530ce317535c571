/*
 * Describes an animation screen by the animation's name and loads that animation into the images
 * cache when prepared.
 */
#include "gui/screen_data/AnimationScreenData.h"

#include "gui/story/AnimationA3D_Screen.h"

#include <typeinfo>
#include <utility>

namespace zorva::game::gui {

AnimationScreenData::AnimationScreenData(ScreenSystem* screen_system, std::string name)
    : ScreenDataBasic(screen_system, k_animation, AnimationA3D_Screen::screen_skin_name()),
      m_name(std::move(name)) {}

AnimationScreenData::~AnimationScreenData() = default;

bool AnimationScreenData::equals(const ScreenDataBasic& other) const {
    // The exact type must match before the cast below; a derived class counts as different even
    // with the same name.
    if (!ScreenDataBasic::equals(other) || typeid(other) != typeid(*this))
        return false;
    return static_cast<const AnimationScreenData&>(other).m_name == m_name;
}

void AnimationScreenData::prepare() {
    ScreenDataBasic::prepare();
    images_cache().load_a3d(animation_a3d_path(m_name));
}

std::string AnimationScreenData::description() const {
    return "AnimationScreenData(" + m_name + ")";
}

} // namespace zorva::game::gui

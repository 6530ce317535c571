// The screen data of an a3d animation scene of the story: the animation, loaded into the data's
// images cache, that the animation screen plays. The level-action runner asks for one before an
// animation level action.
#pragma once

#include "gui/screen_data/ScreenDataBasic.h"

#include <string>

namespace zorva::game::gui {

class AnimationScreenData : public ScreenDataBasic {
public:
    // The skin path is the animation screen's.
    AnimationScreenData(ScreenSystem* screen_system, std::string name);
    ~AnimationScreenData() override;

    // The same class and the same animation name.
    bool equals(const ScreenDataBasic& other) const override;
    // Loads the animation (animation_a3d_path) into the images cache.
    void prepare() override;
    // "AnimationScreenData(" + name + ")".
    std::string description() const override;

    const std::string& name() const { return m_name; }

private:
    std::string m_name; // the animation's folder under the level actions' animations
};

} // namespace zorva::game::gui

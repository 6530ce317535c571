// The screen of an a3d animation scene of the story: it plays the animation that its prepared
// AnimationScreenData loaded, once, and pops itself when the animation has finished or on a
// click, then tells its creator. Built from the data when it is taken from a request list.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::lumo::a3d {
class AnimationRender;
}

namespace zorva::game::gui {

class AnimationScreenData;
class ScreenDataBasic;

class AnimationA3D_Screen : public BasicScreen {
public:
    explicit AnimationA3D_Screen(AnimationScreenData& data);
    ~AnimationA3D_Screen() override;

    // "menu/AnimationA3D_Screen".
    static std::string screen_skin_name();

    // Called once the screen has popped itself; with whether the animation was cut short.
    void set_on_finished(std::function<void(bool interrupted)> on_finished) {
        m_on_finished = std::move(on_finished);
    }

    void on_any_input() override;
    // The animation at (0, 0), under the screen's controls.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    const lumo::a3d::AnimationRender& render() const { return *m_render; }

protected:
    // Plays the animation on by the step's length; ends the screen once it has finished.
    void on_calculate() override;

private:
    // Pops the screen when it is on top and nothing is queued, once.
    void close_(bool interrupted);

    std::unique_ptr<lumo::a3d::AnimationRender> m_render; // without an animation it has finished
    std::function<void(bool)> m_on_finished;
    bool m_closed = false; // the pop is queued
};

// "data/Gui/LevelsActions/AnimationsA3D/" + name + "/animation.a3d".
std::string animation_a3d_path(const std::string& animation_name);

// The animation screen of prepared animation data; null for other data or data without a
// screen system.
std::unique_ptr<AnimationA3D_Screen> create_animation_a3d_screen(ScreenDataBasic& data);

} // namespace zorva::game::gui

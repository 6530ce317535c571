// The screen of an a3d animation scene of the story: the animation that its prepared
// AnimationScreenData loaded, played in the skin's play time, under a series of captions that
// type themselves out at their own places for their own times. A press moves to the next caption,
// a second quick one or the close button leaves; after the last caption the screen leaves by
// itself once the animation has ended. Leaving pops the screen, then tells its creator.
#pragma once

#include "gui/screens/BasicScreen.h"
#include "zorva/math/Box2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class ImageTextPushButton;
class StaticText;
} // namespace zorva::lumo
namespace zorva::lumo::a3d {
class AnimationRender;
}

namespace zorva::game::gui {

class AnimationScreenData;
class ScreenDataBasic;

class AnimationA3D_Screen : public BasicScreen {
public:
    struct TextFragment {
        std::wstring text;
        math::Box2<std::int32_t> box;
        float life_time = 0.0f; // seconds the caption stays
    };

    explicit AnimationA3D_Screen(AnimationScreenData& data);
    ~AnimationA3D_Screen() override;

    // "menu/AnimationA3D_Screen".
    static std::string screen_skin_name();

    // Called once the screen has popped itself; with whether the animation was cut short.
    void set_on_finished(std::function<void(bool interrupted)> on_finished) {
        m_on_finished = std::move(on_finished);
    }

    void start_screen_effect() override;
    // Within a second of the caption's start it leaves; else the next caption, or leaves on the
    // last.
    void on_any_input() override;
    // The animation at (0, 0), under the screen's controls.
    void on_screen_control_draw(Lumo::Graphics& g) override;
    // The close button's.
    void on_close();

    const lumo::a3d::AnimationRender& render() const { return *m_render; }
    lumo::StaticText& text() const { return *m_text; }
    lumo::ImageTextPushButton& close_button() const { return *m_close; }
    const std::vector<TextFragment>& fragments() const { return m_fragments; }
    unsigned current_fragment() const { return m_current; }
    float play_time() const { return m_play_time; }
    float time_left() const { return m_time_left; }

protected:
    void on_calculate() override;

private:
    void show_fragment(unsigned index);
    // The story time at which fragment count begins.
    float fragments_time(unsigned count) const;
    // Pops the screen and calls the callback, once: the first way out wins.
    void close_(bool interrupted);

    std::function<void(bool)> m_on_finished;
    std::unique_ptr<lumo::ImageTextPushButton> m_close;
    std::unique_ptr<lumo::a3d::AnimationRender> m_render; // without an animation it has finished
    float m_play_time = 0.0f;
    std::unique_ptr<lumo::StaticText> m_text;
    std::vector<TextFragment> m_fragments;
    unsigned m_current = 0;
    float m_time_left = 0.0f;
    bool m_closed = false; // a way out was taken
};

// "data/Gui/LevelsActions/AnimationsA3D/" + name + "/animation.a3d".
std::string animation_a3d_path(const std::string& animation_name);

// The animation screen of prepared animation data; null for other data or data without a
// screen system.
std::unique_ptr<AnimationA3D_Screen> create_animation_a3d_screen(ScreenDataBasic& data);

} // namespace zorva::game::gui

// The short scene that closes a level: the heads-up display slides out to the left, then the
// picture of the finished level shrinks into a box over a background while one or two texts
// show; then it waits for the player, or reports completion at once. Laid out by
// "menu/ScalingGameScreen". The desktop's hand-over makes one with create_scaling_game_screen
// after it popped the level screen and pushes it as an ordinary screen; the pictures of the
// scene and of the display are taken from the desktop as the screen is built.
#pragma once

#include "Core/images/ShadowImagesCache.h"
#include "gui/screens/BasicScreen.h"
#include "lib/motion/Motion1D.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <memory>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo
namespace zorva::lumo {
class AnimationSpot;
class TextSpot;
} // namespace zorva::lumo

namespace zorva::game::gui {

class GameDesktop;

class ScalingGameScreen : public BasicScreen {
public:
    enum State { k_interface_leaving = 0, k_scaling = 1, k_complete = 2 };

    // The desktop is used only here; the callback may be empty.
    ScalingGameScreen(ScreenSystem& system, GameDesktop& desktop,
                      std::function<void()> on_complete);
    ~ScalingGameScreen() override;

    // The common skin's "poping_type" is "poping_by_click": the callback waits for the click
    // that closes the screen.
    static bool popping_by_click();
    // The zoom, or the completion at once when the box leaves nothing to zoom into.
    void start_scaling();
    // Once: state 2, and the callback unless it waits for the closing click.
    void complete();

    void on_back() override;
    void on_forward() override;
    void on_any_input() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

    int state() const { return m_state; }
    bool covered() const { return m_covered; }
    const math::Box2<int>& box() const { return m_box; }
    lumo::AnimationSpot& zoom_spot() const { return *m_zoom_spot; }
    const math::Point2<float>& interface_position() const { return m_interface_position; }

protected:
    // After a screen lay over it, the scene ends by itself unless it waits for a click.
    void on_activated() override;
    void on_calculate() override;

private:
    bool is_top_() const;
    // The zoom spot's scale and position for the zoom's progress p.
    void place_zoom_(float p);

    core::ShadowImagesCache m_images_cache; // the background's
    std::function<void()> m_on_complete;    // may be empty
    int m_state = k_interface_leaving;
    std::shared_ptr<Lumo::Image> m_background; // may be empty
    std::unique_ptr<lumo::TextSpot> m_level_text;
    std::unique_ptr<lumo::TextSpot> m_second_text;
    std::shared_ptr<Lumo::MemoryImage> m_scene_image;     // the level as the desktop drew it
    math::Box2<int> m_box;                                // where the scene ends
    lib::Motion1D m_zoom_motion;                          // from 0 to 1
    std::unique_ptr<lumo::AnimationSpot> m_zoom_spot;     // shows the scene image
    std::shared_ptr<Lumo::MemoryImage> m_interface_image; // empty without a display
    math::Point2<float> m_interface_position{0.0f, 0.0f};
    lib::Motion1D m_interface_motion; // the display's x
    bool m_covered = false;           // another screen has been on top
};

std::shared_ptr<ScalingGameScreen> create_scaling_game_screen(ScreenSystem& system,
                                                              GameDesktop& desktop,
                                                              std::function<void()> on_complete);

} // namespace zorva::game::gui

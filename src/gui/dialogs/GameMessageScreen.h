// A designer's note shown over the running level, laid out by "menu/GameMessageScreen": the
// message's text with a picture (an image file, or the picture of one of the level's objects),
// closed by its "ok" button at once, or by any key or click once it has been shown two seconds
// of the game clock. A missing text shows the marker "!!!ADD_TEXT!!!", which is written into
// the language texts so that the designers find the key there. The desktop pushes one as a
// modal screen for every message the level game sends.
#pragma once

#include "gui/screens/ScreenWithTextAndButtons.h"
#include "zorva/math/Point2.h"

#include <limits>
#include <memory>

namespace Lumo {
class Image;
}
namespace zorva::game::logic {
class GameMessage;
}

namespace zorva::game::gui {

class DummyAnyKeyScreenControl;
class GameDesktop;

class GameMessageScreen : public ScreenWithTextAndButtons {
public:
    static constexpr float k_close_guard_seconds = 2.0f;

    // The desktop outlives the dialog.
    GameMessageScreen(ScreenSystem& system, const logic::GameMessage& message,
                      GameDesktop& desktop);
    ~GameMessageScreen() override;

    // The "ok" button: the dialog closes at the next step, while it is the top screen.
    void request_close();
    // Any key or click: the same, once the guard time has passed since the activation.
    void request_close_after_guard();

    void start_screen_effect() override;
    // The text's draw, then the picture.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    bool closing() const { return m_closing; }
    const std::shared_ptr<Lumo::Image>& image() const { return m_image; }
    const math::Point2<int>& image_position() const { return m_image_position; }

protected:
    // The guard time starts.
    void on_activated() override;
    // Closes after a request.
    void on_calculate() override;

private:
    bool is_top_() const;

    std::unique_ptr<DummyAnyKeyScreenControl> m_any_key;
    float m_activation_time = std::numeric_limits<float>::infinity(); // game clock, seconds
    bool m_closing = false;
    std::shared_ptr<Lumo::Image> m_image; // may be empty
    math::Point2<int> m_image_position;   // of the picture's top-left corner
};

std::shared_ptr<GameMessageScreen> create_game_message_screen(ScreenSystem& system,
                                                              const logic::GameMessage& message,
                                                              GameDesktop& desktop);

} // namespace zorva::game::gui

// The radio transmitter's button panel on the mini-game screen's control: four buttons that step
// the player's wave, the submit button (kept hidden: the game moves on by itself) and the
// transmitter key, shown once the game transmits. While the panel fades in, the wave buttons'
// pictures fade out and the key's fades in. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}
namespace zorva::lumo {
class Control;
class ImageTextPushButton;
} // namespace zorva::lumo
namespace zorva::radio {
class Radio;
}

namespace zorva::game::gui {

class RadioScreen {
public:
    // The buttons are the root's "/inc_wave_user_length" and the like.
    RadioScreen(lumo::Control& control, const std::string& root, radio::Radio& game);
    ~RadioScreen();
    RadioScreen(const RadioScreen&) = delete;
    RadioScreen& operator=(const RadioScreen&) = delete;

    // Each step of the screen: the buttons shown, hidden and disabled by the game's state, and a
    // change of the key's pressed state given to the game.
    void step();
    // Before the screen's frame; only while the panel fades in.
    void draw(Lumo::Graphics& g) const;

    lumo::ImageTextPushButton& inc_wave_user_length() const;
    lumo::ImageTextPushButton& dec_wave_user_length() const;
    lumo::ImageTextPushButton& inc_wave_user_amplitude() const;
    lumo::ImageTextPushButton& dec_wave_user_amplitude() const;
    lumo::ImageTextPushButton& submit_wave_user() const;
    lumo::ImageTextPushButton& transmitter_switch() const;

private:
    radio::Radio& m_game;
    std::unique_ptr<lumo::ImageTextPushButton> m_inc_length;
    std::unique_ptr<lumo::ImageTextPushButton> m_dec_length;
    std::unique_ptr<lumo::ImageTextPushButton> m_inc_amplitude;
    std::unique_ptr<lumo::ImageTextPushButton> m_dec_amplitude;
    std::unique_ptr<lumo::ImageTextPushButton> m_submit;
    std::unique_ptr<lumo::ImageTextPushButton> m_switch;
    int m_switch_state = 0; // the key's button state seen last
};

} // namespace zorva::game::gui

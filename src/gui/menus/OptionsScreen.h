// The options dialog, laid out by "menu/options-screen": the sound and music volumes on two
// sliders, full screen, 3D acceleration and custom cursors on three check boxes, the credits and
// OK. Every change is applied at once and stored in the user configuration at once; the
// full-screen box follows the display's real mode on every step, so a switch that did not take
// place is shown and stored as it is. Closing, by OK or Escape, only reports which way; the
// receiver pops the dialog (the level's pause menu also resumes the level). The credits are
// pushed over it as an ordinary screen.
#pragma once

#include "gui/screens/BasicModalScreen.h"
#include "gui/screens/ModalScreenWithText.h"

#include <functional>
#include <memory>

namespace zorva::lumo {
class ImageCheckButton;
class ImageTextPushButton;
class Slidebar;
} // namespace zorva::lumo

namespace zorva::game {
class UserSettings;
}

namespace zorva::game::gui {

// The answers, ahead of the class so that its callback can name them.
struct OptionsButtons {
    enum ButtonId {
        ok = 0,
        cancel = 1,
    };
};

class OptionsScreen : public BasicModalScreen,
                      public OptionsButtons,
                      public DialogCallback<void(OptionsButtons::ButtonId)> {
public:
    explicit OptionsScreen(ScreenSystem& system);
    ~OptionsScreen() override;

    // For a receiver that closes the dialog alike for both answers.
    void set_close_callback(std::function<void()> on_close);
    // Reports cancel.
    void on_back() override;
    // The dialog, then the sliders' and the check boxes' titles.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    UserSettings& settings() const { return *m_settings; }
    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }
    lumo::ImageTextPushButton& credits_button() const { return *m_credits; }
    lumo::Slidebar& music_slider() const { return *m_music; }
    lumo::Slidebar& sound_slider() const { return *m_sound; }
    lumo::ImageCheckButton& full_screen_box() const { return *m_full_screen; }
    lumo::ImageCheckButton& acceleration_box() const { return *m_acceleration; }
    lumo::ImageCheckButton& custom_cursors_box() const { return *m_custom_cursors; }

protected:
    // The full-screen box set to the display's real mode.
    void on_calculate() override;

private:
    void on_button_(ButtonId id);
    void on_credits_();
    void on_full_screen_(bool checked);
    void on_acceleration_(bool checked);
    void on_custom_cursors_(bool checked);
    void on_music_volume_(int percent);
    // The measuring sound plays at a release of the slider, not while it is dragged.
    void on_sound_volume_(int percent);
    // The controls set to the running display, cursors and the settings' volumes.
    void sync_controls_();

    std::unique_ptr<UserSettings> m_settings; // read and its volumes applied at construction
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel; // hidden: Escape cancels
    std::unique_ptr<lumo::ImageTextPushButton> m_credits;
    std::unique_ptr<lumo::Slidebar> m_music; // framework widgets in the screen control's widget
    std::unique_ptr<lumo::Slidebar> m_sound;
    std::unique_ptr<lumo::ImageCheckButton> m_full_screen;
    std::unique_ptr<lumo::ImageCheckButton> m_acceleration;
    std::unique_ptr<lumo::ImageCheckButton> m_custom_cursors;
};

} // namespace zorva::game::gui

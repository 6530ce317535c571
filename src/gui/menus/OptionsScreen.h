// The options dialog, laid out by "menu/options-screen": so far only its close button, which
// runs the close callback (Escape does the same). It does not close itself; the receiver pops
// it. The in-game menu opens it over a running level.
#pragma once

#include "gui/screens/BasicModalScreen.h"

#include <functional>
#include <memory>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class OptionsScreen : public BasicModalScreen {
public:
    explicit OptionsScreen(ScreenSystem& system);
    ~OptionsScreen() override;

    void set_close_callback(std::function<void()> callback) { m_on_close = std::move(callback); }
    void on_back() override;

    lumo::ImageTextPushButton& close_button() const { return *m_close; }

private:
    void close_();

    std::function<void()> m_on_close; // empty until set
    std::unique_ptr<lumo::ImageTextPushButton> m_close;
};

} // namespace zorva::game::gui

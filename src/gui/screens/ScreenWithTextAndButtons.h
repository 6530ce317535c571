// A dialog with a title and a text and a row of named buttons, each laid out from the dialog's
// skin path + "/" + its name and each with its own callback; a button may close the dialog
// before its callback runs, so that a callback that opens another screen opens it over the
// screen below the dialog.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class ScreenWithTextAndButtons : public ModalScreenWithText {
public:
    ScreenWithTextAndButtons(ScreenSystem& system, const std::string& skin_path);
    ~ScreenWithTextAndButtons() override;

    // The callback may be empty.
    void add_button(const std::string& name, std::function<void()> callback, bool close_first);
    // Pops the dialog first when the button closes it, then runs its callback.
    void button_pressed(std::size_t index);

    std::size_t button_count() const { return m_buttons.size(); }
    lumo::ImageTextPushButton& button(std::size_t index) const { return *m_buttons[index].button; }

private:
    struct Button {
        std::shared_ptr<lumo::ImageTextPushButton> button;
        std::function<void()> callback; // may be empty
        bool close_first = false;       // pop the dialog before the callback runs
    };

    std::vector<Button> m_buttons; // in the order they were added
};

} // namespace zorva::game::gui

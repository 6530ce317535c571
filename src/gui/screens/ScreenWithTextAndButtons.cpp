/*
 * Keeps a list of buttons beside the dialog's title and text and sends each activation through
 * button_pressed, which finds the entry by its index, closes the dialog if asked and runs the
 * callback.
 */
#include "gui/screens/ScreenWithTextAndButtons.h"

#include "gui/screens/SessionControllerBase.h"

#include "lumo/controls/ImageTextPushButton.h"

namespace zorva::game::gui {

ScreenWithTextAndButtons::ScreenWithTextAndButtons(ScreenSystem& system,
                                                   const std::string& skin_path)
    : ModalScreenWithText(system, skin_path) {}

ScreenWithTextAndButtons::~ScreenWithTextAndButtons() = default;

void ScreenWithTextAndButtons::add_button(const std::string& name, std::function<void()> callback,
                                          bool close_first) {
    const std::size_t index = m_buttons.size();
    Button& added = m_buttons.emplace_back();
    added.button =
        std::make_shared<lumo::ImageTextPushButton>(&control(), given_skin_path() + "/" + name);
    // The index is captured, not the reference: a later emplace_back may move the entries and
    // leave the reference dangling, while the index stays right as buttons are only appended.
    added.button->set_on_activated([this, index] { button_pressed(index); });
    added.callback = std::move(callback);
    added.close_first = close_first;
}

void ScreenWithTextAndButtons::button_pressed(std::size_t index) {
    // A copy: the callback may replace the buttons or end the dialog.
    const Button pressed = m_buttons.at(index);
    // Without a session controller only the pop is skipped; the callback still runs.
    if (pressed.close_first)
        if (const std::shared_ptr<SessionControllerBase> controller = session_controller())
            controller->pop_screen();
    if (pressed.callback)
        pressed.callback();
}

} // namespace zorva::game::gui

// The three dialogs that manage the player profiles, each a modal screen laid out by its skin
// root, its controls at the root followed by their suffixes:
// - SelectPlayerScreen, "menu/select-player": the list of the session's profiles, OK (or Enter,
//   or a double click on a line) makes the selected one the current player and closes the
//   dialog, "/new-player" asks for a new one, "/remove-player" removes the selected one after a
//   confirmation; Escape closes it. The main menu opens it when the last player is gone.
// - NewPlayerScreen, "menu/new-player": the name field, OK (or Enter) and cancel (or Escape). It
//   never closes itself: its receiver pops it first, whatever the answer; cancelling answers an
//   empty name.
// - ConfirmRemovePlayerScreen, "menu/confirm-remove-player": the player's name under the question;
//   both answers pop the dialog, then OK (or Enter) notifies.
// The profiles, the current player and the game actions sent as it changes are the session's.
#pragma once

#include "gui/screens/ModalScreenWithText.h"

#include <memory>
#include <string>

namespace zorva::lumo {
class EditBox;
class ImageTextPushButton;
class ListBox;
class StringSpot;
class TextSpot;
} // namespace zorva::lumo

namespace zorva::game::core {
class Session;
}

namespace zorva::game::gui {

class SelectPlayerScreen : public ModalScreenWithText {
public:
    // The list is filled at once.
    explicit SelectPlayerScreen(ScreenSystem& system);
    ~SelectPlayerScreen() override;

    // Closes the dialog; the current player stays.
    void on_back() override;
    // The selected player.
    void on_forward() override;

    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& new_player_button() const { return *m_new_player; }
    lumo::ImageTextPushButton& remove_button() const { return *m_remove; }
    lumo::ListBox& list() const { return *m_list; }

protected:
    // The list again, as the dialogs opened from this one close.
    void on_activated() override;
    // OK and remove are enabled exactly while a line is selected.
    void on_calculate() override;

private:
    // One line per profile in the list's order; the last logged player selected when a line
    // holds exactly that name, else the first line.
    void refresh_list_();
    // Closes the dialog, then the profile at the index becomes the current player; nothing for
    // -1.
    void select_player_(int index);
    void on_new_player_();
    // The new-player dialog's answer; an empty name cancelled it.
    void on_player_created_(const std::string& name);
    void on_remove_player_();
    // The confirmation's answer, after it closed itself.
    void remove_selected_player_();
    core::Session* session_() const;

    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_new_player;
    std::unique_ptr<lumo::ImageTextPushButton> m_remove;
    std::unique_ptr<lumo::ListBox> m_list; // a framework widget in the screen control's widget
};

class NewPlayerScreen : public ModalScreenWithText,
                        public DialogCallback<void(const std::string& name)> {
public:
    // Without cancellable the dialog has no cancel button, its OK stands in the middle and
    // Escape does nothing.
    NewPlayerScreen(ScreenSystem& system, bool cancellable);
    ~NewPlayerScreen() override;

    // The empty name, when cancellable.
    void on_back() override;
    // The field's name, while OK is enabled: a new, not empty name.
    void on_forward() override;
    // The dialog, then the prompt.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    lumo::EditBox& name_field() const { return *m_edit; }
    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }
    lumo::TextSpot& prompt() const { return *m_prompt; }

protected:
    // The keyboard goes to the name field.
    void on_activated() override;

private:
    void on_name_changed_();
    // A copy of the receiver called with the name: the receiver pops this dialog.
    void answer_(const std::string& name);

    std::unique_ptr<lumo::EditBox> m_edit; // a framework widget in the screen control's widget
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
    std::unique_ptr<lumo::TextSpot> m_prompt; // centred over the field
    bool m_cancellable;
};

class ConfirmRemovePlayerScreen : public ModalScreenWithText, public DialogCallback<void()> {
public:
    ConfirmRemovePlayerScreen(ScreenSystem& system, const char* player_name);
    ~ConfirmRemovePlayerScreen() override;

    void on_back() override;
    void on_forward() override;
    // The dialog, then the name.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    lumo::StringSpot& name_spot() const { return *m_name; }
    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }
    lumo::ImageTextPushButton& cancel_button() const { return *m_cancel; }

private:
    std::unique_ptr<lumo::StringSpot> m_name; // centred on the control's width
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    std::unique_ptr<lumo::ImageTextPushButton> m_cancel;
};

} // namespace zorva::game::gui

// The screen of a dialog of the story: the header of its sub-quest and the texts of its phrases,
// until the player clicks or presses the space bar; then it pops itself and tells its creator.
// Built from prepared DialogScreenData when the data is taken from a request list.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::lumo {
class StaticText;
}
namespace zorva::lumo::quests {
class SubQuest;
}

namespace zorva::game::gui {

class DialogScreenData;
class ScreenDataBasic;

class DialogScreen : public BasicScreen {
public:
    // The data's dialog must have been found.
    explicit DialogScreen(DialogScreenData& data);
    ~DialogScreen() override;

    // "menu/quest_dialog".
    static std::string screen_skin_name();

    // Called once the screen has popped itself; with whether the dialog was cut short.
    void set_on_finished(std::function<void(bool skipped)> on_finished) {
        m_on_finished = std::move(on_finished);
    }

    // Kept for the caller; the screen itself never calls it.
    void set_string_callback(std::function<void(const std::string&)> callback) {
        m_string_callback = std::move(callback);
    }
    const std::function<void(const std::string&)>& string_callback() const {
        return m_string_callback;
    }

    void on_any_input() override;
    // The skip button: the dialog is passed over, and its end says so.
    void on_skip();

    const lumo::StaticText& header() const { return *m_header; }
    const lumo::StaticText& text() const { return *m_text; }
    int value() const { return m_value; }

private:
    // Pops the screen when it is on top and nothing is queued, once.
    void close_(bool skipped);

    std::shared_ptr<lumo::quests::SubQuest> m_dialog; // the description's
    int m_value;                                      // as the data had it
    std::unique_ptr<lumo::StaticText> m_header;       // "/header": the sub-quest's header
    std::unique_ptr<lumo::StaticText> m_text;         // "/text": the phrases, one a line
    std::function<void(bool)> m_on_finished;
    std::function<void(const std::string&)> m_string_callback;
    bool m_closed = false; // the pop is queued
};

// The dialog screen of prepared dialog data; null for other data, a dialog that was not found
// or data without a screen system.
std::unique_ptr<DialogScreen> create_dialog_screen(ScreenDataBasic& data);

} // namespace zorva::game::gui

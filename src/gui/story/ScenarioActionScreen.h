// In namespace glimmer_field, not the engine's gui: the scenario actions are this game's own.
// The screen of a scenario level action of the campaign: one full-screen picture with the first
// entry of a sub-quest's dialog as text, and a next button. The next button or any press runs the
// sub-quest's actions, pops the screen, then calls one of two callbacks: the skipped one when the
// press came within the quick limit of the activation (0.5 s once a skipped callback is set),
// else the finished one.
#pragma once

#include "gui/screens/BasicScreen.h"
#include "lumo/quests/QuestsEvents.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace zorva::lumo {
class ImagePushButton;
class ImageSpot;
class TextSpotProp;
} // namespace zorva::lumo
namespace zorva::lumo::quests {
class QuestDialog;
class SubQuest;
} // namespace zorva::lumo::quests
namespace zorva::game {
class GameApp;
}
namespace zorva::game::lib {
class ImagesCache;
}

namespace zorva::glimmer_field {

// What a scenario records in the player's campaign when it is over: a done key naming the
// scenario; empty for none.
struct QuestChange {
    std::string quest_name;
    bool empty() const { return quest_name.empty(); }
};
QuestChange quest_change_of(const lumo::quests::SubQuest& scenario);

class ScenarioActionScreen : public game::gui::BasicScreen {
public:
    class DialogPage;

    // Joins the application's game screen system; the screen holds the events for as long as
    // it lives. A picture that cannot be loaded raises "Can not load image: " with its path.
    ScenarioActionScreen(game::GameApp& app, lumo::quests::SubQuest& scenario,
                         const std::string& image,
                         std::shared_ptr<lumo::quests::QuestsEvents> events);
    ~ScenarioActionScreen() override;

    // "menu/scenario-action".
    static std::string screen_skin_name();

    void set_on_finished(std::function<void()> callback) { m_on_finished = std::move(callback); }
    // Also makes a press within half a second of the activation a skip.
    void set_on_skipped(std::function<void()> callback);
    // The common end of a press: runs the sub-quest's actions, pops the screen, then tells the
    // caller; once.
    void finish();

    void on_any_input() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

    lumo::quests::SubQuest& scenario() const { return *m_sub_quest; }
    DialogPage& page() const { return *m_page; }
    const std::string& current_text_path() const { return m_current_text_path; }

protected:
    void on_activated() override;

private:
    game::GameApp& m_app;
    std::shared_ptr<lumo::quests::QuestsEvents> m_events;
    lumo::quests::SubQuest* m_sub_quest;
    lumo::quests::QuestDialog* m_dialog;
    std::shared_ptr<DialogPage> m_page;
    std::string m_current_text_path; // written by the dialog's visit
    float m_activation_time = std::numeric_limits<float>::infinity();
    float m_quick_limit = -std::numeric_limits<float>::infinity();
    std::function<void()> m_on_skipped;
    std::function<void()> m_on_finished;
    bool m_closed = false; // a way out was taken
};

// The first entry of the dialog: a phrase shows the picture and the phrase's text; a question
// shows nothing.
class ScenarioActionScreen::DialogPage : public lumo::quests::QuestDialogEvents {
public:
    DialogPage(ScenarioActionScreen& screen, lumo::quests::QuestDialog& dialog,
               std::string picture_path);
    ~DialogPage() override;
    DialogPage(const DialogPage&) = delete;
    DialogPage& operator=(const DialogPage&) = delete;

    void fill_phrase(lumo::quests::QuestDialogPhrase& phrase,
                     const std::string& text_path) override;

    void draw(Lumo::Graphics& g);

    lumo::ImageSpot& picture() const { return *m_picture; }
    lumo::TextSpotProp& text_spot() const { return *m_text; }
    lumo::ImagePushButton& next_button() const { return *m_next; }

private:
    std::string m_picture_path;
    int m_index = 0;
    ScenarioActionScreen* m_screen;
    lumo::quests::QuestDialog* m_dialog;
    std::unique_ptr<lumo::ImageSpot> m_picture;
    std::unique_ptr<lumo::TextSpotProp> m_text;
    std::unique_ptr<lumo::ImagePushButton> m_next;
    std::unique_ptr<game::lib::ImagesCache> m_images;
};

// The screen, or null when it cannot be built (the error's text is logged): a content error
// leaves the action without a screen instead of ending the run.
std::shared_ptr<ScenarioActionScreen>
create_scenario_action_screen(game::GameApp& app, lumo::quests::SubQuest& scenario,
                              const std::string& image,
                              std::shared_ptr<lumo::quests::QuestsEvents> events);

} // namespace zorva::glimmer_field

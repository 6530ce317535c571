// The screen of a scenario level action of the campaign, as far as the level actions need it:
// one full-screen picture, closed by a press. Closing pops the screen, then calls one of two
// callbacks: the skipped one when the press came within the quick limit of the activation
// (0.5 s once a skipped callback is set), else the finished one.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace Lumo {
class Image;
}
namespace zorva::lumo::quests {
class QuestsEvents;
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
    // Joins the application's game screen system; the events live as long as the screen. A
    // picture that cannot be loaded raises "Can not load image: " with its path.
    ScenarioActionScreen(game::GameApp& app, lumo::quests::SubQuest& scenario,
                         const std::string& image,
                         std::shared_ptr<lumo::quests::QuestsEvents> events);
    ~ScenarioActionScreen() override;

    // "menu/scenario-action".
    static std::string screen_skin_name();

    void set_on_finished(std::function<void()> callback) { m_on_finished = std::move(callback); }
    void set_on_skipped(std::function<void()> callback);
    // The common end of a press: pops the screen, then tells the caller; once.
    void finish();

    void on_any_input() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

    const std::shared_ptr<Lumo::Image>& picture() const { return m_picture; }
    lumo::quests::SubQuest& scenario() const { return m_scenario; }

protected:
    void on_activated() override;

private:
    game::GameApp& m_app;
    std::shared_ptr<lumo::quests::QuestsEvents> m_events;
    lumo::quests::SubQuest& m_scenario;
    std::unique_ptr<game::lib::ImagesCache> m_images; // the picture's
    std::shared_ptr<Lumo::Image> m_picture;
    float m_activation_time = std::numeric_limits<float>::infinity();
    float m_quick_limit = -std::numeric_limits<float>::infinity();
    std::function<void()> m_on_skipped;
    std::function<void()> m_on_finished;
    bool m_closed = false; // the pop is queued
};

// The screen, or null when it cannot be built (the error's text is logged): a content error
// leaves the action without a screen instead of ending the run.
std::shared_ptr<ScenarioActionScreen>
create_scenario_action_screen(game::GameApp& app, lumo::quests::SubQuest& scenario,
                              const std::string& image,
                              std::shared_ptr<lumo::quests::QuestsEvents> events);

} // namespace zorva::glimmer_field

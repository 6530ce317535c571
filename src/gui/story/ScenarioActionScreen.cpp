#include "gui/story/ScenarioActionScreen.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/app/GameApp.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lib/images/ImagesCache.h"
#include "lumo/quests/QuestsEvents.h"
#include "lumo/quests/SubQuest.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"

#include <exception>
#include <ostream>

namespace zorva::glimmer_field {

namespace {

const char* const k_scenario_skin_name = "menu/scenario-action";
constexpr float k_quick_close_seconds = 0.5f;

} // namespace

QuestChange quest_change_of(const lumo::quests::SubQuest& scenario) {
    return QuestChange{scenario.name()};
}

ScenarioActionScreen::ScenarioActionScreen(game::GameApp& app, lumo::quests::SubQuest& scenario,
                                           const std::string& image,
                                           std::shared_ptr<lumo::quests::QuestsEvents> events)
    : BasicScreen(*app.game_screen_system(), k_scenario_skin_name), m_app(app),
      m_events(std::move(events)), m_scenario(scenario),
      m_images(std::make_unique<game::lib::ImagesCache>()) {
    m_picture = m_images->load_image(image);
    if (!m_picture)
        raise_runtime_error(ZORVA_HERE, "Can not load image: " + image);
}

ScenarioActionScreen::~ScenarioActionScreen() = default;

std::string ScenarioActionScreen::screen_skin_name() {
    return k_scenario_skin_name;
}

void ScenarioActionScreen::set_on_skipped(std::function<void()> callback) {
    m_on_skipped = std::move(callback);
    m_quick_limit = k_quick_close_seconds;
}

void ScenarioActionScreen::on_activated() {
    BasicScreen::on_activated();
    m_activation_time = m_app.time_seconds();
}

void ScenarioActionScreen::on_any_input() {
    finish();
}

void ScenarioActionScreen::finish() {
    if (m_closed || !is_top_and_idle())
        return;
    m_closed = true;
    game::gui::pop_screen();
    const bool quick = m_app.time_seconds() - m_activation_time < m_quick_limit;
    // A copy: the receiver may end the screen's last owner.
    if (const std::function<void()> notify = quick ? m_on_skipped : m_on_finished)
        notify();
}

void ScenarioActionScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    if (m_picture)
        g.draw_image(m_picture.get(), 0, 0);
}

std::shared_ptr<ScenarioActionScreen>
create_scenario_action_screen(game::GameApp& app, lumo::quests::SubQuest& scenario,
                              const std::string& image,
                              std::shared_ptr<lumo::quests::QuestsEvents> events) {
    try {
        return std::make_shared<ScenarioActionScreen>(app, scenario, image, std::move(events));
    } catch (const std::exception& error) {
        log_error.message("The scenario action has no screen: ") << error.what() << std::endl;
        return nullptr;
    }
}

} // namespace zorva::glimmer_field

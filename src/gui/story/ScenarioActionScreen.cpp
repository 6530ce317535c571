/*
 * Shows one picture with the text of a scenario's first dialog entry and closes on a press or on
 * the next button. The constructor builds the page and has the dialog visit it, which fills the
 * picture and text through fill_phrase. Both inputs end in finish, which runs the scenario's
 * actions, pops the screen and calls one of two callbacks, chosen by the time since activation.
 * The factory turns an exception during construction into a null result.
 */
#include "gui/story/ScenarioActionScreen.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "gui/story/DialogScreen.h"
#include "lib/converters/vector_strings.h"
#include "lib/images/ImagesCache.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/Buttons.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/quests/QuestDialog.h"
#include "lumo/quests/SubQuest.h"
#include "lumo/spots/ImageSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/properties/property_manager_ids.h"

#include <exception>
#include <ostream>

namespace zorva::glimmer_field {

namespace {

const std::string k_scenario_skin_name = "menu/scenario-action";
constexpr float k_quick_close_seconds = 0.5f;

lumo::ConfigValueReadOnly<bool> g_scenario_debug_out("debug/@debug_out", false);

} // namespace

QuestChange quest_change_of(const lumo::quests::SubQuest& scenario) {
    return QuestChange{scenario.name()};
}

// The screen keeps the scenario's address and finish runs its actions, so the scenario has to
// exist until the screen has closed.
ScenarioActionScreen::ScenarioActionScreen(game::GameApp& app, lumo::quests::SubQuest& scenario,
                                           const std::string& image,
                                           std::shared_ptr<lumo::quests::QuestsEvents> events)
    : BasicScreen(*app.game_screen_system(), k_scenario_skin_name), m_app(app),
      m_events(std::move(events)), m_sub_quest(&scenario), m_dialog(scenario.dialog()),
      m_current_text_path(game::gui::dialog_text_path(scenario)) {
    // Gives a scenario without a dialog something to visit; static, since the page keeps its
    // address.
    static lumo::quests::QuestDialog no_entries;
    if (!m_dialog)
        m_dialog = &no_entries;
    m_page = std::make_shared<DialogPage>(*this, *m_dialog, image);
    m_dialog->visit(*m_page, 0, m_current_text_path);
}

ScenarioActionScreen::~ScenarioActionScreen() {
    // The page's controls are children of the screen's control: they go first.
    m_page.reset();
}

std::string ScenarioActionScreen::screen_skin_name() {
    return k_scenario_skin_name;
}

// Installing the callback also sets the quick-close limit to half a second. An empty callback does
// so too, and then a quick close notifies nobody.
void ScenarioActionScreen::set_on_skipped(std::function<void()> callback) {
    m_on_skipped = std::move(callback);
    m_quick_limit = k_quick_close_seconds;
}

void ScenarioActionScreen::on_activated() {
    BasicScreen::on_activated();
    m_activation_time = m_app.time_seconds();
}

void ScenarioActionScreen::on_any_input() {
    BasicScreen::on_any_input();
    finish();
}

void ScenarioActionScreen::finish() {
    if (m_closed || !is_top_and_idle())
        return;
    // Set before the actions and the pop, so a call back into finish from either returns at once.
    m_closed = true;
    // The actions run on a quick close as well, and before either callback; without events they
    // are left out and the screen still closes.
    if (m_events)
        m_sub_quest->run_actions(*m_events);
    game::gui::pop_screen();
    // With the limit at 0.5, a screen activated at 20.0 s and closed at 20.3 s calls m_on_skipped;
    // one closed at 20.5 s calls m_on_finished.
    const bool quick = m_app.time_seconds() - m_activation_time < m_quick_limit;
    // A copy: the receiver may let go of the screen's last owner.
    if (const std::function<void()> notify = quick ? m_on_skipped : m_on_finished)
        notify();
}

void ScenarioActionScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    if (m_page)
        m_page->draw(g);
    if (g_scenario_debug_out.value())
        game::draw_screen_data_debug(g);
}

ScenarioActionScreen::DialogPage::DialogPage(ScenarioActionScreen& screen,
                                             lumo::quests::QuestDialog& dialog,
                                             std::string picture_path)
    : m_picture_path(std::move(picture_path)), m_screen(&screen), m_dialog(&dialog),
      m_picture(std::make_unique<lumo::ImageSpot>()),
      m_text(std::make_unique<lumo::TextSpotProp>(
          &screen.control(), k_scenario_skin_name + "/text", std::string(),
          properties::lang_property_manager_id, properties::lang_property_manager_id)),
      m_next(std::make_unique<lumo::ImagePushButton>(&screen.control(),
                                                     k_scenario_skin_name + "/next")),
      m_images(std::make_unique<game::lib::ImagesCache>()) {
    m_next->set_visible(true);
    // Capturing this holds because the page owns the button, and the callback goes with it.
    m_next->set_on_activated([this] { m_screen->finish(); });
}

ScenarioActionScreen::DialogPage::~DialogPage() = default;

void ScenarioActionScreen::DialogPage::fill_phrase(lumo::quests::QuestDialogPhrase& phrase,
                                                   const std::string& /*text_path*/) {
    // The picture comes from the path given to the screen, not from the phrase. A failed load
    // raises out of the visit and so out of the screen's constructor.
    std::shared_ptr<Lumo::Image> picture = m_images->load_image(m_picture_path);
    if (!picture)
        raise_runtime_error(
            SourcePosition{".\\gui\\ScenarioActionScreen", 176,
                           "zorva::glimmer_field::ScenarioActionScreen::DialogPage::fill_phrase"},
            "Can not load image: " + m_picture_path);
    m_picture->set_image(picture);
    m_picture->set_position({0, 0});
    // Has to follow set_image, since the size is read from the picture just set.
    m_picture->set_dimensions(m_picture->image_size());

    lumo::Skin& skin = lumo::skin();
    const std::string text_skin = k_scenario_skin_name + "/text";
    lumo::TextSpot& spot = m_text->spot();
    spot.set_color(skin.color(text_skin));
    spot.set_text(phrase.text);
    // Only where the language has a text: the spot would otherwise drop the description's.
    const std::string& path = m_screen->m_current_text_path;
    m_text->set_text_path(skin.text_exist(path) ? path : std::string());
    // The attribute is optional: without it the spot keeps the offset it has.
    if (skin.attribute_exist(text_skin, "paragraph_offset")) {
        const game::lib::Vector2I offset = game::lib::vector2i_from_string(
            skin.string_value(text_skin, "paragraph_offset", ""), true);
        spot.set_paragraph_offset({offset.x, offset.y});
    }
}

void ScenarioActionScreen::DialogPage::draw(Lumo::Graphics& g) {
    // The picture goes first, so the text lies on top of it.
    m_picture->draw(g);
    m_text->spot().draw(g);
}

std::shared_ptr<ScenarioActionScreen>
create_scenario_action_screen(game::GameApp& app, lumo::quests::SubQuest& scenario,
                              const std::string& image,
                              std::shared_ptr<lumo::quests::QuestsEvents> events) {
    // Callers have to expect null: a picture that can not be loaded, for one, ends here as a log
    // line.
    try {
        return std::make_shared<ScenarioActionScreen>(app, scenario, image, std::move(events));
    } catch (const std::exception& error) {
        log_error.message("The scenario action has no screen: ") << error.what() << std::endl;
        return nullptr;
    }
}

} // namespace zorva::glimmer_field

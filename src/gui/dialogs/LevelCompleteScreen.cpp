/*
 * Presents the outcome of a level: its score, a table of bonus rows and, once set_result has been
 * called, the total. The constructor builds the three buttons and the rank line; each draw
 * combines the stored numbers with texts, fonts and positions looked up in the skin. Restart stays
 * hidden until enable_restart supplies a desktop. The button handlers act only while this screen
 * is on top and idle; records and restart push further modal screens through the session
 * controller.
 */
#include "gui/dialogs/LevelCompleteScreen.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/dialogs/ConfirmLevelRestartScreen.h"
#include "gui/menus/LevelRecordsScreen.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"

namespace zorva::game::gui {

namespace {

const std::string k_level_complete_skin_path = "menu/LevelCompleteScreen";
// The places the top-rank line names.
constexpr std::int32_t k_top_rank_places = 10;

// The font resource of the path's "/font"; none when the skin has none.
void set_font_of(Lumo::Graphics& g, const std::string& path) {
    g.set_font(lumo::skin().find_font(path + "/font"));
}

void draw_text_at(Lumo::Graphics& g, const std::wstring& text, const math::Point2<int>& at) {
    g.draw_string(text, at.x, at.y);
}

} // namespace

LevelCompleteScreen::LevelCompleteScreen(ScreenSystem& system, const BasicStrDup& level_id,
                                         std::function<void()> on_continue)
    : ModalScreenWithText(system, k_level_complete_skin_path), m_level_id(level_id),
      m_top_rank(std::make_unique<lumo::TextSpot>()) {
    const std::string& s = k_level_complete_skin_path;
    m_continue = std::make_unique<lumo::ImageTextPushButton>(&control(), s + "/continue");
    m_restart = std::make_unique<lumo::ImageTextPushButton>(&control(), s + "/restart");
    m_records = std::make_unique<lumo::ImageTextPushButton>(&control(), s + "/records");
    // The desktop's callback closes this screen: only the top screen may.
    m_continue->set_on_activated([this, on_continue = std::move(on_continue)] {
        // The button's handler owns the callback, which was moved into it. An empty callback makes
        // the press do nothing.
        if (on_continue && is_top_and_idle())
            on_continue();
    });
    // It has no handler yet: enable_restart gives it one and then shows it.
    m_restart->hide();
    m_records->set_on_activated([this] { show_records(); });
    lumo::Skin& skin = lumo::skin();
    const std::string top_rank = s + "/result/top_rank";
    // Place, size, colour and font of the rank line are set once here; its text is chosen at each
    // draw, from the place.
    m_top_rank->set_break_words(false);
    m_top_rank->set_position(skin.position(top_rank));
    m_top_rank->set_dimensions(skin.dimensions(top_rank));
    m_top_rank->set_color(skin.color(top_rank));
    m_top_rank->set_font(skin.find_font(top_rank + "/font"));
    m_top_rank->set_align(1);
}

LevelCompleteScreen::~LevelCompleteScreen() = default;

void LevelCompleteScreen::set_result(std::int32_t total_score, std::int32_t place) {
    m_total_score = total_score;
    m_place = place;
    // The flag, not the value, decides whether the total is drawn, so a total of 0 is shown too. A
    // later call replaces both numbers.
    m_result_shown = true;
}

void LevelCompleteScreen::enable_restart(GameDesktop& desktop) {
    // Kept as a plain pointer and used when restart is pressed, so the desktop has to outlive this
    // screen.
    m_desktop = &desktop;
    m_restart->set_on_activated([this] { ask_restart(); });
    m_restart->set_visible(true);
}

void LevelCompleteScreen::show_records() {
    if (!is_top_and_idle())
        return;
    // Without a session controller there is nothing to push onto, and the press is dropped.
    if (const std::shared_ptr<SessionControllerBase> controller = session_controller())
        controller->push_modal_screen(
            std::make_shared<LevelRecordsScreen>(*screen_system(), m_level_id));
}

// Restarting takes two screens. This one pushes the confirmation; its "ok" pops the confirmation,
// runs the callback set below, which pops this screen, and then restarts the level. Its "cancel"
// pops the confirmation alone, so the player is back here with the result still shown.
void LevelCompleteScreen::ask_restart() {
    if (!is_top_and_idle() || !m_desktop)
        return;
    const std::shared_ptr<SessionControllerBase> controller = session_controller();
    if (!controller)
        return;
    auto confirmation = create_confirm_level_restart_screen(*screen_system(), *m_desktop);
    // The confirmation has popped itself by then: this screen is the one on top.
    confirmation->set_callback([] { pop_screen(); });
    controller->push_modal_screen(confirmation);
}

void LevelCompleteScreen::on_screen_control_draw(Lumo::Graphics& g) {
    ModalScreenWithText::on_screen_control_draw(g);
    lumo::Skin& skin = lumo::skin();
    const std::string& s = k_level_complete_skin_path;

    const std::string score = s + "/level_score";
    // The font stays set on the graphics until the next call, so the label and its value share
    // this one.
    set_font_of(g, score);
    draw_text_at(g, skin.text(score), skin.position(score));
    draw_text_at(g, std::to_wstring(m_level_score), skin.position(score + "/value"));

    const std::string table = s + "/table_bonuses";
    set_font_of(g, table + "/title");
    draw_text_at(g, skin.text(table + "/title"), skin.position(table + "/title"));
    // Switches from the title's font to the table's own; without it the rows would come out in the
    // title's font.
    set_font_of(g, table);
    const math::Dimensions2<int> step = skin.dimensions(table + "/strings_interval");
    const math::Point2<int> column0 = skin.position(table + "/column0");
    const math::Point2<int> column1 = skin.position(table + "/column1");
    int i = 0;
    for (const BonusRow& row : m_bonus_rows) {
        // Row i moves by i times the interval, in both columns alike. With an interval of (0, 20)
        // and column0 at (50, 100), row 0 is drawn at y = 100 and row 2 at y = 140. A width other
        // than 0 would slant the table.
        const math::Point2<int> offset{i * step.width, i * step.height};
        draw_text_at(g, row.text, {column0.x + offset.x, column0.y + offset.y});
        draw_text_at(g, std::to_wstring(row.value), {column1.x + offset.x, column1.y + offset.y});
        ++i;
    }

    if (m_result_shown) {
        const std::string total = s + "/result/total_level_score";
        set_font_of(g, total);
        // The label's text and font come from "/result/total_level_score", but its position is
        // that of "/result" itself; moving it in the skin means changing the latter.
        draw_text_at(g, skin.text(total), skin.position(s + "/result"));
        draw_text_at(g, std::to_wstring(m_total_score), skin.position(s + "/result/value"));
    }

    // Place 0 is no place: the result is not among the level's records.
    if (m_place >= 1 && m_place <= k_top_rank_places) {
        // Each place has a text of its own: place 3 reads
        // "menu/LevelCompleteScreen/result/top_rank/place3". Place 11 fails the test above and no
        // rank line is drawn.
        m_top_rank->set_text(skin.text(s + "/result/top_rank/place" + std::to_string(m_place)));
        m_top_rank->draw(g);
    }
}

bool level_complete_screen_enabled() {
    // The fallback is true, so the screen is switched off by an explicit "enable" entry in the
    // common skin, not by leaving the entry out.
    return lumo::skin_common().bool_value(k_level_complete_skin_path, "enable", true);
}

} // namespace zorva::game::gui

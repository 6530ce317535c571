/*
 * Turns the session's best results into ready-made text cells, two for each row shown, and draws
 * them over the base screen. The cells are a snapshot: the constructor and each activation rebuild
 * them through refill, and drawing only walks the list. Clearing changes the session alone, so the
 * cells keep the old rows until the next refill.
 */
#include "gui/menus/BestResultsScreen.h"

#include "Core/results/PlayResults.h"
#include "Core/results/ResultEntry.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Font.h"
#include "gui/app/game_functions.h"
#include "gui/menus/ConfirmRemoveResultsScreen.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"
#include "zorva/text/text_helpers.h"

#include <array>
#include <memory>
#include <string>

namespace zorva::game::gui {

namespace {

constexpr const char* k_best_results_skin_path = "menu/best-results";

std::string best_results_path_(const char* suffix) {
    return std::string(k_best_results_skin_path) + suffix;
}

} // namespace

ResultsColumn::ResultsColumn(const std::string& path)
    : at(lumo::skin().position(path)), step(lumo::skin().offset(path)),
      font(lumo::skin().font_at(path + "/font")), colour(lumo::skin().color(path)) {}

std::shared_ptr<lumo::StringSpot> ResultsColumn::cell(const std::wstring& text) const {
    auto spot = std::make_shared<lumo::StringSpot>();
    spot->set_font(font);
    spot->set_color(colour);
    spot->set_text(text);
    spot->set_position(at);
    // The size comes last because it is measured from the text and font set above; measured
    // earlier it would not fit this cell.
    spot->set_dimensions(spot->text_size());
    return spot;
}

BestResultsScreen::BestResultsScreen(ScreenSystem& system)
    : BasicScreen(system, k_best_results_skin_path),
      m_cancel(
          std::make_unique<lumo::ImageTextPushButton>(&control(), best_results_path_("/cancel"))),
      m_clear(
          std::make_unique<lumo::ImageTextPushButton>(&control(), best_results_path_("/clear"))) {
    m_cancel->set_on_activated([] { pop_screen(); });
    m_clear->set_on_activated([this] { ask_clear_results(); });
    // Both buttons must exist by now, since refill may disable the clear one.
    refill();
}

BestResultsScreen::~BestResultsScreen() = default;

void BestResultsScreen::ask_clear_results() {
    ScreenSystem* system = screen_system();
    if (!system)
        return;
    auto confirm = std::make_shared<ConfirmRemoveResultsScreen>(*system);
    // The callback captures nothing of this screen, so it does not depend on the screen's
    // lifetime.
    confirm->set_callback([] { clear_results(); });
    push_modal_screen(confirm);
}

void BestResultsScreen::clear_results() {
    if (core::Session* session = current_session()) {
        session->clear_results();
        // The defaults must follow the clearing; in the other order they would be wiped as well.
        session->add_default_results();
    }
}

void BestResultsScreen::refill() {
    core::Session* session = current_session();
    const std::vector<core::ResultEntry> rows =
        session ? session->best_results(k_max_rows) : std::vector<core::ResultEntry>();
    m_cells.clear();
    if (rows.empty()) {
        m_clear->disable();
        return;
    }
    // The columns are built anew for each refill, because next_row moves them. With a position of
    // (100, 50) and an offset of (0, 20), the third row shown stands at (100, 90).
    std::array<ResultsColumn, 2> columns = {ResultsColumn(best_results_path_("/name")),
                                            ResultsColumn(best_results_path_("/score"))};
    for (const core::ResultEntry& row : rows) {
        // A row of another kind is passed over before next_row, so it leaves no gap, but it has
        // already counted towards k_max_rows: ten rows with two of another kind show eight.
        const auto* score = dynamic_cast<const core::GameScoreResult*>(row.result().get());
        if (!score)
            continue;
        m_cells.push_back(columns[0].cell(to_wstring(row.name())));
        m_cells.push_back(columns[1].cell(std::to_wstring(score->score())));
        for (ResultsColumn& column : columns)
            column.next_row();
    }
}

void BestResultsScreen::on_activated() {
    BasicScreen::on_activated();
    refill();
}

void BestResultsScreen::on_back() {
    pop_screen();
}

void BestResultsScreen::on_screen_control_draw(Lumo::Graphics& g) {
    // The base draws first, so the cells lie on top of it.
    BasicScreen::on_screen_control_draw(g);
    for (const std::shared_ptr<lumo::StringSpot>& cell : m_cells)
        cell->draw(g);
}

} // namespace zorva::game::gui

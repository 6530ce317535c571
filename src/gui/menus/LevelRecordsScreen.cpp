/*
 * Shows the name and score of one level's records. The constructor wires the ok button and calls
 * refill_level_records, which reads the current session's results manager into m_cells; each draw
 * paints those cells, so later results show only after another refill.
 */
#include "gui/menus/LevelRecordsScreen.h"

#include "Core/results/PlayResults.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/spots/StringSpot.h"
#include "zorva/text/text_helpers.h"

#include <array>
#include <string>

namespace zorva::game::gui {

namespace {

const char* const k_level_records_skin_path = "menu/LevelRecordsScreen";

std::string level_records_path_(const char* suffix) {
    return std::string(k_level_records_skin_path) + suffix;
}

} // namespace

LevelRecordsScreen::LevelRecordsScreen(ScreenSystem& system, const BasicStrDup& level_id)
    : BasicScreen(system, k_level_records_skin_path),
      m_ok(std::make_unique<lumo::ImageTextPushButton>(&control(), level_records_path_("/ok"))),
      m_level_id(level_id) {
    m_ok->set_on_activated([this] { on_back(); });
    refill_level_records();
}

LevelRecordsScreen::~LevelRecordsScreen() = default;

void LevelRecordsScreen::refill_level_records() {
    // Cleared before the early returns, so that a missing session or an empty record list leaves
    // no old rows behind.
    m_cells.clear();
    core::Session* session = current_session();
    if (!session)
        return;
    const auto records = session->results_manager().level_records(m_level_id, k_max_rows);
    if (records.empty())
        return;
    std::array<ResultsColumn, 2> columns = {ResultsColumn(level_records_path_("/name")),
                                            ResultsColumn(level_records_path_("/score"))};
    for (const auto& record : records) {
        // Each record adds two cells, name then score: record 0 has cells 0 and 1, record 3 has
        // cells 6 and 7. Both columns then step down together, which keeps a name level with its
        // score.
        m_cells.push_back(columns[0].cell(to_wstring(record->player_name().str())));
        m_cells.push_back(columns[1].cell(std::to_wstring(record->score())));
        for (ResultsColumn& column : columns)
            column.next_row();
    }
}

void LevelRecordsScreen::on_back() {
    if (is_top_and_idle())
        pop_screen();
}

void LevelRecordsScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    for (const std::shared_ptr<lumo::StringSpot>& cell : m_cells)
        cell->draw(g);
}

} // namespace zorva::game::gui

#include "gui/menus/LevelRecordsScreen.h"

#include "Core/results/PlayResults.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "zorva/text/text_helpers.h"

namespace zorva::game::gui {

namespace {
const char* const k_level_records_skin_path = "menu/LevelRecordsScreen";
// As many as the level-complete screen ranks.
constexpr std::uint32_t k_level_records_shown = 10;
} // namespace

LevelRecordsScreen::LevelRecordsScreen(ScreenSystem& system, const BasicStrDup& level_id)
    : ModalScreenWithText(system, k_level_records_skin_path), m_level_id(level_id) {
    m_ok = std::make_unique<lumo::ImageTextPushButton>(
        &control(), std::string(k_level_records_skin_path) + "/ok");
    m_ok->set_on_activated([this] { on_forward(); });
    std::wstring text;
    if (core::Session* session = current_session())
        for (const auto& result :
             session->results_manager().level_records(level_id, k_level_records_shown)) {
            m_records.push_back({result->player_name().str(), result->score()});
            if (!text.empty())
                text += L'\n';
            text += to_wstring(m_records.back().player_name) + L"  " +
                    std::to_wstring(m_records.back().score);
        }
    set_text(text);
}

LevelRecordsScreen::~LevelRecordsScreen() = default;

void LevelRecordsScreen::on_forward() {
    ModalScreenWithText::on_forward();
    if (is_top_and_idle())
        pop_screen();
}

void LevelRecordsScreen::on_back() {
    ModalScreenWithText::on_back();
    if (is_top_and_idle())
        pop_screen();
}

} // namespace zorva::game::gui

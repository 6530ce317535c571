// The dialog at the end of a completed hidden-object level, laid out by
// "menu/LevelCompleteScreen": the level score, a table of bonus rows, the total and, for one
// of the first ten places of the level's records, a line naming the place. "continue" runs the
// desktop's callback, "restart" (shown only once the desktop enabled it) asks before the level
// starts anew, "records" shows the level's records. The desktop fills it and pushes it as a
// modal screen; it only lays out and draws what it is given.
#pragma once

#include "gui/screens/ModalScreenWithText.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class ImageTextPushButton;
class TextSpot;
} // namespace zorva::lumo

namespace zorva::game::gui {

class GameDesktop;

class LevelCompleteScreen : public ModalScreenWithText {
public:
    struct BonusRow {
        std::wstring text;
        std::int32_t value = 0;
    };

    LevelCompleteScreen(ScreenSystem& system, const BasicStrDup& level_id,
                        std::function<void()> on_continue);
    ~LevelCompleteScreen() override;

    void set_level_score(std::int32_t score) { m_level_score = score; }
    // The place counts from 1 in the level's records.
    void set_result(std::int32_t total_score, std::int32_t place);
    void set_bonus_rows(const std::vector<BonusRow>& rows) { m_bonus_rows = rows; }
    // Shows the restart button, which asks before the desktop restarts the level.
    void enable_restart(GameDesktop& desktop);

    // Both only while the screen is the top screen with no screen command queued.
    void show_records();
    void ask_restart();

    void on_screen_control_draw(Lumo::Graphics& g) override;

    lumo::ImageTextPushButton& continue_button() const { return *m_continue; }
    lumo::ImageTextPushButton& restart_button() const { return *m_restart; }
    lumo::ImageTextPushButton& records_button() const { return *m_records; }
    const std::vector<BonusRow>& bonus_rows() const { return m_bonus_rows; }
    bool result_shown() const { return m_result_shown; }
    std::int32_t total_score() const { return m_total_score; }
    std::int32_t place() const { return m_place; }
    std::int32_t level_score() const { return m_level_score; }
    lumo::TextSpot& top_rank_spot() const { return *m_top_rank; }

private:
    BasicStrDup m_level_id; // handed to the records screen
    std::unique_ptr<lumo::ImageTextPushButton> m_continue;
    std::unique_ptr<lumo::ImageTextPushButton> m_restart;
    std::unique_ptr<lumo::ImageTextPushButton> m_records;
    std::vector<BonusRow> m_bonus_rows;
    bool m_result_shown = false;
    std::int32_t m_total_score = 0;
    std::int32_t m_place = 0; // 0 until set: not among the records
    std::int32_t m_level_score = 0;
    std::unique_ptr<lumo::TextSpot> m_top_rank;
    GameDesktop* m_desktop = nullptr; // null until the restart is enabled
};

// The common skin's "enable" at "menu/LevelCompleteScreen"; true when absent.
bool level_complete_screen_enabled();

} // namespace zorva::game::gui

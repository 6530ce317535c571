// The best results of one level, laid out by "menu/LevelRecordsScreen": up to ten records of the
// session's results manager, best first, a player name ("/name") and a score ("/score") each,
// every column from its skin position down by its skin offset, as the best results lay theirs;
// "/ok" and Escape close it. The level-complete screen pushes one as a modal screen. Main
// thread only.
#pragma once

#include "gui/screens/BasicScreen.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <vector>

namespace zorva::lumo {
class ImageTextPushButton;
class StringSpot;
} // namespace zorva::lumo

namespace zorva::game::gui {

class LevelRecordsScreen : public BasicScreen {
public:
    static constexpr int k_max_rows = 10;

    // The records as the current session's results manager holds them now.
    LevelRecordsScreen(ScreenSystem& system, const BasicStrDup& level_id);
    ~LevelRecordsScreen() override;

    void refill_level_records();

    // Only while the screen is the top one with no screen command queued.
    void on_back() override;
    // The screen, then every cell.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    const BasicStrDup& level_id() const { return m_level_id; }
    // Name and score of each record shown, in order.
    const std::vector<std::shared_ptr<lumo::StringSpot>>& cells() const { return m_cells; }
    lumo::ImageTextPushButton& ok_button() const { return *m_ok; }

private:
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
    BasicStrDup m_level_id; // the results manager's key of the level
    std::vector<std::shared_ptr<lumo::StringSpot>> m_cells;
};

} // namespace zorva::game::gui

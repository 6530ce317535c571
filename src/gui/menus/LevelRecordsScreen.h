// The best results of one level, laid out by "menu/LevelRecordsScreen": one line per record of
// the session's results manager, player name and score, best first; "/ok" closes it. The
// level-complete screen pushes one as a modal screen. So far the records are shown as the
// dialog's text.
#pragma once

#include "gui/screens/ModalScreenWithText.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class ImageTextPushButton;
}

namespace zorva::game::gui {

class LevelRecordsScreen : public ModalScreenWithText {
public:
    struct Record {
        std::string player_name;
        std::int32_t score = 0;
    };

    // The records as the current session's results manager holds them now.
    LevelRecordsScreen(ScreenSystem& system, const BasicStrDup& level_id);
    ~LevelRecordsScreen() override;

    // Only while the dialog is the top screen with no screen command queued.
    void on_forward() override;
    void on_back() override;

    const BasicStrDup& level_id() const { return m_level_id; }
    const std::vector<Record>& records() const { return m_records; }

private:
    BasicStrDup m_level_id;
    std::vector<Record> m_records; // best first
    std::unique_ptr<lumo::ImageTextPushButton> m_ok;
};

} // namespace zorva::game::gui

#include "gui/minigame/MiniGameScreen.h"

#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screens/SessionControllerBase.h"

namespace zorva::game::gui {

MiniGameScreen::MiniGameScreen(MiniGameBasicScreenData& data)
    : BasicScreen(*data.screen_system(), ""), m_type(data.type()) {}

MiniGameScreen::~MiniGameScreen() = default;

void MiniGameScreen::complete() {
    end_(m_on_success);
}

void MiniGameScreen::press_close_button() {
    end_(m_on_failure);
}

void MiniGameScreen::end_(const Callback& outcome) {
    if (m_ended || m_popped)
        return;
    m_ended = true;
    // A copy: the outcome may replace the callbacks.
    if (const Callback run = outcome)
        run();
    if (const std::shared_ptr<SessionControllerBase> controller = session_controller())
        controller->pop_screen();
}

void MiniGameScreen::on_popped() {
    BasicScreen::on_popped();
    if (m_popped)
        return;
    m_popped = true;
    if (const Callback close = m_on_close)
        close();
}

std::shared_ptr<MiniGameScreen> create_mini_game_screen(ScreenDataBasic& data) {
    auto* mini_game = dynamic_cast<MiniGameBasicScreenData*>(&data);
    if (!mini_game || !mini_game->has_screen() || !mini_game->screen_system())
        return nullptr;
    return std::make_shared<MiniGameScreen>(*mini_game);
}

} // namespace zorva::game::gui

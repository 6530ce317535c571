#include "gui/minigame/MiniGameScreen.h"

#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screens/SessionControllerBase.h"
#include "lumo/controls/ImageTextPushButton.h"

namespace zorva::game::gui {

namespace {
constexpr const char* k_mini_game_skin_root = "menu/MiniGameScreen";
}

MiniGameScreen::MiniGameScreen(MiniGameBasicScreenData& data)
    : BasicScreen(*data.screen_system(), k_mini_game_skin_root), m_type(data.type()),
      m_close(std::make_unique<lumo::ImageTextPushButton>(
          &control(), std::string(k_mini_game_skin_root) + "/close")) {
    m_close->set_on_activated([this] { press_close_button(); });
}

MiniGameScreen::~MiniGameScreen() = default;

void MiniGameScreen::complete() {
    end_(m_on_success);
}

void MiniGameScreen::press_close_button() {
    end_(m_on_failure);
}

void MiniGameScreen::end_(const Callback& outcome) {
    if (m_ended || m_popped || !is_top_and_idle())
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

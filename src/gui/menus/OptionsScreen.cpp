#include "gui/menus/OptionsScreen.h"

#include "gui/screens/ScreenSystem.h"

#include "lumo/controls/ImageTextPushButton.h"

#include <string>

namespace zorva::game::gui {

namespace {
const char* const k_options_skin_path = "menu/options-screen";
}

OptionsScreen::OptionsScreen(ScreenSystem& system)
    : BasicModalScreen(system, k_options_skin_path),
      m_close(std::make_unique<lumo::ImageTextPushButton>(
          &control(), std::string(k_options_skin_path) + "/close")) {
    m_close->set_on_activated([this] { close_(); });
}

OptionsScreen::~OptionsScreen() = default;

void OptionsScreen::on_back() {
    close_();
}

void OptionsScreen::close_() {
    if (const std::function<void()> on_close = m_on_close)
        on_close();
}

} // namespace zorva::game::gui

/*
 * Makes the menu's controls under the screen's root control and hands the back action to the
 * owner's callback. Activating the start button puts a skin text into the title.
 */
#include "main/FirstScreen.h"

#include "zorva/lumo/controls/ImageTextPushButton.h"
#include "zorva/lumo/controls/StaticControls.h"
#include "zorva/lumo/gui/Skin.h"
#include "zorva/lumo/gui/skin_settings.h"

namespace zorva::game {

FirstScreen::FirstScreen(lumo::ScreenSystem& system, std::function<void()> on_quit)
    : BasicScreen(system, "menu/main"), m_on_quit(std::move(on_quit)) {
    // Every control of the screen is made here, children of the screen's root control.
    lumo::Control* root = &control();
    m_start = std::make_unique<lumo::ImageTextPushButton>(root, "menu/main/start");
    m_title = std::make_unique<lumo::StaticText>(root, "menu/main/title");
    m_start->set_on_activated(
        [this] { m_title->set_text(lumo::skin().text("menu/main/pressed")); });
}

// Defined here because deleting the controls through unique_ptr needs their complete types.
FirstScreen::~FirstScreen() = default;

void FirstScreen::on_back() {
    if (m_on_quit)
        m_on_quit();
}

} // namespace zorva::game

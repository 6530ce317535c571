/*
 * Joins the continue button to the function passed in and fills the title and text from one skin
 * path. The texts are not set by the constructor, so the owner calls set_texts_from before pushing
 * the dialog.
 */
#include "gui/minigame/MiniGameCompleteScreen.h"

#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"

#include <utility>

namespace zorva::game::gui {

namespace {
constexpr const char* k_complete_screen_path = "menu/MiniGameCompleteScreen";
}

MiniGameCompleteScreen::MiniGameCompleteScreen(ScreenSystem& system,
                                               std::function<void()> on_continue)
    : ModalScreenWithText(system, k_complete_screen_path),
      m_continue(std::make_unique<lumo::ImageTextPushButton>(
          &control(), std::string(k_complete_screen_path) + "/continue")) {
    m_continue->set_on_activated(std::move(on_continue));
}

MiniGameCompleteScreen::~MiniGameCompleteScreen() {
    // The button was made on the base screen's control, so it goes while the base part still
    // lives.
    m_continue.reset();
}

void MiniGameCompleteScreen::set_texts_from(const std::string& path) {
    lumo::Skin& skin = lumo::skin();
    title_spot().set_text(skin.text(path + "/@title"));
    set_text(skin.text(path + "/@text"));
}

void MiniGameCompleteScreen::on_screen_control_draw(Lumo::Graphics& g) {
    ModalScreenWithText::on_screen_control_draw(g);
}

} // namespace zorva::game::gui

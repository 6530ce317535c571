/*
 * Builds the chapter choice once, in the constructor, and afterwards only reacts to its buttons. A
 * chapter button hands its number to open_chapter_, which puts that chapter's gallery on top, and
 * the back button pops the screen. Both actions first ask is_top_and_idle(), so a second click
 * does nothing while a push or pop is still queued.
 */
#include "gui/menus/GalleriesManagerScreen.h"

#include "gui/app/game_functions.h"
#include "gui/menus/GalleryScreen.h"
#include "gui/menus/gallery_pictures.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"

#include <string>

namespace zorva::game::gui {

namespace {

constexpr const char* k_galleries_skin_path = "menu/GalleriesManagerScreen";

std::string galleries_path_(const std::string& suffix) {
    return k_galleries_skin_path + suffix;
}

} // namespace

GalleriesManagerScreen::GalleriesManagerScreen(ScreenSystem& system)
    : BasicScreen(system, k_galleries_skin_path),
      m_back(std::make_unique<lumo::ImageTextPushButton>(&control(), galleries_path_("/back"))) {
    m_back->set_on_activated([this] { on_back(); });
    // The first number without a position ends the scan: with 0, 1 and 3 placed, two buttons are
    // made and 3 is not reached.
    for (int n = 0;; ++n) {
        const std::string path = galleries_path_("/chapter_" + std::to_string(n) + "_button");
        if (!skin_has_position(path))
            break;
        auto button = std::make_shared<lumo::ImageTextPushButton>(&control(), path);
        button->set_on_activated([this, n] { open_chapter_(n); });
        button->set_enabled(!chapter_has_no_pictures(n));
        m_chapter_buttons.push_back(std::move(button));
    }
}

GalleriesManagerScreen::~GalleriesManagerScreen() = default;

void GalleriesManagerScreen::open_chapter_(int chapter) {
    if (ScreenSystem* screens = screen_system(); screens && is_top_and_idle())
        push_screen(std::make_shared<GalleryScreen>(*screens, chapter));
}

void GalleriesManagerScreen::on_back() {
    if (is_top_and_idle())
        pop_screen();
}

} // namespace zorva::game::gui

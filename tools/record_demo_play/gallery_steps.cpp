/*
 * Walks from the main menu into the first chapter's gallery, zooms its picture in and out and goes
 * back. Each step waits for its screen or picture state before the next click, so the clicks don't
 * depend on how long a change takes. A step that can't go on throws RoadError, which ends the walk
 * at that point.
 */
#include "record_demo_play/gallery_steps.h"

#include "gui/menus/GalleriesManagerScreen.h"
#include "gui/menus/GalleryScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "record_mini_game/mini_game_road.h"

namespace demo_play {

namespace {

namespace gui = zorva::game::gui;
// As long as a player looks at a picture before going on.
constexpr double k_gallery_look = 1.0;

// Both parts are needed: a picture that is still sliding doesn't count, whatever its state.
bool gallery_at_rest_(const gui::GalleryScreen& gallery, int state) {
    return !gallery.sliding() && gallery.picture_state() == state;
}

} // namespace

void visit_gallery(mini_game_road::Road& road) {
    road.click_on(road.wait_for_top<gui::MainMenuScreen>().gallery_button());
    gui::GalleriesManagerScreen& manager = road.wait_for_top<gui::GalleriesManagerScreen>();
    // Emptiness is tested first because front() of an empty list is undefined.
    if (manager.chapter_buttons().empty() || !manager.chapter_buttons().front()->enabled())
        throw mini_game_road::RoadError("the galleries offer no open chapter");
    road.click_on(*manager.chapter_buttons().front());
    gui::GalleryScreen& gallery = road.wait_for_top<gui::GalleryScreen>();
    if (!gallery.picture())
        throw mini_game_road::RoadError("chapter 0's gallery shows no picture");
    road.wait(k_gallery_look);
    // The box is read once and its middle serves both clicks; the full-screen picture covers that
    // point as well. Edges at 100 and 300 give 200.
    const auto box = gallery.picture_box();
    road.click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    if (!road.wait_until(
            [&] { return gallery_at_rest_(gallery, gui::GalleryScreen::k_full_screen); }, 5.0))
        throw mini_game_road::RoadError("the picture never filled the screen");
    road.wait(k_gallery_look);
    road.click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    if (!road.wait_until([&] { return gallery_at_rest_(gallery, gui::GalleryScreen::k_in_box); },
                         5.0))
        throw mini_game_road::RoadError("the picture never went back into its box");
    road.click_on(gallery.back_button());
    // The manager is waited for again, since the gallery has to give way before its back button
    // can be clicked.
    road.click_on(road.wait_for_top<gui::GalleriesManagerScreen>().back_button());
    road.wait_for_top<gui::MainMenuScreen>();
}

} // namespace demo_play

// The coins' and the fairy's scenes. The stage's level is outside the campaign and so has no
// display; both scenes give the desktop the demo's display, for the coin area the coins fly to
// and the rectangle the caught fairy flies to (the frames are drawn without it).
//     purse: a prize of 100 at the cursor (300, 400): the purse empties, five coins curve to the
//            coin area, shedding stars; 90 frames of 1/30 s.
//     fairy: the fairy flies in and wanders; at frame 150 a press on it catches it and it flies
//            to the display, fading; 240 frames of 1/30 s.
#include "Core/session/Session.h"
#include "fx_frames/stage.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/characters/FairyRenderer.h"
#include "gui/renderers/coins/PurseRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"

#include <functional>
#include <memory>

namespace fx_frames {

namespace {

namespace logic = zorva::game::logic;

namespace gui = zorva::game::gui;

constexpr float k_coins_scene_dt = 1.0f / 30.0f;

void give_display_(gui::GameDesktop& desktop) {
    gui::GameDesktop::Impl_& d = gui::GameDesktopTestAccess::impl(desktop);
    if (!d.m_interface)
        d.m_interface = std::make_shared<gui::Interface>(desktop, desktop.session_of());
    if (desktop.interface()->coins_quad().empty)
        fail("the demo's display has no coin area");
}

// The scene and the desktop's top drawing: the coins, the purse and the fairy all lie above the
// display.
Stage::Draw with_top_(gui::GameDesktop& desktop) {
    return [&desktop](Lumo::Graphics& g) {
        desktop.draw_scene(g, false, false);
        desktop.draw_upper(g);
    };
}

} // namespace

void purse_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    give_display_(desktop);
    if (!gui::purse_enabled())
        fail("the effects' skin does not switch the purse on");
    move_mouse({300, 400});
    const std::shared_ptr<gui::BasicGameRenderer> purse = gui::create_purse_renderer(desktop, 100);
    if (!purse)
        fail("the effects' skin lacks a value of the purse or its coins");
    desktop.add_renderer(purse);
    stage.run(90, k_coins_scene_dt, {}, with_top_(desktop));
}

void fairy_scene(Stage& stage) {
    gui::GameDesktop& desktop = stage.desktop();
    give_display_(desktop);
    auto fairy = std::make_shared<gui::FairyRenderer>(desktop);
    if (fairy->is_finished())
        fail("the fairy has no picture or its skin lacks a value");
    desktop.add_renderer(fairy);
    stage.run(
        240, k_coins_scene_dt,
        [&](int frame) {
            if (frame != 150)
                return;
            const zorva::math::Point2<float> at = fairy->position();
            move_mouse({static_cast<int>(at.x) + 10, static_cast<int>(at.y)});
            zorva::game::logic::GameAction press(logic::k_scene_press);
            desktop.session_of().packet_sender().send_packet(press);
            if (!fairy->caught())
                fail("the press beside the fairy did not catch it");
        },
        with_top_(desktop));
    if (!fairy->is_finished())
        fail("the caught fairy never reached the display");
}

} // namespace fx_frames

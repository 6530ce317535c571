// The push-screen transitions as the demo's skin sets them, on a screen that shows the "demo_fx"
// level's scene: the level records' brush (the spiral painting the screen's box in, the brush
// riding it, the backdrop darkening) and the options' wave (rows swaying in while they fade in).
// With 3-D acceleration, as the transitions run only there; a frame per fixed step of the
// application from the start to the last step, then the screen itself.
#include "fx_frames/stage.h"

#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/effects/push_screen_effect.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "lumo/effects/ScreenEffect.h"

#include <memory>
#include <string>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;

constexpr int k_frames_max = 200;

// A screen of the screen's size at the skin path that shows the stage's level scene.
class SceneScreen : public gui::BasicScreen {
public:
    SceneScreen(Stage& stage, const std::string& skin_path)
        : BasicScreen(stage.desktop().screen_system_of(), skin_path), m_stage(stage) {
        control().set_dimensions({k_screen_width, k_screen_height});
    }
    void on_screen_control_draw(Lumo::Graphics& g) override {
        BasicScreen::on_screen_control_draw(g);
        m_stage.desktop().draw_scene(g, false, false);
    }

private:
    Stage& m_stage;
};

void push_scene(Stage& stage, const std::string& skin_path) {
    zorva::game::GameApp* game = zorva::game::app();
    if (!game)
        fail("no application");
    game->set_3d_acceleration(true, false);
    if (!zorva::game::is_3d_accelerated())
        fail("the application cannot take 3-D acceleration");
    SceneScreen screen(stage, skin_path);
    const std::unique_ptr<zorva::lumo::ScreenEffect> effect =
        gui::create_push_screen_effect(screen, skin_path);
    if (!effect)
        fail("the skin gives " + skin_path + " no transition");
    effect->start();
    stage.capture([&](Lumo::Graphics& g) { effect->draw(g); });
    int frames = 0;
    bool running = true;
    while (running) {
        running = effect->calculate();
        stage.capture([&](Lumo::Graphics& g) { effect->draw(g); });
        if (++frames > k_frames_max)
            fail("the transition of " + skin_path + " never ends");
    }
    effect->stop();
    stage.capture([&](Lumo::Graphics& g) { screen.on_screen_control_draw(g); });
}

} // namespace

void push_brush_scene(Stage& stage) {
    push_scene(stage, "menu/LevelRecordsScreen");
}

void push_wave_scene(Stage& stage) {
    push_scene(stage, "menu/options-screen");
}

} // namespace fx_frames

// The game screens' start-up registrations: the builder of each kind of prepared screen data.
// Built as an object of its own and linked into every program that links the library: a static
// library's member that nothing names would be dropped with its registrations. Each screen kind
// adds its line here; a library above this one registers its own in its own unit.
#include "gui/level/screen/GameScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/screen_data/ScreenDataBasic.h"
#include "gui/screen_data/screen_builders.h"
#include "gui/story/AnimationA3D_Screen.h"
#include "gui/story/DialogScreen.h"

namespace zorva::game::gui {

namespace {

const ScreenBuilderRegistration
    k_dialog_screen_builder(ScreenDataBasic::k_dialog,
                            [](ScreenDataBasic& data) -> std::shared_ptr<BasicScreen> {
                                return create_dialog_screen(data);
                            });

const ScreenBuilderRegistration k_game_screen_builder(ScreenDataBasic::k_game, create_game_screen);

const ScreenBuilderRegistration
    k_mini_game_screen_builder(ScreenDataBasic::k_mini_game,
                               [](ScreenDataBasic& data) -> std::shared_ptr<BasicScreen> {
                                   return create_mini_game_screen(data);
                               });

const ScreenBuilderRegistration
    k_animation_screen_builder(ScreenDataBasic::k_animation,
                               [](ScreenDataBasic& data) -> std::shared_ptr<BasicScreen> {
                                   return create_animation_a3d_screen(data);
                               });

} // namespace

} // namespace zorva::game::gui

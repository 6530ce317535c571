// The show effect a game screen plays when it is pushed, chosen by the skin: the common skin's
// "push_screen_effect_type" at the screen's skin path, or at its dialog template when the path
// names none. Every game screen asks for its effect as it is built.
#pragma once

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}

namespace zorva::lumo {
class BasicScreen;
class ScreenEffect;
} // namespace zorva::lumo

namespace zorva::game::gui {

// "WavePushScreenEffect" or "BrushPushScreenEffect" (whose own skin path is the path's
// "BrushPushScreenEffect_skin_path", else the path + "/BrushPushScreenEffect"); none for any
// other text, the empty one included.
std::unique_ptr<lumo::ScreenEffect> create_push_screen_effect(lumo::BasicScreen& screen,
                                                              const std::string& skin_path);

// What the transitions share: the application's fixed step in seconds, and the black backdrop
// over the application's area at the screen's backdrop opacity times the progress, the colour
// restored after.
float push_effect_step_seconds();
void fill_push_effect_backdrop(Lumo::Graphics& g, const lumo::BasicScreen& screen, float progress);

} // namespace zorva::game::gui

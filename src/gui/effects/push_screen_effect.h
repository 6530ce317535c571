// The show effect a game screen plays when it is pushed, chosen by the skin: the common skin's
// "push_screen_effect_type" at the screen's skin path, or at its dialog template when the path
// names none. Every game screen asks for its effect as it is built.
#pragma once

#include <memory>
#include <string>

namespace zorva::lumo {
class BasicScreen;
class ScreenEffect;
} // namespace zorva::lumo

namespace zorva::game::gui {

// The kind named in the skin; none for a kind the game does not have, and so far for every kind.
std::unique_ptr<lumo::ScreenEffect> create_push_screen_effect(lumo::BasicScreen& screen,
                                                              const std::string& skin_path);

} // namespace zorva::game::gui

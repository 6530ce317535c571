// The screen that prepared screen data builds, one builder per data kind. Each screen's unit
// registers its builder at start-up (the game's screens in gui/registrations.cpp, the mini-game
// host in its own library's); the request lists build through them when a data is taken. A kind
// without a builder builds no screen.
#pragma once

#include <functional>
#include <memory>

namespace zorva::game::gui {

class BasicScreen;
class ScreenDataBasic;

// Empty when the data is not the builder's kind or cannot make its screen.
using ScreenBuilder = std::function<std::shared_ptr<BasicScreen>(ScreenDataBasic& data)>;

// Replaces the kind's builder (an empty one removes it) and answers the one it replaced.
ScreenBuilder set_screen_builder(int kind, ScreenBuilder builder);
// The screen of the data's kind; empty without a builder for it.
std::shared_ptr<BasicScreen> build_screen(ScreenDataBasic& data);

// A start-up registration, for a unit's object at namespace scope.
struct ScreenBuilderRegistration {
    ScreenBuilderRegistration(int kind, ScreenBuilder builder);
};

} // namespace zorva::game::gui

// The game played as a list of steps on the headless backend, in a sandbox prepared by
// prepare_sandbox, for the tools that write the screens a player meets: each step waits for its
// screen, lets some updates pass, may write the presented frame as a picture and check it, then
// gives the input that leads on. demo_screens and meta_shots play so.
#pragma once

#include "platform/ddraw/desktop.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace win::testing {
class ScriptedInput;
}
namespace zorva::game {
class GameApp;
}

namespace demo_play {

// The pictures written so far, by name.
using Frames = std::map<std::string, win::PresentedFrame>;
// Why the picture does not show its point; empty when it does.
using Check =
    std::function<std::string(zorva::game::GameApp&, const win::PresentedFrame&, const Frames&)>;

struct Step {
    std::string waiting_for;                          // named when it never comes
    std::function<bool(zorva::game::GameApp&)> ready; // the step's screen has come
    int settle = 0;                                   // updates let pass once it is ready
    std::string picture;                              // the frame's file name; none when empty
    std::function<void(zorva::game::GameApp&, win::testing::ScriptedInput&)> then;
    Check check; // of the picture; may be empty
};

// Far beyond what any step takes, in updates.
inline constexpr int k_step_limit = 1000;

// The frame, made opaque, as a PNG; false when it has no pixels or cannot be written.
bool write_frame(const win::PresentedFrame& frame, const std::filesystem::path& path);
// Starts the game in the current (prepared) sandbox and plays the steps, writing their pictures
// into the folder; the last step's input should end the game. The first failure, or empty.
std::string play_steps(const std::vector<Step>& steps, const std::filesystem::path& out);

} // namespace demo_play

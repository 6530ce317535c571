// The demo level's short sounds, 16-bit mono WAV at 22050 Hz: chimes made of decaying partials.
#pragma once

#include <string>
#include <vector>

namespace demo_level {

struct DemoSound {
    std::string name;  // below data/sound/game, without extension
    std::string bytes; // the whole WAV file
};

std::vector<DemoSound> demo_sounds();

} // namespace demo_level

namespace demo_level {

// The demo level's ambient sounds, named below data/sound/game/amb: a hum to loop and a bell.
std::vector<DemoSound> demo_ambient_sounds();

} // namespace demo_level

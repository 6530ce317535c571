// Which backend stands under the layer: the real one on SDL2, or the headless one for tests.
// Chosen once by LUMO_PLATFORM ("sdl", the default, or "headless"); nothing else reads it.
#pragma once

namespace win {

enum class Backend { sdl, headless };

Backend backend();
// Tests that exercise one backend's translation force it.
void force_backend(Backend kind);

} // namespace win

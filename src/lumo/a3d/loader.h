// Turns the path of an a3d file into a ready animation: the file read through the resource
// archive (the disk when the archive lacks it), its textures taken from the texture cache, and
// the sounds of its ".snd" list beside it loaded with their numbered variants. The skins' a3d
// cache, the screen-change effect and the controls call it and share the result. A loader
// thread reads the files alone (read_animation) and leaves the textures and sounds, which the
// display and the sound manager make on the main thread, to finish_animation there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::lumo::a3d {

class Animation;

// The error mode goes to the texture cache (TextureCache: 0 logs a missing texture, 1 shows a
// box, any other value is silent). Empty when the file is missing or cannot be opened or read; a
// damaged or missing sound list leaves the animation without the sounds it could not read.
std::shared_ptr<Animation> load_animation(const std::string& path, std::int32_t error_mode);

// The two halves of load_animation. read_animation reads the file and its sound list and makes
// nothing of the display's or the sound manager's: any thread may call it. finish_animation,
// on the main thread, takes the textures and loads the sounds of an animation read from the
// path.
std::shared_ptr<Animation> read_animation(const std::string& path);
void finish_animation(Animation& animation, const std::string& path, std::int32_t error_mode);

} // namespace zorva::lumo::a3d

// What the a3d animations take from the layers beside them: the language skin whose images the
// loader resolves textures with, the skin's shared images for the texture cache and the release
// of the sound ids an animation holds. Each call below goes through one replaceable function:
// the sound release is zorva::lumo::release_sound; the skin's unit points the image source at
// Skin::shared_image(path, true) and the language skin at zorva::lumo::skin once they exist.
// Tests may put their own behind any of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class DDImage;
}

namespace zorva::lumo {
class Skin;
}

namespace zorva::lumo::a3d {

// The id load_sound answers when it loaded nothing.
inline constexpr std::int32_t k_incorrect_sound_id = -1;

// The skin's shared image of a path without extension (the image loader finds it); empty when
// the file is missing, or when no source is installed.
std::shared_ptr<Lumo::DDImage> shared_skin_image(Skin* skin, const std::string& path);
// The language skin; null when no source is installed.
Skin* language_skin();
// Drops one count of a loaded sound id; nothing when no release is installed.
void release_sound_id(std::int32_t id);

using SharedImageSource =
    std::function<std::shared_ptr<Lumo::DDImage>(Skin* skin, const std::string& path)>;
using SoundRelease = std::function<void(std::int32_t id)>;
using LanguageSkinSource = std::function<Skin*()>;
// Each answers the one installed before; set once, before any animation is loaded.
SharedImageSource set_shared_image_source(SharedImageSource source);
SoundRelease set_sound_release(SoundRelease release);
LanguageSkinSource set_language_skin_source(LanguageSkinSource source);

} // namespace zorva::lumo::a3d

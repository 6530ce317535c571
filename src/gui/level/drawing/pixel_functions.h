// The packed-colour and image-alpha helpers of the level gui's image, mask and brush code, and
// the image mode a presentation names.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {
class Color;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::gui {

// Alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
std::uint32_t packed_argb(const Lumo::Color& color);
constexpr std::uint32_t packed_alpha(std::uint32_t argb) {
    return argb >> 24;
}
constexpr std::uint32_t packed_red(std::uint32_t argb) {
    return (argb >> 16) & 0xFFu;
}
constexpr std::uint32_t packed_green(std::uint32_t argb) {
    return (argb >> 8) & 0xFFu;
}
constexpr std::uint32_t packed_blue(std::uint32_t argb) {
    return argb & 0xFFu;
}

// Every pixel keeps its colour and takes the alpha (0 to 255).
void set_image_alpha(Lumo::MemoryImage& image, std::uint32_t alpha);
// Every pixel takes the alpha of the source's pixel at the same index; false, with nothing
// changed, when the source has fewer pixels.
bool copy_image_alpha(Lumo::MemoryImage& image, Lumo::MemoryImage& source);

// How a presentation's picture is laid on its quad: 0 "simple", 1 "from_parts",
// 2 "regular_triangles"; any other text is reported and gives 3.
int image_mode_from_string(const std::string& text);

} // namespace zorva::game::gui

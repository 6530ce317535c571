/*
 * Rewrites the alpha byte of whole images in place, leaving the lower 24 colour bits alone, packs
 * a colour into one word, and turns a mode name into its index.
 */
#include "gui/level/drawing/pixel_functions.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/converters/enum_strings.h"

#include <cstddef>
#include <iterator>

namespace zorva::game::gui {

namespace {

// The position in this table is the mode number, so reordering or inserting names changes what
// image_mode_from_string returns.
const char* const k_image_mode_names[] = {"simple", "from_parts", "regular_triangles"};

std::size_t pixel_count(const Lumo::MemoryImage& image) {
    return static_cast<std::size_t>(image.get_width()) *
           static_cast<std::size_t>(image.get_height());
}

} // namespace

std::uint32_t packed_argb(const Lumo::Color& color) {
    return color.to_argb();
}

void set_image_alpha(Lumo::MemoryImage& image, std::uint32_t alpha) {
    std::uint32_t* bits = image.GetBits();
    if (!bits)
        return;
    const std::size_t count = pixel_count(image);
    // Only the low byte of alpha counts: 128 turns the pixel 0xFF102030 into 0x80102030.
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = (bits[i] & 0x00FFFFFFu) | (alpha & 0xFFu) << 24;
    image.bits_changed();
}

bool copy_image_alpha(Lumo::MemoryImage& image, Lumo::MemoryImage& source) {
    const std::size_t count = pixel_count(image);
    if (pixel_count(source) < count)
        return false;
    std::uint32_t* bits = image.GetBits();
    const std::uint32_t* from = source.GetBits();
    // Without pixel memory on either side the copy succeeds only if there was nothing to copy.
    if (!bits || !from)
        return count == 0;
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = (bits[i] & 0x00FFFFFFu) | (from[i] & 0xFF000000u);
    image.bits_changed();
    return true;
}

int image_mode_from_string(const std::string& text) {
    return lib::enum_from_string(k_image_mode_names,
                                 static_cast<int>(std::size(k_image_mode_names)), text, true);
}

} // namespace zorva::game::gui

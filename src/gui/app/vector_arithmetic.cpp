/*
 * Holds the helpers that need the full image types, so that the header can do with forward
 * declarations.
 */
#include "gui/app/vector_arithmetic.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lumo/app/utils.h"

namespace zorva::game {

std::int32_t index_2d(std::int32_t x, std::int32_t y, const Lumo::MemoryImage& image) {
    return lumo::pixel_index(x, y, image);
}

namespace gui {

math::Point2<int> image_size(const Lumo::Image& image) {
    return {image.get_width(), image.get_height()};
}

math::Point2<int> image_size_or_zero(const Lumo::Image* image) {
    // Lets callers measure an optional image without a null check of their own.
    return image ? image_size(*image) : math::Point2<int>(0, 0);
}

} // namespace gui

} // namespace zorva::game

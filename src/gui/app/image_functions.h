// Image helpers of the game's screens and renderers: mirroring in place, the colour statistics
// and the colour adjustment that an object's drawing parameters ask for, a frame drawn from the
// corners of a larger frame picture, a text rendered into an image, and clipped draws.
#pragma once

#include "lumo/gui/ImageRef.h"

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Point2.h"

#include <array>
#include <memory>
#include <string>

namespace Lumo {
class Font;
class Graphics;
class Image;
class MemoryImage;
class Rect;
} // namespace Lumo

namespace zorva::game::logic {
class ShapeQuad;
}

namespace zorva::game {

// Per channel, red, green and blue, from 0 to 255; alpha is not looked at.
struct ImageColorStatistics {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
    std::array<float, 3> average{};
};

// Swaps the pixels in place, each pair once; no change is announced. Nothing without a flag.
void mirror_image(Lumo::MemoryImage& image, bool horizontally, bool vertically);
// An image without pixels gives zeros throughout.
ImageColorStatistics image_color_statistics(Lumo::MemoryImage& image);
// A new image: the source's pixels (mirrored by the parameters' flags when apply_mirroring)
// with the parameters' colourise or hue, brightness, contrast, saturation and alpha applied.
ImageRef adjust_image_colors(Lumo::MemoryImage& image, const logic::ShapeQuad& params,
                             bool apply_mirroring);
// Whether adjust_image_colors would give an identical copy.
bool color_params_neutral(const logic::ShapeQuad& params, bool apply_mirroring);
// The rectangle covered by the four corners of the image's cel, each a quarter of the
// rectangle; nothing when the rectangle is larger than the cel.
void draw_image_corners(Lumo::Graphics& g, Lumo::Image* image, const Lumo::Rect& rect);
// One line of text in a new transparent image of exactly the string spot's size.
std::shared_ptr<Lumo::MemoryImage> make_text_image(Lumo::Font* font, const std::wstring& text,
                                                   const Lumo::Color& color);
// Through a copy of the context narrowed to the clip rectangle.
void draw_image_clipped(Lumo::Graphics& g, const Lumo::Rect& clip, Lumo::Image* image,
                        const math::Point2<float>& point);
void draw_text_clipped(Lumo::Graphics& g, const std::wstring& text, const math::Point2<int>& point,
                       Lumo::Font* font, const Lumo::Color& color, const Lumo::Rect& clip);

} // namespace zorva::game

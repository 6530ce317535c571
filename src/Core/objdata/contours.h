// Outlines of objects: a band of one colour around the visible pixels of an object's image,
// fading from the object outwards. Task pictures and the disappearance and highlight effects
// draw it beneath or instead of the object. A plain band, a smooth one that weighs distances by
// the object's own alpha, and a cheaper smooth one (a single wave) for large areas.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Box2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {
class MemoryImage;
}

namespace zorva::game::core {

// How an outline looks, as the common skin gives it.
struct ContourParams {
    Lumo::Color color{255, 255, 255, 255};
    std::int32_t width = 3;     // band width in pixels
    std::int32_t alpha_0 = 255; // alpha next to the object
    std::int32_t alpha_1 = 255; // alpha at the band's outer end
    bool smooth = true;

    // "color", "width", "alpha_0", "alpha_1" and "smooth" at the skin path. Without force both
    // "color" and "width" must be there; false, nothing changed, when one is missing.
    bool read(const std::string& skin_path, bool force);
};

// The box is of the image, right and bottom outside it; k the image-alpha factor of the
// object's drawing parameters (the image's alpha is its own times 1 + k). The outline is
// (box width + 2 width) x (box height + 2 width), every pixel of the colour, varying in alpha;
// output pixel (X, Y) lies over image pixel (X - width + left, Y - width + top). A k of -1 or
// less is reported and taken as 0; image pixels outside the image read as transparent.
std::shared_ptr<Lumo::MemoryImage> create_contour(Lumo::MemoryImage* image,
                                                  const math::Box2<std::int32_t>& box, float k,
                                                  const Lumo::Color& color, std::int32_t width,
                                                  std::int32_t alpha_0, std::int32_t alpha_1,
                                                  bool smooth);
std::shared_ptr<Lumo::MemoryImage> create_contour(Lumo::MemoryImage* image,
                                                  const math::Box2<std::int32_t>& box, float k,
                                                  const ContourParams& params);
// The smooth variants; create_contour chooses the single wave when box area x width^2 (a 32-bit
// unsigned product) is above 1000000.
std::shared_ptr<Lumo::MemoryImage> create_contour_smooth(Lumo::MemoryImage* image,
                                                         const math::Box2<std::int32_t>& box,
                                                         float k, const Lumo::Color& color,
                                                         std::int32_t width, std::int32_t alpha_0,
                                                         std::int32_t alpha_1);
std::shared_ptr<Lumo::MemoryImage>
create_contour_smooth_one_wave(Lumo::MemoryImage* image, const math::Box2<std::int32_t>& box,
                               float k, const Lumo::Color& color, std::int32_t width,
                               std::int32_t alpha_0, std::int32_t alpha_1);
// Whether create_contour takes the single wave for a box and width.
bool contour_uses_one_wave(const math::Box2<std::int32_t>& box, std::int32_t width);

// The pixel's alpha without the factor 1 + k, at most 255; as a float and rounded.
float pixel_alpha_orig(Lumo::MemoryImage& image, std::int32_t x, std::int32_t y, float k);
std::int32_t pixel_alpha_orig_i(Lumo::MemoryImage& image, std::int32_t x, std::int32_t y, float k);

} // namespace zorva::game::core

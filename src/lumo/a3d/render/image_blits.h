// Whole images drawn through a drawing context with an explicit opacity or colour and draw mode
// instead of the context's own colour state: at a point, stretched, scaled, rotated, or on four
// corners. An opacity at or below 0 (or not a number) draws nothing and one above 1 counts as 1.
// Positions are moved by the context's translation and rounded down from the half.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>

namespace Lumo {
class Color;
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::lumo::a3d {

// Opaque white in the normal draw mode.
void blit_image(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x, std::int32_t y);
void blit_image_alpha(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x, std::int32_t y,
                      float opacity, std::int32_t draw_mode);
// Cut to the destination and the context's clip.
void blit_image_colored(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                        std::int32_t y, const Lumo::Color& color, std::int32_t draw_mode);
// Through the context's own stretched draw; nothing for a width or a height of 0.
void blit_image_stretched(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                          std::int32_t y, std::int32_t width, std::int32_t height);
void blit_image_scaled_alpha(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                             std::int32_t y, float opacity, float scale, std::int32_t draw_mode);
// Scale 1 is blit_image_colored; nothing at or below 0.
void blit_image_scaled(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x, std::int32_t y,
                       const Lumo::Color& color, float scale, std::int32_t draw_mode);
void blit_image_rotated_alpha(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                              std::int32_t y, float opacity, float angle, std::int32_t draw_mode);
// About the image's centre.
void blit_image_rotated_centred(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                                std::int32_t y, const Lumo::Color& color, float angle,
                                std::int32_t draw_mode);
void blit_image_rotated_about_alpha(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                                    std::int32_t y, float opacity, float angle, float centre_x,
                                    float centre_y, std::int32_t draw_mode);
// The angle turns the other way round from the destination's rotated blit; the centre is
// relative to the position.
void blit_image_rotated(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                        std::int32_t y, const Lumo::Color& color, float angle, float centre_x,
                        float centre_y, std::int32_t draw_mode);
// The corners take the image's top left, top right, bottom right and bottom left as they are;
// the context adds its translation.
void blit_image_quad_alpha(Lumo::Image* image, Lumo::Graphics* graphics,
                           const math::Point2<float>& corner1, const math::Point2<float>& corner2,
                           const math::Point2<float>& corner3, const math::Point2<float>& corner4,
                           float opacity, std::int32_t draw_mode);
void blit_image_quad(Lumo::Image* image, Lumo::Graphics* graphics,
                     const math::Point2<float>& corner1, const math::Point2<float>& corner2,
                     const math::Point2<float>& corner3, const math::Point2<float>& corner4,
                     const Lumo::Color& color, std::int32_t draw_mode);

} // namespace zorva::lumo::a3d

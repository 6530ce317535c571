// Image helpers that renderers, mini-games, tutorials and menus share: copies and silhouettes,
// frame grids, pixel reads, clipping, PNG dumps, alpha-modulated draws, outlines and colour
// interpolation. None keeps state; every draw restores what it changes of the context, except
// where said.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class GraphicsState;
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::lib {

// Where a frame lies in a picture and where it is drawn: for a whole still image the offset is
// (0, 0) and the box the image.
struct ImageFrame {
    math::Point2<int> offset;
    math::Box2<int> box;
};

struct Circle {
    math::Point2<float> centre;
    float radius = 0;
};

// A transparent memory image of the same size with the whole image drawn on it in white.
std::shared_ptr<Lumo::MemoryImage> copy_to_memory_image(Lumo::Image* image);
// The image's row count becomes rows and the skin's regular frame data of it are cut again from
// its new grid; frames read from an "_anim.dat" file stay. Always true.
bool set_image_rows(Lumo::Image* image, int rows);
// Black with the source alpha scaled by a / 256; the source's colours are dropped.
std::shared_ptr<Lumo::MemoryImage> make_silhouette_image(Lumo::MemoryImage& image, int a);
// Black of that alpha over the box in the current draw mode; the colour is restored.
void darken_box(Lumo::Graphics& graphics, const math::Box2<int>& box, int alpha);
// Mode 0 the pixel's alpha, mode 1 the mean of its colours, any other mode 0; 0 outside.
int pixel_value(Lumo::MemoryImage& image, const math::Point2<int>& point, int mode);
ImageFrame image_frame(const math::Dimensions2<int>& size);
// The image's box at the position, moved by the state's translation (truncated) and cut to its
// clip: destination is that box, source the same part in the image's own coordinates.
void clipped_image_rects(const Lumo::GraphicsState& state, Lumo::Image* image,
                         const math::Point2<int>& position, Lumo::Rect& source_rect,
                         Lumo::Rect& dest_rect);
// Creates the missing folders of the path first; false (and a soft check) when not written.
bool save_image_png(const std::string& path, Lumo::MemoryImage& image);
// The same as a JPEG of the quality (0 to 100); the alpha is dropped.
bool save_image_jpeg(const std::string& path, Lumo::MemoryImage& image, int quality);

// Modulated by white of that alpha, colorizing on; colour and colorize flag restored. With
// snap the point is truncated and drawn in whole pixels.
void draw_image_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                           const math::Point2<int>& point, int alpha);
void draw_image_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                           const math::Point2<float>& point, int alpha);
void draw_image_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                           const math::Point2<float>& point, int alpha, bool snap);
// The first image drawn whole at full alpha and the second over it with alpha, as
// draw_image_with_alpha draws each. On the accelerated screen the two of one size are drawn in
// one pass that never reads what lies below; that gives the same colours where the second is
// opaque.
void draw_images_crossfaded(Lumo::Graphics& graphics, Lumo::Image* first, Lumo::Image* second,
                            const math::Point2<int>& point, int alpha);
void draw_image_part_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                                const math::Point2<int>& point, const Lumo::Rect& source_rect,
                                int alpha);
void draw_image_part_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                                const math::Point2<float>& point, const Lumo::Rect& source_rect,
                                int alpha);
void draw_image_part_with_alpha(Lumo::Graphics& graphics, Lumo::Image* image,
                                const math::Point2<float>& point, const Lumo::Rect& source_rect,
                                int alpha, bool snap);
// The whole image as the context stands.
void draw_image_snapped(Lumo::Graphics& graphics, Lumo::Image* image,
                        const math::Point2<float>& point, bool snap);

// n lines between points of the circle, the colour restored afterwards.
void draw_circle_outline(Lumo::Graphics& graphics, const Circle& circle, const Lumo::Color& color,
                         int n);
// The three edges; the colour is left set.
void draw_triangle_outline(Lumo::Graphics& graphics, const math::Point2<float>& a,
                           const math::Point2<float>& b, const math::Point2<float>& c,
                           const Lumo::Color& color);

// from + k · (to − from) per channel, truncated. A k outside [0, 1] is reported but used; one
// that is no finite number is taken as 0.
Lumo::Color blend_colors(const Lumo::Color& from, const Lumo::Color& to, float k);
// The value moved into [low, high) by whole steps of high − low; unchanged unless low < high.
unsigned wrap_index(unsigned value, unsigned low, unsigned high);

} // namespace zorva::game::lib

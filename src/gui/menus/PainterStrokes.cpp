#include "gui/menus/PainterStrokes.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/brush/BrushParams.h"
#include "zorva/math/plateau_profile.h"
#include "zorva/math/small_helpers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zorva::game::gui::painter {

namespace {

// The rows a segment wrote, so that only they are marked changed.
struct RowsWritten {
    int first = std::numeric_limits<int>::max();
    int last = -1;

    void note(int y) {
        first = std::min(first, y);
        last = std::max(last, y);
    }
    void mark(Lumo::MemoryImage& image) const {
        if (first <= last)
            image.rows_changed(first, last - first + 1);
    }
};

// The profile's value at the distance as the pixels take it: truncated, at most full alpha.
int brush_value_(float d, const lib::BrushParams& params) {
    const int v = math::truncate_to_int(
        math::plateau_profile(d, params.size, params.alpha_max, params.smooth_len));
    return std::min(v, 255);
}

// The one walk of both cases: every paintable pixel within the brush of a width × height image
// with its value above 0 goes to write(x, y, v), and the rows written are marked changed.
template <class Write>
void walk_(Lumo::MemoryImage& written, int width, int height, Lumo::MemoryImage& mask,
           math::Point2<int> a, math::Point2<int> b, const lib::BrushParams& params,
           Write&& write) {
    const std::uint32_t* mask_bits = mask.GetBits();
    const int mask_width = mask.get_width(), mask_height = mask.get_height();
    RowsWritten rows;
    for_each_capsule_pixel(a, b, params.size * 0.5f, width, height, [&](int x, int y, float d) {
        if (x >= mask_width || y >= mask_height || !paintable(mask_bits[y * mask_width + x]))
            return;
        const int v = brush_value_(d, params);
        if (v <= 0)
            return;
        write(x, y, static_cast<std::uint32_t>(v));
        rows.note(y);
    });
    rows.mark(written);
}

} // namespace

void paint_segment(Lumo::MemoryImage& stroke_layer, Lumo::MemoryImage& mask, math::Point2<int> a,
                   math::Point2<int> b, const lib::BrushParams& params, std::uint32_t rgb) {
    std::uint32_t* bits = stroke_layer.GetBits();
    const int width = stroke_layer.get_width();
    const std::uint32_t colour = rgb & 0x00FFFFFFu;
    walk_(stroke_layer, width, stroke_layer.get_height(), mask, a, b, params,
          [=](int x, int y, std::uint32_t v) {
              std::uint32_t& pixel = bits[y * width + x];
              pixel = std::max(pixel >> 24, v) << 24 | colour;
          });
}

void erase_segment(Lumo::MemoryImage& canvas, Lumo::MemoryImage& start_copy,
                   Lumo::MemoryImage& mask, math::Point2<int> a, math::Point2<int> b,
                   const lib::BrushParams& params) {
    std::uint32_t* bits = canvas.GetBits();
    const std::uint32_t* start_bits = start_copy.GetBits();
    const int width = canvas.get_width(), start_width = start_copy.get_width();
    // The copy is the canvas's size while the board keeps them so; a smaller one bounds the walk.
    walk_(canvas, std::min(width, start_width),
          std::min(canvas.get_height(), start_copy.get_height()), mask, a, b, params,
          [=](int x, int y, std::uint32_t v) {
              std::uint32_t& pixel = bits[y * width + x];
              const std::uint32_t from = start_bits[y * start_width + x] >> 24;
              const std::uint32_t lowered = from > v ? from - v : 0;
              pixel = std::min(pixel >> 24, lowered) << 24 | (pixel & 0x00FFFFFFu);
          });
}

} // namespace zorva::game::gui::painter

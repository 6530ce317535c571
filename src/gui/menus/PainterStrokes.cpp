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

} // namespace

void paint_segment(Lumo::MemoryImage& stroke_layer, Lumo::MemoryImage& mask, math::Point2<int> a,
                   math::Point2<int> b, const lib::BrushParams& params, std::uint32_t rgb) {
    std::uint32_t* bits = stroke_layer.GetBits();
    const std::uint32_t* mask_bits = mask.GetBits();
    const int width = stroke_layer.get_width();
    const int mask_width = mask.get_width(), mask_height = mask.get_height();
    const std::uint32_t colour = rgb & 0x00FFFFFFu;
    RowsWritten rows;
    for_each_capsule_pixel(
        a, b, params.size * 0.5f, width, stroke_layer.get_height(), [&](int x, int y, float d) {
            if (x >= mask_width || y >= mask_height || !paintable(mask_bits[y * mask_width + x]))
                return;
            const int v = brush_value_(d, params);
            if (v <= 0)
                return;
            std::uint32_t& pixel = bits[y * width + x];
            const auto alpha = std::max(pixel >> 24, static_cast<std::uint32_t>(v));
            pixel = alpha << 24 | colour;
            rows.note(y);
        });
    rows.mark(stroke_layer);
}

void erase_segment(Lumo::MemoryImage& canvas, Lumo::MemoryImage& start_copy,
                   Lumo::MemoryImage& mask, math::Point2<int> a, math::Point2<int> b,
                   const lib::BrushParams& params) {
    std::uint32_t* bits = canvas.GetBits();
    const std::uint32_t* start_bits = start_copy.GetBits();
    const std::uint32_t* mask_bits = mask.GetBits();
    const int width = canvas.get_width();
    // The copy is the canvas's size while the board keeps them so; a smaller one bounds the walk.
    const int walk_width = std::min(width, start_copy.get_width());
    const int walk_height = std::min(canvas.get_height(), start_copy.get_height());
    const int start_width = start_copy.get_width();
    const int mask_width = mask.get_width(), mask_height = mask.get_height();
    RowsWritten rows;
    for_each_capsule_pixel(
        a, b, params.size * 0.5f, walk_width, walk_height, [&](int x, int y, float d) {
            if (x >= mask_width || y >= mask_height || !paintable(mask_bits[y * mask_width + x]))
                return;
            const int v = brush_value_(d, params);
            if (v <= 0)
                return;
            std::uint32_t& pixel = bits[y * width + x];
            const int from = static_cast<int>(start_bits[y * start_width + x] >> 24);
            const auto lowered = static_cast<std::uint32_t>(std::max(from - v, 0));
            const std::uint32_t alpha = std::min(pixel >> 24, lowered);
            pixel = alpha << 24 | (pixel & 0x00FFFFFFu);
            rows.note(y);
        });
    rows.mark(canvas);
}

} // namespace zorva::game::gui::painter

// The brush effect's stroke data files and the brush transition's sprite: the 1-s zigzag swipe
// that wipes the brush take effect's picture away (fx/brush), and the spiral along which the
// brush transition paints a screen in (fx/push_brush), both written through the game's own
// stroke writer; the transition's brush, a flat paint brush with its bristles down and left.
#include "make_fx_demo/fx_demo.h"

#include "framework/graphics/imagefiles/Image.h"
#include "logic/objdata/strokes/BrushStroke.h"

#include <cmath>
#include <string>

namespace fx_demo {

namespace {

namespace logic = zorva::game::logic;

// The take effect's picture: the vase and its outline band of 6 all round.
constexpr int k_swipe_width = 96 + 2 * 6;
constexpr int k_swipe_height = 128 + 2 * 6;
// The brush transition's box on the screen (the skin's "box_for_brush").
constexpr int k_box_width = 800;
constexpr int k_box_height = 600;

void write_stroke(FxDemo& demo, const std::string& path, const logic::BrushStroke& stroke) {
    demo.written(path, logic::save_brush_stroke(demo.full_path(path).string(), stroke));
}

// A stroke over a picture of that size with a full-strength brush, its points yet to come.
logic::BrushStroke empty_stroke(int width, int height, float size, float smooth_len) {
    logic::BrushStroke stroke;
    stroke.size = {width, height};
    stroke.brush = {size, 255, smooth_len};
    return stroke;
}

// Back and forth across the picture, top to bottom, in one second.
logic::BrushStroke swipe() {
    logic::BrushStroke stroke = empty_stroke(k_swipe_width, k_swipe_height, 56, 16);
    const float w = static_cast<float>(k_swipe_width);
    const float corners[][2] = {{0, 8}, {w, 36}, {0, 70}, {w, 102}, {0, 134}};
    for (int i = 0; i < 5; ++i)
        stroke.keys.positions.push_back(
            {static_cast<float>(i) * 0.25f, {corners[i][0], corners[i][1]}});
    return stroke;
}

// Out from the box's centre in two and a half turns, a key every 40 ms over 1.2 s.
logic::BrushStroke spiral() {
    logic::BrushStroke stroke = empty_stroke(k_box_width, k_box_height, 170, 50);
    constexpr int k_keys = 31;
    for (int i = 0; i < k_keys; ++i) {
        const double t = static_cast<double>(i) / (k_keys - 1);
        const double angle = t * 2.5 * 2 * k_pi;
        const double radius = 20 + 460 * t;
        const float x = static_cast<float>(k_box_width / 2 + radius * std::cos(angle));
        const float y = static_cast<float>(k_box_height / 2 + radius * 0.75 * std::sin(angle));
        stroke.keys.positions.push_back({static_cast<float>(t * 1.2), {x, y}});
    }
    return stroke;
}

// A flat brush: a wooden handle to the top right, a metal band, dark bristles at the bottom left.
std::unique_ptr<ImageLib::Image> push_brush() {
    constexpr int k_side = 40;
    auto picture = blank_picture(k_side, k_side);
    for (int y = 0; y < k_side; ++y)
        for (int x = 0; x < k_side; ++x) {
            // Along the brush (from its tip at the bottom left) and across it.
            const double along = (x + (k_side - 1 - y)) / std::sqrt(2.0);
            const double across = std::abs(x - (k_side - 1 - y)) / std::sqrt(2.0);
            std::uint32_t pixel = 0;
            if (along < 16 && across < 7)
                pixel = argb(255, 60 + static_cast<int>(across) * 4, 40, 30);
            else if (along < 21 && across < 6)
                pixel = argb(255, 190, 190, 200);
            else if (along < 54 && across < 3)
                pixel = argb(255, 170, 110, 50);
            put_pixel(*picture, x, y, pixel);
        }
    return picture;
}

} // namespace

void write_brush_strokes_data(FxDemo& demo) {
    write_stroke(demo, "fx/brush/brush_data.dat", swipe());
    write_stroke(demo, "fx/push_brush/brush_data.dat", spiral());
    demo.write_picture("Gui/Effects/BrushPushScreenEffect/brush.png", *push_brush());
}

} // namespace fx_demo

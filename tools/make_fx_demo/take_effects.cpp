// The take, open and trophy star effects' data: the four star pictures the language skin names,
// the brush picture, the brush take effect's common-skin nodes (the coin explosion's come with the
// coins' data), and the vase of "demo_fx" that the effects are played on. The stroke the brush
// follows is the brush strokes' writer's (brush_strokes_data.cpp).
#include "make_fx_demo/fx_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fx_demo {

namespace {

constexpr int k_star_side = 16;

// A soft round glow with a four-pointed cross through it, of the colour: bright and small, as
// an additive sparkle looks.
std::unique_ptr<ImageLib::Image> sparkle(int r, int g, int b) {
    auto picture = blank_picture(k_star_side, k_star_side);
    const double centre = (k_star_side - 1) / 2.0;
    for (int y = 0; y < k_star_side; ++y)
        for (int x = 0; x < k_star_side; ++x) {
            const double dx = std::abs(x - centre);
            const double dy = std::abs(y - centre);
            const double glow = std::max(0.0, 1.0 - std::hypot(dx, dy) / 6.0);
            const double cross = std::max(0.0, 1.0 - std::min(dx, dy) / 1.2) *
                                 std::max(0.0, 1.0 - std::max(dx, dy) / 8.0);
            const double light = std::min(1.0, glow * glow + cross);
            const int alpha = static_cast<int>(std::lround(255.0 * light));
            picture->m_bits[static_cast<std::size_t>(y * k_star_side + x)] =
                alpha ? argb(alpha, r, g, b) : 0u;
        }
    return picture;
}

// A round brush head of brown bristles with a darker rim.
std::unique_ptr<ImageLib::Image> brush_head() {
    constexpr int k_side = 24;
    auto picture = blank_picture(k_side, k_side);
    for (int y = 0; y < k_side; ++y)
        for (int x = 0; x < k_side; ++x) {
            const double d = std::hypot(x - 11.5, y - 11.5);
            if (d > 11.5)
                continue;
            const bool rim = d > 9.5;
            const int streak = (x * 7 + y * 3) % 5 == 0 ? 24 : 0;
            picture->m_bits[static_cast<std::size_t>(y * k_side + x)] =
                rim ? argb(255, 90, 60, 30) : argb(255, 160 - streak, 110 - streak, 60);
        }
    return picture;
}

// A blue vase with a golden band: a picture with a curved outline for the stars to follow.
std::unique_ptr<ImageLib::Image> vase() {
    constexpr int k_width = 96;
    constexpr int k_height = 128;
    auto picture = blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y) {
        // A neck at the top, a round belly below it.
        const double t = static_cast<double>(y) / (k_height - 1);
        const double half =
            t < 0.25 ? 7.0 + 4.0 * t : 8.0 + 15.0 * std::sin((t - 0.25) / 0.75 * 3.1416);
        for (int x = 0; x < k_width; ++x) {
            const double dx = std::abs(x - 47.5);
            if (dx > std::max(half, 12.0))
                continue;
            const bool band = y >= 68 && y < 80;
            const int shade = static_cast<int>(40.0 * dx / 48.0);
            picture->m_bits[static_cast<std::size_t>(y * k_width + x)] =
                band ? argb(255, 230 - shade, 200 - shade, 90)
                     : argb(255, 40, 80 - shade, 190 - shade);
        }
    }
    return picture;
}

} // namespace

void write_take_effects_data(FxDemo& demo) {
    demo.write_picture("fx/effect_take_obj.png", *sparkle(255, 236, 170));
    demo.write_picture("fx/effect_tip_star.png", *sparkle(255, 244, 200));
    demo.write_picture("fx/effect_open_obj__star_moving.png", *sparkle(255, 226, 140));
    demo.write_picture("fx/effect_open_obj__star_inside.png", *sparkle(255, 250, 220));
    demo.write_picture("fx/brush/brush.png", *brush_head());
    demo.write_picture("Gui/Objects/fx_vase.png", *vase());

    demo.add_skin_nodes(
        "    " +
        xml_element(
            "take_obj_effects", {},
            xml_element("TakeObjEffectBrush",
                        {{"data_path", "data/fx/brush"},
                         {"playing_time", number(1.0)},
                         {"brush_shift_from_center", pair_text(-12, -12)}},
                        xml_element("contour_appearance_params",
                                    {{"alpha_dst", number(255)}, {"alpha_speed", number(255)}}) +
                            xml_element("contour_params", {{"color", "255;236;170"},
                                                           {"width", number(6)},
                                                           {"alpha_0", number(255)},
                                                           {"alpha_1", number(96)},
                                                           {"smooth", "true"}}))) +
        "\n");
    demo.add_object({"fx_vase",
                     "    <presentation id=\"fx_vase\" file_name=\"fx_vase.png\" "
                     "junction_point=\"48;64\"/>\n",
                     512.0f, 384.0f, true});
}

} // namespace fx_demo

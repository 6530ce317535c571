// The coins', the purse's and the fairy's part of the effects' demo data: a spinning coin of
// eight cels, a purse of six cels from full to empty, the coin's star, the fairy's four wing
// frames and its glow, the four short sounds, and their common-skin nodes.
#include "framework/graphics/imagefiles/Image.h"
#include "make_fx_demo/fx_demo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fx_demo {

namespace {

// The drawing functions below use half of these sides as plain numbers (12, 24, 48 and 6), so a
// changed side needs its numbers changed as well.
constexpr int k_coin_side = 24;
// The cel counts set both the height of a picture and the row count in its skin node, which keeps
// the two in step.
constexpr int k_coin_cels = 8;
constexpr int k_purse_side = 48;
constexpr int k_purse_cels = 6;
constexpr int k_fairy_side = 48;
constexpr int k_fairy_cels = 4;
constexpr int k_halo_side = 96;
constexpr int k_coin_star_side = 12;

// The coin turning about its upright axis: an ellipse whose width follows the turn, gold with a
// darker rim.
std::unique_ptr<ImageLib::Image> coin_picture_() {
    // The cels are stacked top to bottom in one column, so this sheet is 24 wide and 192 high, and
    // cel n starts at row n * 24.
    auto image = blank_picture(k_coin_side, k_coin_side * k_coin_cels);
    for (int cel = 0; cel < k_coin_cels; ++cel) {
        // The eight cels cover half a turn: the half width goes 11, 10.2, 7.8, 4.2, then 1.5 edge
        // on, and back up to 10.2. A ninth cel would equal the first, so the loop closes without a
        // jump. The lower limit of 1.5 keeps the edge-on coin visible and the division below away
        // from zero.
        const double half_w = std::max(1.5, 11.0 * std::fabs(std::cos(cel * k_pi / k_coin_cels)));
        for (int y = 0; y < k_coin_side; ++y)
            for (int x = 0; x < k_coin_side; ++x) {
                const double dx = (x + 0.5 - 12.0) / half_w;
                const double dy = (y + 0.5 - 12.0) / 11.0;
                // The squared distance from the middle, scaled so that 1 is the coin's edge. The
                // rim's limit of 0.7 therefore lies at about 84% of the radius.
                const double r = dx * dx + dy * dy;
                if (r > 1.0)
                    continue;
                // At most 40, so the red of 215 + shine cannot pass 255.
                const int shine = static_cast<int>(40 * (1.0 - r));
                put_pixel(*image, x, cel * k_coin_side + y,
                          r > 0.7 ? argb(255, 190, 130, 20)
                                  : argb(255, 215 + shine, 170 + shine, 40 + shine / 2));
            }
    }
    return image;
}

// A brown bag tied at the neck, the gold inside falling from full to empty over the cels.
std::unique_ptr<ImageLib::Image> purse_picture_() {
    auto image = blank_picture(k_purse_side, k_purse_side * k_purse_cels);
    for (int cel = 0; cel < k_purse_cels; ++cel) {
        // The gold's top row moves down by 5.6 a cel, from 16 in the first to 44 in the last. The
        // gold's own ellipse ends at row 42, so the last cel shows none. The division needs at
        // least two cels.
        const double gold_top = 16.0 + 28.0 * cel / (k_purse_cels - 1);
        for (int y = 0; y < k_purse_side; ++y)
            for (int x = 0; x < k_purse_side; ++x) {
                const double dx = (x + 0.5 - 24.0) / 20.0;
                const double dy = (y + 0.5 - 28.0) / 18.0;
                const bool bag = dx * dx + dy * dy <= 1.0;
                // The whole-number division narrows the neck in one step: 11 pixels wide in rows 6
                // to 8, 9 pixels in rows 9 to 11.
                const bool neck = y >= 6 && y < 12 && std::abs(x - 24) < 6 - (y - 6) / 3;
                std::uint32_t colour = 0;
                if (neck)
                    colour = argb(255, 110, 60, 25);
                // Tested after the neck, so the bag wins in rows 10 and 11, where the two overlap.
                if (bag)
                    colour = y >= gold_top && dx * dx + dy * dy < 0.7 ? argb(255, 235, 190, 50)
                                                                      : argb(255, 140, 80, 35);
                // Zero stands for a pixel that no shape covers. The real colours all have a
                // nonzero alpha, so none is mistaken for it.
                if (colour)
                    put_pixel(*image, x, cel * k_purse_side + y, colour);
            }
    }
    return image;
}

// A soft four-pointed star, white at its heart.
std::unique_ptr<ImageLib::Image> coin_star_picture_() {
    auto image = blank_picture(k_coin_star_side, k_coin_star_side);
    for (int y = 0; y < k_coin_star_side; ++y)
        for (int x = 0; x < k_coin_star_side; ++x) {
            const double dx = std::fabs(x + 0.5 - 6.0);
            const double dy = std::fabs(y + 0.5 - 6.0);
            // The product term pinches the diagonals and leaves the arms long. Beside an axis the
            // value falls 0.75, 0.42, 0.08 over three pixels, while the pixel at 1.5, 1.5 from the
            // middle already gives zero. The same value drives the alpha and the blue, so the arms
            // turn yellower as they fade.
            const double v = std::max(0.0, 1.0 - (dx * dy / 3.0 + (dx + dy) / 6.0));
            if (v > 0)
                put_pixel(
                    *image, x, y,
                    argb(static_cast<int>(255 * v), 255, 240, static_cast<int>(140 + 115 * v)));
        }
    return image;
}

// A small figure in green with two pale wings that beat over the four cels.
std::unique_ptr<ImageLib::Image> fairy_picture_() {
    auto image = blank_picture(k_fairy_side, k_fairy_side * k_fairy_cels);
    for (int cel = 0; cel < k_fairy_cels; ++cel) {
        // Takes the values 0, 1, 0, -1 over the four cels, so the first and third look alike and
        // the beat runs middle, up, middle, down.
        const double lift = std::sin(cel * 2.0 * k_pi / k_fairy_cels);
        for (int y = 0; y < k_fairy_side; ++y)
            for (int x = 0; x < k_fairy_side; ++x) {
                const double bx = (x + 0.5 - 24.0) / 5.0;
                const double by = (y + 0.5 - 26.0) / 11.0;
                const double hx = (x + 0.5 - 24.0) / 4.0;
                const double hy = (y + 0.5 - 12.0) / 4.0;
                // Distance from the upright middle line, without its sign, so that one ellipse
                // test draws both wings as mirror images.
                const double side = std::fabs(x + 0.5 - 24.0);
                // The wing's centre moves to row 22, 14, 22 and 30 while its half height goes 7,
                // 10, 7 and 4, so the divisor never comes near zero.
                const double wy = (y + 0.5 - (22.0 - 8.0 * lift)) / (7.0 + 3.0 * lift);
                const double wx = (side - 12.0) / 10.0;
                std::uint32_t colour = 0;
                // The shapes are tested from back to front and the last match sets the colour: the
                // body covers the wings, and the head covers both.
                if (wx * wx + wy * wy <= 1.0)
                    colour = argb(170, 220, 240, 255);
                if (bx * bx + by * by <= 1.0)
                    colour = argb(255, 40, 200, 90);
                if (hx * hx + hy * hy <= 1.0)
                    colour = argb(255, 250, 220, 190);
                if (colour)
                    put_pixel(*image, x, cel * k_fairy_side + y, colour);
            }
    }
    return image;
}

// A warm glow fading from the middle, drawn additively.
std::unique_ptr<ImageLib::Image> halo_picture_() {
    auto image = blank_picture(k_halo_side, k_halo_side);
    for (int y = 0; y < k_halo_side; ++y)
        for (int x = 0; x < k_halo_side; ++x) {
            const double r = std::hypot(x + 0.5 - 48.0, y + 0.5 - 48.0) / 48.0;
            // The glow's circle touches the picture's sides, and the corners outside it stay as
            // blank_picture left them.
            if (r >= 1.0)
                continue;
            // Squaring makes the glow drop quickly near the middle and die away gently at the
            // edge: halfway out it is down to a quarter. The colour carries the fading and the
            // alpha stays 255, which suits additive drawing, where black adds nothing.
            const double v = (1.0 - r) * (1.0 - r);
            put_pixel(*image, x, y,
                      argb(255, static_cast<int>(200 * v), static_cast<int>(230 * v),
                           static_cast<int>(140 * v)));
        }
    return image;
}

} // namespace

// Writes the pictures and sounds first, then adds one skin node each for the coin, the purse and
// the fairy.
void write_coins_data(FxDemo& demo) {
    demo.write_picture("Gui/images/coin.png", *coin_picture_());
    demo.write_picture("Gui/images/purse.png", *purse_picture_());
    demo.write_picture("Gui/images/fairy_hint.png", *fairy_picture_());
    demo.write_picture("Gui/images/fairy_hint_light.png", *halo_picture_());
    // Both star nodes below refer to this picture as "data/fx/coin_star", without the extension,
    // and give it one row since it has a single cel.
    demo.write_picture("fx/coin_star.png", *coin_star_picture_());
    demo.write_sound("sound/game/Purse/coin_start.wav", gliding_tone(660, 990, 0.12));
    demo.write_sound("sound/game/Purse/coin_finish.wav", gliding_tone(1320, 1760, 0.2));
    demo.write_sound("sound/game/fairy_kill.wav", gliding_tone(880, 1760, 0.3));
    demo.write_sound("sound/game/fairy_miss.wav", gliding_tone(440, 330, 0.2));

    // The two star elements are built first because they go inside the coin's node as its
    // children. The spaces and line breaks joined around them only lay out the text.
    const std::string stars = xml_element("stars", {{"stars_per_sec", "24"},
                                                    {"speed_abs", "40"},
                                                    {"accel", "-30"},
                                                    {"play_time", "0.5"},
                                                    {"fname", "data/fx/coin_star"},
                                                    {"num_rows", "1"}});
    const std::string explosion =
        xml_element("explosion", {{"star_fname", "data/fx/coin_star"},
                                  {"num_rows", "1"},
                                  {"play_time", "0.6"},
                                  {"stars_num", "10"},
                                  {"star_speed_interval", pair_text(60, 120)},
                                  {"star_accel_interval", pair_text(-80, -40)},
                                  {"scaling_speed", "0.5"},
                                  {"scaling_accel", "-0.5"}});
    demo.add_skin_nodes("    " +
                        xml_element("CoinRenderer",
                                    {{"coin_num_rows", number(k_coin_cels)},
                                     {"speed", "450"},
                                     {"acceleration", "900"},
                                     {"animation_time", "0.4"}},
                                    "\n      " + stars + "\n      " + explosion + "\n    ") +
                        "\n");
    // The row count comes from the constant that sized the purse's sheet. A count typed here by
    // hand could cut the cels at the wrong rows.
    demo.add_skin_nodes("    " +
                        xml_element("PurseRenderer", {{"enable", "true"},
                                                      {"coins_all", "5"},
                                                      {"unfilling_speed", "1.5"},
                                                      {"image_from_cursor_shift", "-20;-40"},
                                                      {"purse_num_rows", number(k_purse_cels)}}) +
                        "\n");
    demo.add_skin_nodes("    " +
                        xml_element("fairy", {{"speed_average", "160"},
                                              {"num_points", "3"},
                                              {"animation_num_rows", number(k_fairy_cels)},
                                              {"animation_time", "0.3"},
                                              {"speed_after_click", "700"}}) +
                        "\n");
}

} // namespace fx_demo

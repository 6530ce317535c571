// The gear chain's part of the mini-games' demo data (below "Gui/MiniGames/Gears1"): the free
// and the busy axis, the cover that slides off the field at the start, the border over the
// attached gears, and two gear kinds, 12 and 20 teeth, drawn from the game's own tooth shape so
// that the drawn teeth mesh as the chain computes them: opaque on the body, the teeth's edges
// smoothed. Then the game's sounds and its description "gears_1": three axis points in a row,
// the start on the first, the finish on the last, one free 12-tooth gear to put between them.
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"
#include "minigames/Gears/Gear.h"
#include "minigames/Gears/GearsSettings.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace gears_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::number;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

// The tooth geometry: base radii of 19.1 and 31.8 for 12 and 20 teeth.
constexpr float k_tooth_h = 8, k_tooth_l0 = 5, k_tooth_l1 = 3, k_tooth_d = 5;
constexpr unsigned k_teeth[2] = {12, 20};
// Subsamples per pixel side for the smoothed edges.
constexpr int k_subsamples = 4;

zorva::gears::GearsSettings geometry_() {
    zorva::gears::GearsSettings s;
    s.h = k_tooth_h;
    s.l0 = k_tooth_l0;
    s.l1 = k_tooth_l1;
    s.d = k_tooth_d;
    for (const unsigned teeth : k_teeth)
        s.kinds.push_back({"gear" + std::to_string(teeth), teeth});
    return s;
}

// Brass or steel by kind, darker towards the rim, with a hub.
std::unique_ptr<ImageLib::Image> gear_(const zorva::gears::GearsSettings& s, unsigned kind) {
    const int side = 2 * static_cast<int>(s.outer_radius(kind)) + 2;
    const float half = static_cast<float>(side) / 2;
    auto image = lumo_tools::blank_picture(side, side);
    const int base[2][3] = {{200, 160, 70}, {150, 160, 175}};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int covered = 0;
            for (int sy = 0; sy < k_subsamples; ++sy)
                for (int sx = 0; sx < k_subsamples; ++sx)
                    covered += zorva::gears::on_gear_shape(
                        s, kind,
                        {static_cast<float>(x) + (sx + 0.5f) / k_subsamples - half,
                         static_cast<float>(y) + (sy + 0.5f) / k_subsamples - half});
            if (covered == 0)
                continue;
            const float dx = static_cast<float>(x) + 0.5f - half;
            const float dy = static_cast<float>(y) + 0.5f - half;
            const float rho = std::sqrt(dx * dx + dy * dy) / s.outer_radius(kind);
            const float shade = rho < 0.18f ? 0.45f : (rho < 0.24f ? 1.15f : 1.1f - 0.35f * rho);
            const auto channel = [&](int c) {
                return std::min(255, static_cast<int>(static_cast<float>(base[kind][c]) * shade));
            };
            // Whole pixels on the body are opaque: the game picks where alpha is at least 250.
            const int alpha = covered * 255 / (k_subsamples * k_subsamples);
            put_pixel(*image, x, y, argb(alpha, channel(0), channel(1), channel(2)));
        }
    return image;
}

// A disc of that radius in the colour, with a darker ring.
std::unique_ptr<ImageLib::Image> axis_(int radius, std::uint32_t inner, std::uint32_t ring) {
    const int side = 2 * radius;
    auto image = lumo_tools::blank_picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(radius);
            const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(radius);
            const float rho = std::sqrt(dx * dx + dy * dy);
            if (rho <= static_cast<float>(radius))
                put_pixel(*image, x, y, rho > static_cast<float>(radius) - 2 ? ring : inner);
        }
    return image;
}

constexpr int k_screen_width = 1024, k_screen_height = 768;
// The play field, inside the host screen's frame.
constexpr int k_field_left = 120, k_field_top = 120, k_field_right = 904, k_field_bottom = 620;

// A screen-sized picture clear but for a dark band round the field.
std::unique_ptr<ImageLib::Image> border_() {
    auto image = lumo_tools::blank_picture(k_screen_width, k_screen_height);
    const std::uint32_t band = argb(255, 70, 50, 35), edge = argb(255, 160, 120, 70);
    const auto within = [](int x, int y, int grow) {
        return x >= k_field_left - grow && x < k_field_right + grow && y >= k_field_top - grow &&
               y < k_field_bottom + grow;
    };
    for (int y = 0; y < k_screen_height; ++y)
        for (int x = 0; x < k_screen_width; ++x)
            if (within(x, y, 12) && !within(x, y, 0))
                put_pixel(*image, x, y, within(x, y, 2) ? edge : band);
    return image;
}

// The lid over the chain's half of the field: planks with their seams.
std::unique_ptr<ImageLib::Image> cover_() {
    constexpr int width = 420, height = 240;
    auto image = lumo_tools::blank_picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool seam = y % 40 < 2 || x < 3 || x >= width - 3 || y >= height - 3;
            const int grain = (x * 7 + y * 3) % 23;
            put_pixel(*image, x, y,
                      seam ? argb(255, 60, 40, 25) : argb(255, 130 + grain, 95 + grain, 55));
        }
    return image;
}

} // namespace
} // namespace gears_recipe

void write_gears_data(MiniGameDemo& demo) {
    using namespace gears_recipe;
    const std::string folder = std::string(k_pictures_folder) + "Gears1/";
    const zorva::gears::GearsSettings s = geometry_();
    for (unsigned kind = 0; kind < s.kinds.size(); ++kind)
        demo.write_picture(folder + s.kinds[kind].image + ".png", *gear_(s, kind));
    demo.write_picture(folder + "axis.png",
                       *axis_(7, argb(255, 90, 90, 95), argb(255, 40, 40, 45)));
    demo.write_picture(folder + "axis_busy.png",
                       *axis_(7, argb(255, 90, 170, 90), argb(255, 30, 80, 30)));
    demo.write_picture(folder + "border.png", *border_());
    demo.write_picture(folder + "cover.png", *cover_());

    const struct {
        const char* name;
        double from_hz, to_hz, seconds;
    } sounds[] = {
        {"element_catch_attached", 700, 500, 0.12},    {"element_catch_free", 600, 800, 0.1},
        {"element_release_attaching", 500, 350, 0.15}, {"element_release_free", 400, 300, 0.1},
        {"gears_connected", 900, 1200, 0.2},           {"gears_rotation", 110, 120, 0.5},
    };
    for (const auto& sound : sounds)
        demo.write_sound(std::string("sound/game/gears/") + sound.name + ".wav",
                         lumo_tools::gliding_tone(sound.from_hz, sound.to_hz, sound.seconds));

    // The start (20 teeth) turns the free 12-tooth gear once it stands on the middle point,
    // 62 from either end (they mesh from 58.9 to 66.9 apart), and that turns the finish.
    const std::string dir = "data/" + folder.substr(0, folder.size() - 1);
    const std::string gears =
        xml_element("tooth", {{"h", number(k_tooth_h)},
                              {"l0", number(k_tooth_l0)},
                              {"l1", number(k_tooth_l1)},
                              {"d", number(k_tooth_d)}}) +
        xml_element("gear0", {{"image", "gear12"}, {"n", "12"}, {"num", "1"}}) +
        xml_element("gear1", {{"image", "gear20"}, {"n", "20"}, {"num", "0"}});
    const std::string n = "\n    ";
    const std::string children =
        n +
        xml_element("gear_attach", {{"distance", "40"},
                                    {"initial_speed", "0.5"},
                                    {"speed_max", "3"},
                                    {"acceleration", "6"},
                                    {"back_acceleration", "6"}}) +
        n + xml_element("gear_shadow_shift", {{"free", "10;12"}, {"attached", "4;5"}}) + n +
        xml_element("gears", {{"alpha_min", "90"}}, gears) + n +
        xml_element("game_field", {{"min", "620;160"}, {"max", "880;560"}}) +
        xml_element("points",
                    {{"point0", "300;384"}, {"point1", "362;384"}, {"point2", "424;384"}}) +
        n +
        xml_element("ends", {},
                    xml_element("start", {{"point", "0"}, {"gear", "1"}, {"speed", "1"}}) +
                        xml_element("finish", {{"point", "2"}, {"gear", "1"}})) +
        n +
        xml_element(
            "cover", {{"pos_src", "152;264"}, {"pos_dst", "152;-260"}},
            xml_element("move_params",
                        {{"accel_abs", "1"}, {"speed_max_abs", "0.45"}, {"back_accel_abs", "1"}})) +
        "\n  ";
    demo.add_descriptions("  " +
                          xml_element("gears_1",
                                      {{"gears_images_dir", dir},
                                       {"catch_gears_by_out_box", "false"},
                                       {"game_field_border", dir + "/border"}},
                                      children) +
                          "\n");
}

} // namespace mini_game_demo

// The lock picking's part of the mini-games' demo data (below "Gui/MiniGames/PickLock/demo"): a
// 1024 × 768 brass lock plate with a dark keyhole at its middle; the escutcheon ring over the
// key's inner end ("background_1"); a steel key 24 wide and 300 long, its bow at the top; the door
// handle as a strip of 16 frames, its lever turning down 3° a frame, with its "_anim.dat"; the
// two hints (a curved arrow for the turn, a straight one for the push); the two clicks as short
// tones; and the description "lock_demo": three iterations, the plane tilted 20° about x.
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/imagefiles/Image.h"
#include "lumo/resources/AnimationData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace pick_lock_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::number;
using lumo_tools::pair_text;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

constexpr int k_width = 1024, k_height = 768;
// The middle of the plate. The ring's place in the description is derived from it, so plate and
// ring move together.
constexpr int k_keyhole_x = 512, k_keyhole_y = 384;
constexpr int k_key_width = 24, k_key_length = 300;
constexpr int k_ring_radius = 96;
constexpr int k_handle_width = 200, k_handle_height = 130, k_handle_frames = 16;
constexpr int k_handle_x = 760, k_handle_y = 330;
constexpr int k_hint_size = 64;

// Turns a signed distance from an edge, in pixels and positive inside, into an opacity that ramps
// over one pixel: -0.5 gives 0, 0 gives 0.5 and 0.5 gives 1. This smooths the edges without
// subsampling.
double coverage_(double distance_inside) {
    return std::clamp(distance_inside + 0.5, 0.0, 1.0);
}

// Replaces the colour's own alpha, held in the top byte, and leaves the other three bytes alone.
// The alpha must lie between 0 and 1, or the rounded value no longer fits the byte; 0.5 becomes
// 128.
std::uint32_t with_alpha_(std::uint32_t colour, double alpha) {
    return (colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24;
}

// Brushed brass, darker towards the edges, the keyhole a dark round with a slot below.
std::unique_ptr<ImageLib::Image> plate_() {
    auto image = lumo_tools::blank_picture(k_width, k_height);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            // The distance to the nearest border, in units of 60 pixels. The shade climbs from
            // 0.75 at the border to 1 from 60 pixels inwards, and a repeating grain adds up to
            // 0.03. At the most, 1.03 × 180 gives a red of 185, so no channel needs clamping.
            const double edge = std::min({x, y, k_width - 1 - x, k_height - 1 - y}) / 60.0;
            const double shade = 0.75 + 0.25 * std::min(1.0, edge) + 0.03 * ((x * 7 + y) % 5) / 4;
            int r = static_cast<int>(180 * shade), g = static_cast<int>(140 * shade),
                b = static_cast<int>(60 * shade);
            // The slot runs 33 pixels down from the middle and is 11 wide; its upper part merges
            // with the round of radius 14.
            const double dx = x - k_keyhole_x, dy = y - k_keyhole_y;
            if (std::hypot(dx, dy) < 14 || (std::abs(dx) < 6 && dy > 0 && dy < 34))
                r = g = b = 20;
            put_pixel(*image, x, y, argb(255, r, g, b));
        }
    return image;
}

// The escutcheon: a ring of darker brass round the keyhole, the keyhole open in it.
std::unique_ptr<ImageLib::Image> ring_() {
    const int size = 2 * k_ring_radius;
    auto image = lumo_tools::blank_picture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - k_ring_radius, y + 0.5 - k_ring_radius);
            // The product of two edges, the outer one at radius 95 and the hole at 14, the same
            // radius as the plate's round. At a distance of 40 both are 1 and the pixel is opaque;
            // within the hole the second is 0 and the pixel stays blank.
            const double c = coverage_(k_ring_radius - 1 - d) * coverage_(d - 14);
            if (c > 0)
                put_pixel(*image, x, y,
                          with_alpha_(d > k_ring_radius - 8 ? argb(255, 110, 80, 30)
                                                            : argb(255, 150, 112, 44),
                                      c));
        }
    return image;
}

// The key, its bow (a ring) at the top, the shaft down to its bit at the bottom.
std::unique_ptr<ImageLib::Image> key_() {
    auto image = lumo_tools::blank_picture(k_key_width, k_key_length);
    const double half = k_key_width / 2.0;
    for (int y = 0; y < k_key_length; ++y)
        for (int x = 0; x < k_key_width; ++x) {
            const double dx = x + 0.5 - half;
            double c = 0;
            // The bow takes as many rows as the key is wide, 24, so that it comes out circular.
            if (y < k_key_width) {
                const double d = std::hypot(dx, y + 0.5 - half);
                c = coverage_(half - 0.5 - d) * coverage_(d - 4);
            } else {
                // Pixel middles lie at half steps from the axis, so the eight columns up to 3.5
                // are opaque and the two at 4.5 get half: a shaft 9 wide in effect.
                c = coverage_(4.5 - std::abs(dx));
            }
            if (c > 0) {
                // Brightest along the axis, which makes the flat shape look round: 197 at 0.5 from
                // it, 131 at 11.5. The blue's extra 20 still stays below 255.
                const int light = 200 - static_cast<int>(std::abs(dx) * 6);
                put_pixel(*image, x, y, with_alpha_(argb(255, light, light, light + 20), c));
            }
        }
    return image;
}

// The handle's frames one below the other: a lever from its hub, turned down 3° a frame.
std::unique_ptr<ImageLib::Image> handle_strip_() {
    auto image = lumo_tools::blank_picture(k_handle_width, k_handle_height * k_handle_frames);
    const double hub_x = 30, hub_y = 40;
    for (int frame = 0; frame < k_handle_frames; ++frame) {
        // With y pointing down, a growing angle turns the lever down, to 45° in frame 15. Its end
        // then reaches about 40 + 110 × 0.71 + 9 × 0.71, or 124 rows, within the frame's 130. More
        // frames or a larger step need a taller frame, since the loops cut off what lies beyond
        // it.
        const double a = frame * 3.0 * std::numbers::pi / 180;
        const double ux = std::cos(a), uy = std::sin(a);
        for (int y = 0; y < k_handle_height; ++y)
            for (int x = 0; x < k_handle_width; ++x) {
                const double px = x + 0.5 - hub_x, py = y + 0.5 - hub_y;
                // The pixel in the lever's own axes: how far along it from the hub, and how far to
                // its side. At frame 0 these are simply px and py.
                const double along = px * ux + py * uy, across = -px * uy + py * ux;
                // Hub and lever are joined by the larger coverage. A sum could pass 1 where they
                // overlap, which with_alpha_ can't take.
                double c = coverage_(24 - std::hypot(px, py));
                if (along > 0 && along < 110)
                    c = std::max(c, coverage_(9 - std::abs(across)));
                if (c > 0)
                    put_pixel(*image, x, frame * k_handle_height + y,
                              with_alpha_(argb(255, 70, 60, 55), c));
            }
    }
    return image;
}

// A white arrow on a dark disc: bent round the middle for the turn, straight up for the push.
std::unique_ptr<ImageLib::Image> hint_(bool turn) {
    auto image = lumo_tools::blank_picture(k_hint_size, k_hint_size);
    const double m = k_hint_size / 2.0;
    for (int y = 0; y < k_hint_size; ++y)
        for (int x = 0; x < k_hint_size; ++x) {
            const double dx = x + 0.5 - m, dy = y + 0.5 - m, d = std::hypot(dx, dy);
            // Outside the disc the pixel keeps what blank_picture gave it.
            if (d > m - 1)
                continue;
            // The turn's arrow is a band between radii 15 and 21 over the upper half, ending at
            // the right in a head that points down, so it reads as clockwise. The push's head has
            // its tip 24 above the middle and widens downwards to meet the shaft.
            bool arrow = false;
            if (turn)
                arrow = (std::abs(d - 18) < 3 && dy < 4) ||
                        (dx > 10 && dx < 26 && dy > 0 && dy < 12 - std::abs(dx - 18));
            else
                arrow = (std::abs(dx) < 3 && dy > -14 && dy < 20) ||
                        (dy > -24 && dy < -10 && std::abs(dx) < dy + 24);
            put_pixel(*image, x, y, arrow ? argb(255, 250, 250, 250) : argb(220, 30, 30, 40));
        }
    return image;
}

} // namespace
} // namespace pick_lock_recipe

void write_pick_lock_data(MiniGameDemo& demo) {
    using namespace pick_lock_recipe;
    const std::string folder = std::string(k_pictures_folder) + "PickLock/demo/";
    demo.write_picture(folder + "background.png", *plate_());
    demo.write_picture(folder + "background_1.png", *ring_());
    demo.write_picture(folder + "key.png", *key_());
    demo.write_picture(folder + "door_handle.png", *handle_strip_());
    // The rectangles must follow the way handle_strip_ stacks its frames: frame 3 starts at row 3
    // × 130 = 390. Both use the same constants, so a new frame size or count carries over to each.
    zorva::lumo::AnimationOptimizedData frames;
    for (int n = 0; n < k_handle_frames; ++n)
        frames.add_frame(
            {{0, 0}, Lumo::Rect(0, n * k_handle_height, k_handle_width, k_handle_height)});
    frames.set_frame_size({k_handle_width, k_handle_height});
    const std::string frames_path = folder + "door_handle_anim.dat";
    // The animation data writes its file itself, so the path and the outcome are handed to demo
    // here, unlike the pictures, which demo writes.
    demo.written(frames_path, frames.write(demo.full_path(frames_path).string()));
    demo.write_picture(folder + "action_rotation_hint.png", *hint_(true));
    demo.write_picture(folder + "action_pushing_hint.png", *hint_(false));
    demo.write_sound("sound/game/PickLock/success_lock_click.wav",
                     lumo_tools::gliding_tone(1400, 900, 0.08));
    demo.write_sound("sound/game/PickLock/lock_click_warning.wav",
                     lumo_tools::gliding_tone(300, 220, 0.1));
    // The id must equal the font_id of the action hint's text below.
    demo.add_resources(
        "    " +
        xml_element("Font", {{"path", "data/fonts/dejavu_sans_16.txt"}, {"id", "PickLockFont"}}) +
        "\n");

    // The one acceleration serves both forwards and backwards. The node starts with its own
    // newline and indentation, so several can be chained and the parent adds only the line break
    // before its closing tag.
    const auto motion = [](const std::string& name, double accel, double speed) {
        return "\n      " + xml_element(name, {{"accel_abs", number(accel)},
                                               {"speed_max_abs", number(speed)},
                                               {"back_accel_abs", number(accel)}});
    };
    const std::string key =
        xml_element("key", {},
                    motion("foul_angle_return_params", 12, 3) +
                        motion("foul_depth_return_params", 600, 150) + "\n    ");
    const std::string handle = xml_element("door_handle",
                                           {{"position", pair_text(k_handle_x, k_handle_y)},
                                            {"success_click_frames", "2"},
                                            {"warning_click_frames", "2"}},
                                           motion("warning_click_movement_0", 400, 40) +
                                               motion("warning_click_movement_1", 400, 40) +
                                               motion("success_click_movement", 200, 30) +
                                               motion("foul_movement_params", 200, 40) + "\n    ");
    const std::string hint =
        xml_element("action_hint", {},
                    "\n      " + xml_element("image", {{"position", "60;60"}}) + "\n      " +
                        xml_element("text", {{"font_id", "PickLockFont"},
                                             {"color", "255;240;200"},
                                             {"position", "140;76"},
                                             {"dimensions", "400;30"}}) +
                        "\n    ");
    // Tilted 20° about x; the light from above left, in front.
    const std::string plane =
        xml_element("pick_lock_plane", {},
                    "\n      " + xml_element("plane", {{"normal", "0;0.34202;0.93969"}}) +
                        "\n      " + xml_element("light_source", {{"axis", "0.35;0.45;-1"}}) +
                        "\n      " + xml_element("eye", {{"dist_to_screen", "1200"}}) + "\n    ");
    // Three angle and depth pairs, numbered from 0. The thresholds rise from valid through warning
    // to foul, and the three angles lie inside the key_angle_interval of 0.6 to 2.6 given below;
    // keep to both when changing a number.
    const std::string iterations =
        xml_element("PickIterations", {{"angle_valid_threshold", "0.06"},
                                       {"angle_warning_threshold", "0.15"},
                                       {"angle_foul_threshold", "0.35"},
                                       {"depth_valid_threshold", "4"},
                                       {"depth_warning_threshold", "10"},
                                       {"depth_foul_threshold", "22"},
                                       {"angle_xoy_0", "1.1"},
                                       {"depth_0", "25"},
                                       {"angle_xoy_1", "2.1"},
                                       {"depth_1", "25"},
                                       {"angle_xoy_2", "1.6"},
                                       {"depth_2", "-20"}});
    // The folder loses its trailing slash for graphics_dir. The ring's position is its top left
    // corner, the keyhole less the radius: 512 - 96 and 384 - 96 give 416 and 288, which centres
    // the ring on the keyhole. The initial angle is a quarter turn in radians.
    demo.add_descriptions(
        "  " +
        xml_element("lock_demo",
                    {{"graphics_dir", "data/" + folder.substr(0, folder.size() - 1)},
                     {"lang_xml_path", "menu/PickLock"},
                     {"keyhole_pos", pair_text(k_keyhole_x, k_keyhole_y)},
                     {"key_angle_initial", "1.5708"},
                     {"key_depth_initial", "40"},
                     {"key_angle_interval", "0.6;2.6"},
                     {"key_catch_dist", "14"},
                     {"background_1_pos",
                      pair_text(k_keyhole_x - k_ring_radius, k_keyhole_y - k_ring_radius)}},
                    "\n    " + key + "\n    " + handle + "\n    " + hint + "\n    " + plane +
                        "\n    " + iterations + "\n  ") +
        "\n");
}

} // namespace mini_game_demo

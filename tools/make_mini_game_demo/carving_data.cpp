// The carving's part of the mini-games' demo data (below "Gui/MiniGames/Carving1"): a plank whose
// bark (the upper layer) is cut to show the light wood below (the lower layer), 256 × 192 each,
// and the original, the same plank with four notches cut as the game cuts them, two by each
// instrument: a wide gouge and a narrow punch. Per instrument its cursor, its mark's mask (a soft
// disc), the mark's shadow (a shade inside the hollow), its button's three faces and the picture
// of its original marks (one opaque pixel per notch). The carving's own screen "Carving" has the
// host's buttons, the instruments' buttons and a skip progress, a bar that fills under the skip
// button, so that a player with one mark too many still gets out. Then the description
// "carving_1".
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/g/Interpolator.h"
#include "minigames/carving/carve_mark.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace carving_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::number;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

constexpr const char* k_carving_folder = "Gui/MiniGames/Carving1/";
constexpr int k_layer_width = 256, k_layer_height = 192;
// On the screen: the original on the left, the layers on the right, the instruments' buttons
// below the layers.
constexpr int k_original_x = 150, k_original_y = 230;
constexpr int k_layers_x = 618, k_layers_y = 230;
constexpr int k_button_size = 64, k_button_y = 448, k_button_gap = 20;
constexpr int k_cursor_size = 32;
// The cursor's hot spot: the blade's tip, at its bottom-left.
constexpr int k_tip_x = 3, k_tip_y = 28;

struct Instrument {
    double radius;     // of the cut
    int notches[2][2]; // where the original is cut, in layer pixels
};
const Instrument k_instruments[2] = {
    {10.5, {{64, 70}, {192, 122}}}, // the gouge
    {6.0, {{192, 70}, {64, 122}}},  // the punch
};

int side_(const Instrument& tool) {
    return 2 * static_cast<int>(std::ceil(tool.radius)) + 6;
}

// A repeatable noise in 0 … 1 for a pixel.
double noise_(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0;
}

int clamped_(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

// Grain along the plank: stripes that wander, darker in places.
double grain_(int x, int y, int seed) {
    const double wave = std::sin(y * 0.21 + std::sin(x * 0.031 + seed) * 2.3 + seed);
    return 0.5 + 0.35 * wave + 0.15 * (noise_(x, y, seed) - 0.5);
}

std::unique_ptr<ImageLib::Image> bark_() {
    auto image = lumo_tools::blank_picture(k_layer_width, k_layer_height);
    for (int y = 0; y < k_layer_height; ++y)
        for (int x = 0; x < k_layer_width; ++x) {
            const double g = grain_(x, y, 3);
            const bool edge = y < 3 || y >= k_layer_height - 3 || x < 3 || x >= k_layer_width - 3;
            const double shade = edge ? 0.55 : 0.75 + 0.35 * g;
            put_pixel(*image, x, y,
                      argb(255, clamped_(105 * shade), clamped_(66 * shade), clamped_(38 * shade)));
        }
    return image;
}

std::unique_ptr<ImageLib::Image> wood_() {
    auto image = lumo_tools::blank_picture(k_layer_width, k_layer_height);
    for (int y = 0; y < k_layer_height; ++y)
        for (int x = 0; x < k_layer_width; ++x) {
            const double shade = 0.88 + 0.12 * grain_(x, y, 7);
            put_pixel(
                *image, x, y,
                argb(255, clamped_(236 * shade), clamped_(204 * shade), clamped_(150 * shade)));
        }
    return image;
}

// A picture of the mark's size whose pixels the function gives from the offset to the middle and
// how far inside the cut they lie: 1 well inside, fading to 0 over the rim's two pixels.
template <class PixelOf>
std::unique_ptr<ImageLib::Image> mark_picture_(const Instrument& tool, PixelOf pixel_of) {
    const int side = side_(tool);
    auto image = lumo_tools::blank_picture(side, side);
    const double middle = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - middle, dy = y + 0.5 - middle;
            const double inside =
                std::clamp((tool.radius - std::hypot(dx, dy)) / 2.0 + 0.5, 0.0, 1.0);
            if (const std::uint32_t pixel = pixel_of(dx, dy, inside))
                put_pixel(*image, x, y, pixel);
        }
    return image;
}

// The cut's opacity in light wood, as the preview over the layers shows it.
std::unique_ptr<ImageLib::Image> mask_(const Instrument& tool) {
    return mark_picture_(tool, [](double, double, double inside) {
        return inside > 0 ? argb(clamped_(255 * inside), 236, 214, 170) : 0u;
    });
}

// White (no change) around the hollow; inside it a shade under the upper-left rim, as light from
// the upper left leaves it, and a light shade over the rest.
std::unique_ptr<ImageLib::Image> mark_shadow_(const Instrument& tool) {
    return mark_picture_(tool, [&tool](double dx, double dy, double inside) {
        const double toward_light = std::clamp(-(dx + dy) / (tool.radius * 1.41), 0.0, 1.0);
        const double rim = std::clamp(std::hypot(dx, dy) / tool.radius, 0.0, 1.0);
        const double dark = inside * (0.15 + 0.7 * toward_light * rim);
        const int v = clamped_(255 * (1 - dark));
        return argb(255, v, v, std::max(0, v - 8));
    });
}

// The carving as the game carves it, for the original: each notch's mark laid over the bark and
// a white shadow layer; then the bark over the wood, multiplied by the shadow.
std::unique_ptr<ImageLib::Image> carved_plank_(const ImageLib::Image& bark,
                                               const ImageLib::Image& wood,
                                               const std::vector<const ImageLib::Image*>& masks,
                                               const std::vector<const ImageLib::Image*>& shadows) {
    std::vector<std::uint32_t> upper(bark.m_bits.get(), bark.m_bits.get() + bark.pixel_count());
    std::vector<std::uint32_t> shade(upper.size(), 0xFFFFFFFFu);
    const auto plane = [&](std::vector<std::uint32_t>& bits) {
        return zorva::carving::PixelPlane{bits.data(), bark.m_width, bark.m_height};
    };
    const auto picture = [](const ImageLib::Image& image) {
        return zorva::carving::ConstPixelPlane{image.m_bits.get(), image.m_width, image.m_height};
    };
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (const auto& notch : k_instruments[i].notches)
            zorva::carving::carve_mark(
                plane(upper), plane(shade), picture(*masks[i]), picture(*shadows[i]),
                {notch[0] - masks[i]->m_width / 2, notch[1] - masks[i]->m_height / 2});
    auto image = lumo_tools::blank_picture(bark.m_width, bark.m_height);
    for (std::size_t at = 0; at < upper.size(); ++at) {
        const std::uint32_t a = upper[at] >> 24;
        std::uint32_t pixel = 0xFF000000u;
        for (const int shift : {16, 8, 0}) {
            const std::uint32_t over = (upper[at] >> shift) & 0xFFu;
            const std::uint32_t below = (wood.m_bits[at] >> shift) & 0xFFu;
            const std::uint32_t mixed = (over * a + below * (255 - a) + 127) / 255;
            pixel |= (mixed * ((shade[at] >> shift) & 0xFFu) + 127) / 255 << shift;
        }
        image->m_bits[at] = pixel;
    }
    return image;
}

// One opaque pixel per notch of the instrument.
std::unique_ptr<ImageLib::Image> marks_(const Instrument& tool) {
    auto image = lumo_tools::blank_picture(k_layer_width, k_layer_height);
    for (const auto& notch : tool.notches)
        put_pixel(*image, notch[0], notch[1], argb(255, 255, 255, 255));
    return image;
}

// A dark handle from the top-right and a steel blade down to the tip; the gouge's blade is a
// wide scoop, the punch's a narrow point.
std::unique_ptr<ImageLib::Image> cursor_(int kind) {
    auto image = lumo_tools::blank_picture(k_cursor_size, k_cursor_size);
    const double blade_width = kind == 0 ? 3.2 : 1.6;
    for (int y = 0; y < k_cursor_size; ++y)
        for (int x = 0; x < k_cursor_size; ++x) {
            // Along the shaft from the tip (0) to the top-right (1), and across it.
            const double px = x + 0.5 - k_tip_x, py = k_tip_y - (y + 0.5);
            const double along = (px + py) / (2.0 * 26);
            const double across = std::abs(px - py) / std::sqrt(2.0);
            if (along < 0 || along > 1)
                continue;
            if (along < 0.45) {
                const double width = blade_width * std::min(1.0, 0.35 + along * 3);
                if (across <= width)
                    put_pixel(*image, x, y,
                              across > width - 1 ? argb(255, 60, 64, 72)
                                                 : argb(255, 185, 190, 200));
            } else if (across <= 3.2) {
                put_pixel(*image, x, y,
                          across > 2.2 ? argb(255, 40, 22, 12) : argb(255, 120, 62, 30));
            }
        }
    return image;
}

// A plate in the state's shade with the instrument on it.
std::unique_ptr<ImageLib::Image> button_face_(int kind, int state) {
    auto image = lumo_tools::blank_picture(k_button_size, k_button_size);
    const int lift[3] = {0, 40, -30};
    const int r = 150 + lift[state], g = 120 + lift[state], b = 80 + lift[state];
    for (int y = 0; y < k_button_size; ++y)
        for (int x = 0; x < k_button_size; ++x) {
            const bool rim = x < 3 || y < 3 || x >= k_button_size - 3 || y >= k_button_size - 3;
            put_pixel(*image, x, y, rim ? argb(255, r / 2, g / 2, b / 2) : argb(255, r, g, b));
        }
    const auto tool = cursor_(kind);
    const int offset = (k_button_size - k_cursor_size) / 2;
    for (int y = 0; y < k_cursor_size; ++y)
        for (int x = 0; x < k_cursor_size; ++x)
            if (const std::uint32_t pixel =
                    tool->m_bits[static_cast<std::size_t>(y) * k_cursor_size + x])
                put_pixel(*image, x + offset, y + offset, pixel);
    return image;
}

// The workbench: dark green felt, a lighter mat under each picture.
std::unique_ptr<ImageLib::Image> background_() {
    auto image = lumo_tools::blank_picture(1024, 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const auto on_mat = [x, y](int left, int top) {
                return x >= left - 14 && x < left + k_layer_width + 14 && y >= top - 14 &&
                       y < top + k_layer_height + 14;
            };
            if (on_mat(k_original_x, k_original_y) || on_mat(k_layers_x, k_layers_y))
                put_pixel(*image, x, y, argb(255, 150, 140, 118));
            else
                put_pixel(*image, x, y, argb(255, 34, 64, 48));
        }
    return image;
}

// The skip button's bar: 120 × 6 under the button, filled from the left as the readiness time
// runs (its one second of play is stretched over that time).
constexpr float k_skip_left = 744, k_skip_top = 756, k_skip_width = 120, k_skip_height = 6;

std::string skip_progress_bytes_() {
    using zorva::lumo::a3d::Animation;
    Animation animation;
    Animation::Mesh& bar = animation.meshes().emplace_back();
    // The animation's y axis points up the screen.
    bar.geometry.vertices = {{{0, 0, 0}, 0, 0, 0},
                             {{k_skip_width, 0, 0}, 1, 0, 0},
                             {{k_skip_width, -k_skip_height, 0}, 1, 1, 0},
                             {{0, -k_skip_height, 0}, 0, 1, 0}};
    bar.geometry.indices = {0, 1, 2, 0, 2, 3};
    bar.material.set_diffuse_color({1, 1, 1, 1});
    bar.material.diffuse_map().set_texture_name("skip_bar.png");
    auto* place = new zorva::g::LinearVectorInterpolator;
    place->add_key({{k_skip_left, -k_skip_top, 0}, 0});
    place->add_key({{k_skip_left, -k_skip_top, 0}, 1});
    auto* grow = new zorva::g::LinearVectorInterpolator;
    grow->add_key({{0, 1, 1}, 0});
    grow->add_key({{1, 1, 1}, 1});
    bar.transformation.set_tracks(zorva::RefHandle<zorva::g::LinearVectorInterpolator>(place), {},
                                  zorva::RefHandle<zorva::g::LinearVectorInterpolator>(grow));
    zorva::io::MemBuf buffer;
    zorva::io::OStream stream(&buffer);
    stream.write_header();
    animation.write(stream);
    return std::string(buffer.block(), buffer.data_size());
}

std::unique_ptr<ImageLib::Image> skip_bar_() {
    auto image = lumo_tools::blank_picture(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            put_pixel(*image, x, y, argb(255, 240, 190, 60));
    return image;
}

std::string point_(int x, int y) {
    return number(x) + ";" + number(y);
}

} // namespace
} // namespace carving_recipe

void write_carving_data(MiniGameDemo& demo) {
    using namespace carving_recipe;
    const std::string folder = k_carving_folder;
    const std::string dir = "data/" + folder.substr(0, folder.size() - 1);
    const auto bark = bark_();
    const auto wood = wood_();
    demo.write_picture(folder + "upper.png", *bark);
    demo.write_picture(folder + "lower.png", *wood);
    demo.write_picture(folder + "background.png", *background_());
    std::vector<std::unique_ptr<ImageLib::Image>> masks, shadows;
    std::string instruments, buttons, places;
    for (int i = 0; i < 2; ++i) {
        const Instrument& tool = k_instruments[i];
        const std::string own = folder + "Instrument_" + std::to_string(i) + "/";
        masks.push_back(mask_(tool));
        shadows.push_back(mark_shadow_(tool));
        demo.write_picture(own + "mark_mask.png", *masks.back());
        demo.write_picture(own + "mark_shadow.png", *shadows.back());
        demo.write_picture(own + "cursor.png", *cursor_(i));
        const char* const states[3] = {"normal", "active", "selected"};
        for (int state = 0; state < 3; ++state)
            demo.write_picture(own + "button-" + states[state] + ".png", *button_face_(i, state));
        demo.write_picture(folder + "instrument_" + std::to_string(i) + "_marks_orig.png",
                           *marks_(tool));
        const std::string node = "instrument_" + std::to_string(i);
        instruments += "\n      " + xml_element(node, {{"cursor_shift", point_(k_tip_x, k_tip_y)}});
        // The node is its own template: its faces are the game's, its caption font this one.
        buttons += "\n    " + xml_element(node, {});
        demo.add_resources("    " +
                           xml_element("Font", {{"path", "data/fonts/dejavu_sans_16.txt"},
                                                {"id", "menu/Carving/" + node + "/font"}}) +
                           "\n");
        places += "\n    " +
                  xml_element(
                      node, {{"position", number(k_layers_x + i * (k_button_size + k_button_gap)) +
                                              "; " + number(k_button_y)},
                             {"dimensions", number(k_button_size) + "; " + number(k_button_size)}});
    }
    demo.write_picture(folder + "original.png",
                       *carved_plank_(*bark, *wood, {masks[0].get(), masks[1].get()},
                                      {shadows[0].get(), shadows[1].get()}));
    demo.write_file(folder + "skip_progress.a3d", skip_progress_bytes_());
    demo.write_picture(folder + "skip_bar.png", *skip_bar_());

    HostScreenExtras extras;
    extras.skip_progress = dir + "/skip_progress";
    extras.readiness_time = 15;
    extras.skin_children = buttons;
    extras.property_children = places;
    add_host_screen_nodes(demo, "Carving", "", extras);

    demo.add_descriptions(
        "  " +
        xml_element("carving_1",
                    {{"screen_skin_name", "Carving"},
                     {"graphics_dir", dir},
                     {"layer_upper_relative_path", "upper"},
                     {"layer_lower_relative_path", "lower"},
                     {"layers_pos", point_(k_layers_x, k_layers_y)},
                     {"original_pos", point_(k_original_x, k_original_y)},
                     {"error_dist_max", "6"}},
                    "\n    " + xml_element("instruments", {}, instruments + "\n    ") + "\n  ") +
        "\n");
}

} // namespace mini_game_demo

// The host screen's part of the mini-games' demo data: the frame around every game with the
// panel its buttons stand on, the progress strip and the patch over its track, the faces of the
// close, test, help and skip buttons in their four states, the completion sound, and the nodes
// that give the buttons those faces and their places.
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace mini_game_demo {

namespace {

using lumo_tools::argb;
using lumo_tools::fill_box;
using lumo_tools::number;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

constexpr int k_screen_width = 1024, k_screen_height = 768;
// The frame's bands; the bottom one is the buttons' panel.
constexpr int k_side = 16, k_top = 16, k_panel = 72;
constexpr int k_button_width = 120, k_button_height = 40;
const std::uint32_t k_wood = argb(255, 92, 60, 32);
const std::uint32_t k_wood_edge = argb(255, 200, 160, 90);

// A line of that width: every pixel whose centre lies within half the width of the segment.
void stroke_(ImageLib::Image& image, double x0, double y0, double x1, double y1, double width,
             std::uint32_t pixel) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - width));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + width));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - width));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + width));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0;
            const double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= width * width / 4)
                put_pixel(image, x, y, pixel);
        }
}

// The screen-sized frame: wooden bands with a light inner edge, the middle clear.
std::unique_ptr<ImageLib::Image> frame_() {
    auto image = lumo_tools::blank_picture(k_screen_width, k_screen_height);
    const int inner_bottom = k_screen_height - k_panel;
    fill_box(*image, 0, 0, k_screen_width, k_top, k_wood);
    fill_box(*image, 0, inner_bottom, k_screen_width, k_screen_height, k_wood);
    fill_box(*image, 0, 0, k_side, k_screen_height, k_wood);
    fill_box(*image, k_screen_width - k_side, 0, k_screen_width, k_screen_height, k_wood);
    fill_box(*image, k_side - 2, k_top - 2, k_screen_width - k_side + 2, k_top, k_wood_edge);
    fill_box(*image, k_side - 2, inner_bottom, k_screen_width - k_side + 2, inner_bottom + 2,
             k_wood_edge);
    fill_box(*image, k_side - 2, k_top, k_side, inner_bottom, k_wood_edge);
    fill_box(*image, k_screen_width - k_side, k_top, k_screen_width - k_side + 2, inner_bottom,
             k_wood_edge);
    return image;
}

constexpr int k_strip_width = 400, k_strip_height = 20;

// The strip that slides in as the game gets on: green, lighter to the right.
std::unique_ptr<ImageLib::Image> progress_() {
    auto image = lumo_tools::blank_picture(k_strip_width, k_strip_height);
    for (int x = 0; x < k_strip_width; ++x) {
        const int lift = x * 80 / k_strip_width;
        fill_box(*image, x, 0, x + 1, k_strip_height, argb(255, 40 + lift, 150 + lift, 60));
    }
    fill_box(*image, 0, 0, k_strip_width, 3, argb(255, 180, 240, 180));
    return image;
}

// Over the strip's track at the top of the screen: a border whose left part hides the strip
// still outside it.
std::unique_ptr<ImageLib::Image> progress_patch_() {
    constexpr int left = (k_screen_width - k_strip_width) / 2, top = 24;
    auto image = lumo_tools::blank_picture(k_screen_width, top + k_strip_height + 8);
    fill_box(*image, 0, top - 4, left, top + k_strip_height + 4, k_wood);
    fill_box(*image, left - 4, top - 4, left + k_strip_width + 4, top, k_wood_edge);
    fill_box(*image, left - 4, top + k_strip_height, left + k_strip_width + 4,
             top + k_strip_height + 4, k_wood_edge);
    fill_box(*image, left - 4, top, left, top + k_strip_height, k_wood_edge);
    fill_box(*image, left + k_strip_width, top, left + k_strip_width + 4, top + k_strip_height,
             k_wood_edge);
    return image;
}

struct Button {
    const char* name; // the template below "menu/buttons/"
    const char* node; // below the screen's root
    int r, g, b;      // the plate's colour
    int x;            // the place on the panel
    void (*mark)(ImageLib::Image& image, std::uint32_t pixel);
};

const Button k_buttons[] = {
    {"mini_game_close", "close", 170, 60, 50, 884,
     [](ImageLib::Image& image, std::uint32_t pixel) {
         stroke_(image, 10, 12, 26, 28, 4, pixel);
         stroke_(image, 26, 12, 10, 28, 4, pixel);
     }},
    {"mini_game_test", "test_button", 60, 120, 60, 604,
     [](ImageLib::Image& image, std::uint32_t pixel) {
         stroke_(image, 44, 20, 56, 30, 5, pixel);
         stroke_(image, 56, 30, 78, 10, 5, pixel);
     }},
    {"mini_game_help", "help_button", 60, 90, 160, 20,
     [](ImageLib::Image& image, std::uint32_t pixel) {
         for (int a = 0; a < 64; ++a) {
             const double angle = a * 2 * lumo_tools::k_pi / 64;
             stroke_(image, 60 + 12 * std::cos(angle), 20 + 12 * std::sin(angle),
                     60 + 12 * std::cos(angle), 20 + 12 * std::sin(angle), 3, pixel);
         }
         stroke_(image, 60, 15, 60, 22, 3, pixel);
         stroke_(image, 60, 26, 60, 26, 3, pixel);
     }},
    {"mini_game_skip", "mini_game_skip/button", 150, 110, 40, 744,
     [](ImageLib::Image& image, std::uint32_t pixel) {
         for (const int at : {46, 62}) {
             stroke_(image, at, 10, at + 12, 20, 4, pixel);
             stroke_(image, at + 12, 20, at, 30, 4, pixel);
         }
     }},
};

struct State {
    const char* name;
    int lift;    // added to the plate's colour
    bool greyed; // the plate grey whatever its colour
};
const std::array<State, 4> k_states = {{
    {"normal", 0, false},
    {"active", 40, false},
    {"selected", -40, false},
    {"disabled", 0, true},
}};

int channel_(int value) {
    return std::clamp(value, 0, 255);
}

std::unique_ptr<ImageLib::Image> face_(const Button& button, const State& state) {
    auto image = lumo_tools::blank_picture(k_button_width, k_button_height);
    const int r = state.greyed ? 150 : channel_(button.r + state.lift);
    const int g = state.greyed ? 150 : channel_(button.g + state.lift);
    const int b = state.greyed ? 150 : channel_(button.b + state.lift);
    fill_box(*image, 0, 0, k_button_width, k_button_height, argb(255, r / 2, g / 2, b / 2));
    fill_box(*image, 2, 2, k_button_width - 2, k_button_height - 2, argb(255, r, g, b));
    button.mark(*image, state.greyed ? argb(255, 90, 90, 90) : argb(255, 250, 250, 255));
    return image;
}

std::string state_colours_() {
    std::string xml;
    for (const State& state : k_states)
        xml += xml_element(state.name, {{"color", state.greyed ? "30; 30; 40" : "250; 250; 255"}});
    return xml;
}

} // namespace

void write_host_screen_data(MiniGameDemo& demo) {
    const std::string folder = k_pictures_folder;
    demo.write_picture(folder + "screen_frame.png", *frame_());
    demo.write_picture(folder + "progress.png", *progress_());
    demo.write_picture(folder + "progress_patch.png", *progress_patch_());
    demo.write_sound("sound/game/mini_game_complete.wav", lumo_tools::gliding_tone(520, 1040, 0.4));

    std::string templates;
    for (const Button& button : k_buttons) {
        const std::string id = std::string("menu/buttons/") + button.name;
        for (const State& state : k_states) {
            const std::string file = folder + button.name + "_" + state.name + ".png";
            demo.write_picture(file, *face_(button, state));
            demo.add_resources(
                "    " +
                xml_element("Image", {{"path", "data/" + file}, {"id", id + "/" + state.name}}) +
                "\n");
        }
        demo.add_resources(
            "    " +
            xml_element("Font", {{"path", "data/fonts/dejavu_sans_16.txt"}, {"id", id + "/font"}}) +
            "\n");
        templates += "\n    " + xml_element(button.name, {}, state_colours_());
    }
    demo.add_skin_nodes("  " + xml_element("buttons", {}, templates + "\n  ") + "\n");
    add_host_screen_nodes(demo, "MiniGameScreen", "");
}

void add_host_screen_nodes(MiniGameDemo& demo, const std::string& root,
                           const std::string& background, const HostScreenExtras& extras) {
    std::string nodes, places, skip_node, skip_place;
    const int y = k_screen_height - k_panel + (k_panel - k_button_height) / 2;
    for (const Button& button : k_buttons) {
        const std::string node = button.node;
        const std::string place = number(button.x) + "; " + number(y);
        if (node.rfind("mini_game_skip/", 0) == 0) {
            skip_node = xml_element("button", {{"type", button.name}});
            skip_place = xml_element("button", {{"position", place}});
            continue;
        }
        nodes += "\n    " + xml_element(node, {{"type", button.name}});
        places += "\n    " + xml_element(node, {{"position", place}});
    }
    // The skip button shows after the readiness time of unlocked play, half a minute unless a
    // game says otherwise, and only with a skip progress that plays.
    if (!extras.skip_progress.empty())
        skip_node = xml_element("progress",
                                {{"file_path", extras.skip_progress}, {"above_frame", "true"}}) +
                    skip_node;
    nodes += "\n    " +
             xml_element("mini_game_skip", {{"readiness_time", number(extras.readiness_time)}},
                         skip_node) +
             extras.skin_children;
    places += "\n    " + xml_element("mini_game_skip", {}, skip_place) + extras.property_children;
    lumo_tools::XmlAttributes attributes;
    if (!background.empty())
        attributes.emplace_back("background", background);
    demo.add_skin_nodes("  " + xml_element(root, attributes, nodes + "\n  ") + "\n");
    demo.add_property_nodes(
        "  " +
        xml_element(root, {{"dimensions", "1024; 768"}, {"position", "0; 0"}}, places + "\n  ") +
        "\n");
}

} // namespace mini_game_demo

#include "make_demo_pictures/demo_pictures.h"

#include "make_demo_pictures/gallery_pictures.h"
#include "make_demo_pictures/menu_pictures.h"
#include "make_demo_pictures/painter_pictures.h"
#include "make_demo_pictures/trophy_pictures.h"

#include "common/plates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace demo_pictures {

namespace {

using namespace tool_plates;

constexpr int k_width = 1024;
constexpr int k_height = 768;
constexpr int k_horizon = 560;
// The level-complete panel's place on the screen, right and bottom exclusive.
struct PanelBox {
    int left, top, right, bottom;
};
constexpr PanelBox k_panel{220, 100, 804, 690};

// An evening sky over a dark sea, with a low sun: smooth rows compress to a few kilobytes.
std::unique_ptr<ImageLib::Image> background() {
    auto image = ImageLib::Image::create(k_width, k_height);
    if (!image)
        return image;
    const Rgb zenith{22, 28, 70}, glow{236, 140, 90}, sea_top{40, 50, 90}, sea_bottom{10, 14, 34};
    const int sun_x = 760, sun_y = k_horizon - 40, sun_radius = 70;
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            Rgb colour = y < k_horizon ? mix(zenith, glow, std::pow(double(y) / k_horizon, 2.2))
                                       : mix(sea_top, sea_bottom,
                                             double(y - k_horizon) / (k_height - k_horizon - 1));
            const int dx = x - sun_x, dy = y - sun_y;
            if (y < k_horizon && dx * dx + dy * dy <= sun_radius * sun_radius)
                colour = {255, 214, 140};
            // The sun's path on the water: every fourth row, a bright band that narrows away.
            if (y > k_horizon && (y - k_horizon) % 4 < 2 &&
                std::abs(dx) < sun_radius - (y - k_horizon) / 4)
                colour = mix(colour, {255, 200, 130}, 0.6);
            image->m_bits[static_cast<std::size_t>(y * k_width + x)] = argb(colour);
        }
    return image;
}

// A panel's face on the whole screen, clear round it.
std::unique_ptr<ImageLib::Image> screen_panel(const PanelBox& box, Rgb top, Rgb bottom,
                                              Rgb border) {
    auto image = ImageLib::Image::create(k_width, k_height);
    const std::unique_ptr<ImageLib::Image> face =
        plate(box.right - box.left, box.bottom - box.top, 24, top, bottom, border, 4);
    if (!image || !face)
        return nullptr;
    for (int y = 0; y < face->m_height; ++y)
        for (int x = 0; x < face->m_width; ++x)
            image->m_bits[static_cast<std::size_t>((y + box.top) * k_width + x + box.left)] =
                face->m_bits[static_cast<std::size_t>(y * face->m_width + x)];
    return image;
}

// The level-complete screen's panel: a light face under the dark texts, its heading and its
// buttons, where the dimmed scene would leave them unreadable.
std::unique_ptr<ImageLib::Image> level_complete_panel() {
    return screen_panel(k_panel, {250, 242, 222}, {232, 218, 186}, {120, 80, 40});
}

// The results tables' panel (the best results, a level's records): a night-blue face under the
// light names and scores (menu/best-results and menu/LevelRecordsScreen in the properties), with
// the buttons at its foot.
std::unique_ptr<ImageLib::Image> results_panel() {
    return screen_panel({312, 150, 712, 690}, {44, 48, 96}, {20, 22, 52}, {255, 214, 140});
}

// The campaign map: an island of sand and meadow in a darkening sea, a dotted path between the
// places of the three level buttons (menu/campaign/level-button in the properties). Flat bands
// keep the file small.
constexpr struct MapSpot {
    int x, y; // the middle of the level button's picture
} k_map_spots[] = {{286, 416}, {516, 286}, {736, 466}};

std::unique_ptr<ImageLib::Image> campaign_map() {
    auto image = ImageLib::Image::create(k_width, k_height);
    if (!image)
        return image;
    const Rgb deep{16, 34, 70}, shallow{44, 96, 130}, sand{222, 200, 150}, meadow{96, 140, 70},
        path{120, 84, 50};
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            // The island's edge: an ellipse with a slow wave along it.
            const double dx = (x - 512) / 430.0, dy = (y - 380) / 300.0;
            const double r = std::sqrt(dx * dx + dy * dy) + 0.04 * std::sin(std::atan2(dy, dx) * 5);
            // In bands, as a chart's depths and heights are drawn.
            const auto band = [](double t, int bands) {
                return std::floor(std::clamp(t, 0.0, 1.0) * bands) / bands;
            };
            Rgb colour = mix(shallow, deep, band((r - 1.0) * 2.5, 6));
            if (r < 1.0)
                colour = r > 0.9 ? sand : mix(meadow, sand, band((r - 0.6) / 0.3, 4));
            image->m_bits[static_cast<std::size_t>(y * k_width + x)] = argb(colour);
        }
    // The path: dots every 14 pixels from one place to the next.
    for (std::size_t i = 0; i + 1 < std::size(k_map_spots); ++i) {
        const MapSpot a = k_map_spots[i], b = k_map_spots[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        for (double t = 0; t < length; t += 14)
            for (int oy = -3; oy <= 3; ++oy)
                for (int ox = -3; ox <= 3; ++ox)
                    if (ox * ox + oy * oy <= 9) {
                        const int x = a.x + static_cast<int>((b.x - a.x) * t / length) + ox;
                        const int y = a.y + static_cast<int>((b.y - a.y) * t / length) + oy;
                        image->m_bits[static_cast<std::size_t>(y * k_width + x)] = argb(path);
                    }
    }
    return image;
}

// A level button's marker: a round plate of the level's colour with a pale ring; the active one
// lighter, with a golden ring, the size the same.
std::unique_ptr<ImageLib::Image> level_marker(Rgb top, Rgb bottom, Rgb ring) {
    return plate(72, 72, 36, top, bottom, ring, 5);
}

// The brackets round the hovered back or diary button: a golden "[" and "]", as tall as the
// buttons' plates and a little more.
std::unique_ptr<ImageLib::Image> bracket(bool left) {
    constexpr int width = 14, height = 56, stroke = 4;
    auto image = ImageLib::Image::create(width, height);
    if (!image)
        return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int from_edge = left ? x : width - 1 - x;
            const bool on = from_edge < stroke || y < stroke || y >= height - stroke;
            image->m_bits[static_cast<std::size_t>(y * width + x)] =
                on ? argb({255, 214, 140}) : 0u;
        }
    return image;
}

// The main menu's title over the sky: a gold rule with a diamond at its middle, transparent
// elsewhere.
std::unique_ptr<ImageLib::Image> menu_title() {
    constexpr int width = 1024, height = 140, rule_y = 120, half = 200, middle = width / 2;
    auto image = ImageLib::Image::create(width, height);
    if (!image)
        return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int dx = std::abs(x - middle), dy = std::abs(y - rule_y);
            const bool rule = dx <= half && dy <= 1;
            const bool diamond = dx + dy <= 9;
            image->m_bits[static_cast<std::size_t>(y * width + x)] =
                rule || diamond ? argb({255, 214, 140}) : 0u;
        }
    return image;
}

// The tooltips' frame, cut into nine pieces by the borders of menu/tutor/tooltip_with_pointer in
// the common skin: a pale face under the dark tooltip text, its rounded corners inside the borders.
std::unique_ptr<ImageLib::Image> tooltip_frame() {
    return plate(32, 32, 6, {255, 250, 228}, {242, 232, 200}, {120, 80, 40}, 2);
}

} // namespace

std::vector<std::string> picture_files() {
    std::vector<std::string> files = {"main/background.png",
                                      "buttons/default/normal.png",
                                      "buttons/default/active.png",
                                      "buttons/default/selected.png",
                                      "buttons/default/disabled.png",
                                      "Gui/backgrounds/level_complete.png",
                                      "Gui/tooltips/tooltip_with_pointer.png",
                                      "Gui/tooltips/ok-normal.png",
                                      "Gui/tooltips/ok-active.png",
                                      "Gui/tooltips/ok-selected.png",
                                      "Gui/tooltips/ok-disabled.png",
                                      "Gui/backgrounds/map0.png",
                                      "Gui/backgrounds/results_panel.png",
                                      "Gui/Buttons/Levels/demo01-normal.png",
                                      "Gui/Buttons/Levels/demo01-normal-active.png",
                                      "Gui/Buttons/Levels/demo_pipe-normal.png",
                                      "Gui/Buttons/Levels/demo_pipe-normal-active.png",
                                      "Gui/Buttons/Levels/demo_combination_lock-normal.png",
                                      "Gui/Buttons/Levels/demo_combination_lock-normal-active.png",
                                      "Gui/Buttons/Levels/demo_jigsaw-normal.png",
                                      "Gui/Buttons/Levels/demo_jigsaw-normal-active.png",
                                      "Gui/Buttons/campaign-bracket-left.png",
                                      "Gui/Buttons/campaign-bracket-right.png",
                                      "Gui/Buttons/main-menu-bracket-left.png",
                                      "Gui/Buttons/main-menu-bracket-right.png",
                                      "Gui/backgrounds/menu-title.png",
                                      "Logo/publisher_small.png",
                                      "Logo/developer_small.png"};
    for (std::string& file : menu_picture_files())
        files.push_back(std::move(file));
    for (std::string& file : trophy_picture_files())
        files.push_back(std::move(file));
    for (std::string& file : gallery_picture_files())
        files.push_back(std::move(file));
    for (std::string& file : painter_picture_files())
        files.push_back(std::move(file));
    return files;
}

bool write_pictures(const std::filesystem::path& data_folder) {
    const Rgb border{30, 24, 60};
    bool ok = write_png(data_folder / "main/background.png", background());
    // The active plate is larger, as a hover glow makes it; the button keeps its centre.
    ok &= write_png(data_folder / "buttons/default/normal.png",
                    plate(160, 48, 16, {120, 90, 200}, {60, 40, 130}, border, 2));
    ok &= write_png(data_folder / "buttons/default/active.png",
                    plate(168, 52, 18, {160, 130, 240}, {90, 60, 180}, {255, 214, 140}, 3));
    ok &= write_png(data_folder / "buttons/default/selected.png",
                    plate(160, 48, 16, {50, 34, 110}, {110, 80, 190}, border, 2));
    ok &= write_png(data_folder / "buttons/default/disabled.png",
                    plate(160, 48, 16, {150, 150, 160}, {100, 100, 110}, {80, 80, 90}, 2));
    ok &= write_png(data_folder / "Gui/backgrounds/level_complete.png", level_complete_panel());
    ok &= write_png(data_folder / "Gui/tooltips/tooltip_with_pointer.png", tooltip_frame());
    // The tutor tooltip's close button, small under its pale face: brown, lighter when hovered.
    ok &= write_png(data_folder / "Gui/tooltips/ok-normal.png",
                    plate(80, 26, 9, {170, 120, 70}, {120, 80, 40}, {90, 60, 30}, 2));
    ok &= write_png(data_folder / "Gui/tooltips/ok-active.png",
                    plate(80, 26, 9, {210, 160, 100}, {150, 105, 60}, {255, 214, 140}, 2));
    ok &= write_png(data_folder / "Gui/tooltips/ok-selected.png",
                    plate(80, 26, 9, {100, 66, 34}, {160, 112, 66}, {90, 60, 30}, 2));
    ok &= write_png(data_folder / "Gui/tooltips/ok-disabled.png",
                    plate(80, 26, 9, {150, 150, 160}, {100, 100, 110}, {80, 80, 90}, 2));
    ok &= write_png(data_folder / "Gui/backgrounds/map0.png", campaign_map());
    ok &= write_png(data_folder / "Gui/backgrounds/results_panel.png", results_panel());
    // The study amber, the valve room blue, the chest red, the torn picture violet.
    const struct {
        const char* level;
        Rgb top, bottom;
    } markers[] = {{"demo01", {240, 190, 90}, {190, 120, 40}},
                   {"demo_pipe", {110, 170, 230}, {40, 90, 170}},
                   {"demo_combination_lock", {230, 110, 100}, {160, 50, 50}},
                   {"demo_jigsaw", {190, 140, 230}, {120, 70, 170}}};
    const std::filesystem::path levels = data_folder / "Gui/Buttons/Levels";
    for (const auto& marker : markers) {
        const std::string name = marker.level;
        ok &= write_png(levels / (name + "-normal.png"),
                        level_marker(marker.top, marker.bottom, {250, 244, 228}));
        ok &= write_png(levels / (name + "-normal-active.png"),
                        level_marker(mix(marker.top, {255, 255, 255}, 0.35),
                                     mix(marker.bottom, {255, 255, 255}, 0.35), {255, 214, 140}));
    }
    ok &= write_png(data_folder / "Gui/Buttons/campaign-bracket-left.png", bracket(true));
    ok &= write_png(data_folder / "Gui/Buttons/campaign-bracket-right.png", bracket(false));
    // The main menu's: its buttons are as tall as the map's.
    ok &= write_png(data_folder / "Gui/Buttons/main-menu-bracket-left.png", bracket(true));
    ok &= write_png(data_folder / "Gui/Buttons/main-menu-bracket-right.png", bracket(false));
    ok &= write_png(data_folder / "Gui/backgrounds/menu-title.png", menu_title());
    // The small logos in the menu's lower corners: the publisher teal, the developer amber.
    ok &= write_png(data_folder / "Logo/publisher_small.png",
                    plate(64, 48, 10, {90, 170, 160}, {40, 110, 100}, {230, 230, 210}, 2));
    ok &= write_png(data_folder / "Logo/developer_small.png",
                    plate(64, 48, 10, {210, 150, 80}, {150, 90, 40}, {230, 230, 210}, 2));
    ok &= write_menu_pictures(data_folder);
    ok &= write_trophy_pictures(data_folder);
    ok &= write_gallery_pictures(data_folder);
    ok &= write_painter_pictures(data_folder);
    return ok;
}

} // namespace demo_pictures

#include "make_demo_pictures/demo_pictures.h"

#include "make_demo_pictures/menu_pictures.h"

#include "common/plates.h"

#include <cmath>
#include <cstdint>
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

// The level-complete screen's panel on the whole screen, clear round it: a light face under the
// dark texts, its heading and its buttons, where the dimmed scene would leave them unreadable.
std::unique_ptr<ImageLib::Image> level_complete_panel() {
    auto image = ImageLib::Image::create(k_width, k_height);
    const std::unique_ptr<ImageLib::Image> face =
        plate(k_panel.right - k_panel.left, k_panel.bottom - k_panel.top, 24, {250, 242, 222},
              {232, 218, 186}, {120, 80, 40}, 4);
    if (!image || !face)
        return nullptr;
    for (int y = 0; y < face->m_height; ++y)
        for (int x = 0; x < face->m_width; ++x)
            image
                ->m_bits[static_cast<std::size_t>((y + k_panel.top) * k_width + x + k_panel.left)] =
                face->m_bits[static_cast<std::size_t>(y * face->m_width + x)];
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
                                      "Gui/tooltips/tooltip_with_pointer.png"};
    for (std::string& file : menu_picture_files())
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
    ok &= write_menu_pictures(data_folder);
    return ok;
}

} // namespace demo_pictures

#include "make_demo_level/interface_pictures.h"

#include "make_demo_level/canvas.h"

namespace demo_level {

namespace {

constexpr Rgb k_band{36, 30, 52};
constexpr Rgb k_band_edge{150, 130, 90};
constexpr Rgb k_charge{120, 200, 255};

// Rounded at its top corners, with a light edge; the bottom runs off the screen.
std::unique_ptr<ImageLib::Image> band() {
    return render(1024, 68, 2, [](double x, double y) -> Paint {
        if (!in_rounded_rect(x, y, 0, 0, 1024, 90, 14))
            return std::nullopt;
        return y < 3 ? k_band_edge : k_band;
    });
}

// Frame n of the strip is a ring filled to n / (rows - 1) from the bottom.
std::unique_ptr<ImageLib::Image> tip_progress() {
    constexpr int side = 40;
    return render(side, side * k_tip_progress_rows, 2, [](double x, double y) -> Paint {
        const int frame = static_cast<int>(y) / side;
        const double local = y - frame * side;
        if (!in_circle(x, local, 20, 20, 18))
            return std::nullopt;
        if (!in_circle(x, local, 20, 20, 15))
            return k_band_edge;
        const double level = 35.0 - 30.0 * frame / (k_tip_progress_rows - 1);
        return local >= level ? k_charge : k_band;
    });
}

} // namespace

const std::vector<InterfacePicture>& interface_pictures() {
    static const std::vector<InterfacePicture> pictures = {
        {"Gui/backgrounds/interface_panel.png", band},
        {"Gui/Buttons/tip-progress.png", tip_progress},
    };
    return pictures;
}

} // namespace demo_level

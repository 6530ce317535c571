#include "make_demo_level/interface_pictures.h"

#include "make_demo_level/canvas.h"

#include <cmath>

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

// A talker of the start dialog: a head and shoulders on an opaque framed backdrop, so that the
// whole picture shows where the dialog's skin puts it.
std::unique_ptr<ImageLib::Image> talker(Rgb backdrop, Rgb coat, Rgb hair) {
    return render(k_talker_width, k_talker_height, 2, [=](double x, double y) -> Paint {
        if (!in_rect(x, y, 4, 4, k_talker_width - 4, k_talker_height - 4))
            return k_band_edge;
        if (in_ellipse(x, y, 80, 190, 62, 48))
            return coat;
        if (in_ellipse(x, y, 80, 92, 26, 32))
            return Rgb{232, 196, 160};
        if (in_ellipse(x, y, 80, 74, 32, 34))
            return hair;
        return backdrop;
    });
}

// The dialog's panel along the bottom of the scene, above the band; clear elsewhere, so that the
// level shows around it.
std::unique_ptr<ImageLib::Image> dialog_panel() {
    return render(1024, 768, 1, [](double x, double y) -> Paint {
        if (!in_rounded_rect(x, y, 20, 430, 1004, 690, 14))
            return std::nullopt;
        if (!in_rounded_rect(x, y, 23, 433, 1001, 687, 12))
            return k_band_edge;
        return k_band;
    });
}

// The dialog's page buttons: an arrow on a plate whose shade tells the state.
std::unique_ptr<ImageLib::Image> arrow_button(bool forward, double shade_factor) {
    return render(64, 40, 2, [=](double x, double y) -> Paint {
        if (!in_rounded_rect(x, y, 0, 0, 64, 40, 8))
            return std::nullopt;
        const double along = forward ? x - 22 : 42 - x;
        if (along >= 0 && along <= 20 && std::abs(y - 20) <= 12 - along * 0.6)
            return shade(Rgb{250, 240, 200}, shade_factor);
        return shade(k_band_edge, shade_factor);
    });
}

std::unique_ptr<ImageLib::Image> keeper() {
    return talker({70, 50, 40}, {120, 40, 30}, {220, 220, 225});
}

std::unique_ptr<ImageLib::Image> hero() {
    return talker({40, 60, 90}, {40, 110, 70}, {90, 60, 30});
}

} // namespace

const std::vector<InterfacePicture>& interface_pictures() {
    static const std::vector<InterfacePicture> pictures = {
        {"Gui/backgrounds/interface_panel.png", band},
        {"Gui/Buttons/tip-progress.png", tip_progress},
        {"Gui/talkers/keeper.png", keeper},
        {"Gui/talkers/hero.png", hero},
        {"Gui/backgrounds/quest_dialog.png", dialog_panel},
        {"Gui/Buttons/dialog_next_normal.png", [] { return arrow_button(true, 1.0); }},
        {"Gui/Buttons/dialog_next_active.png", [] { return arrow_button(true, 1.25); }},
        {"Gui/Buttons/dialog_next_selected.png", [] { return arrow_button(true, 0.8); }},
        {"Gui/Buttons/dialog_next_disabled.png", [] { return arrow_button(true, 0.45); }},
        {"Gui/Buttons/dialog_prev_normal.png", [] { return arrow_button(false, 1.0); }},
        {"Gui/Buttons/dialog_prev_active.png", [] { return arrow_button(false, 1.25); }},
        {"Gui/Buttons/dialog_prev_selected.png", [] { return arrow_button(false, 0.8); }},
        {"Gui/Buttons/dialog_prev_disabled.png", [] { return arrow_button(false, 0.45); }},
    };
    return pictures;
}

} // namespace demo_level

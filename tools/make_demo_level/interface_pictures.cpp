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

// Where the task-list lesson leaves the scene undimmed: the task list's panel, its corners
// rounded; clear elsewhere.
std::unique_ptr<ImageLib::Image> tasks_list_region() {
    return render(360, 68, 2, [](double x, double y) -> Paint {
        if (!in_rounded_rect(x, y, 0, 0, 360, 68, 10))
            return std::nullopt;
        return Rgb{255, 255, 255};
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

// The opening comic's first page: the house on its hill at dusk, a light in its window.
std::unique_ptr<ImageLib::Image> comic_house() {
    return render(k_comic_width, k_comic_height, 2, [](double x, double y) -> Paint {
        if (!in_rect(x, y, 3, 3, k_comic_width - 3, k_comic_height - 3))
            return k_band_edge;
        if (in_rect(x, y, 200, 150, 220, 170))
            return Rgb{255, 220, 120};
        if (in_rect(x, y, 150, 120, 260, 200))
            return Rgb{90, 60, 50};
        if (y >= 80 && y < 120 && std::abs(x - 205) <= (y - 80) * 1.6)
            return Rgb{120, 40, 30};
        if (in_ellipse(x, y, 180, 260, 260, 70))
            return Rgb{40, 70, 45};
        if (in_circle(x, y, 300, 50, 18))
            return Rgb{240, 240, 220};
        return y < 120 ? Rgb{40, 40, 80} : Rgb{90, 60, 90};
    });
}

// Its second page: the study's desk, a letter lying open on it.
std::unique_ptr<ImageLib::Image> comic_desk() {
    return render(k_comic_width, k_comic_height, 2, [](double x, double y) -> Paint {
        if (!in_rect(x, y, 3, 3, k_comic_width - 3, k_comic_height - 3))
            return k_band_edge;
        if (in_rect(x, y, 130, 110, 230, 180)) {
            const bool line = static_cast<int>(y - 110) % 12 == 6 && x > 140 && x < 220;
            return line ? Rgb{90, 90, 120} : Rgb{245, 240, 225};
        }
        if (y >= 150)
            return static_cast<int>(y) % 30 == 0 ? Rgb{90, 55, 30} : Rgb{140, 90, 50};
        return static_cast<int>(x) / 30 % 2 ? Rgb{150, 140, 120} : Rgb{160, 150, 130};
    });
}

} // namespace

const std::vector<InterfacePicture>& comic_pictures() {
    static const std::vector<InterfacePicture> pictures = {
        {"Gui/Comics/start/image0.png", comic_house},
        {"Gui/Comics/start/image1.png", comic_desk},
    };
    return pictures;
}

const std::vector<InterfacePicture>& interface_pictures() {
    static const std::vector<InterfacePicture> pictures = {
        {"Gui/backgrounds/interface_panel.png", band},
        {"Gui/Buttons/tip-progress.png", tip_progress},
        // Beside the other interface pictures: the folder is "images", and a second folder of
        // the same name in another case would hide one of them from the case-blind lookup.
        {"Gui/images/tasks_list_region_without_dark.png", tasks_list_region},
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

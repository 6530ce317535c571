// Writes the button tests' images into a folder (tests/fixtures/buttons when run from the root):
//     make_button_fixtures tests/fixtures/buttons
// push/: a rounded push button in its four states (normal, active, selected and disabled; the
// active one larger, as a hover glow makes it), transparent outside the rounded corners so that
// it also serves as an input mask; check/: a 24 x 24 check box in the same four states, unchecked
// and checked.
#include "common/plates.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace tool_plates;

// The tick of a checked box: two strokes, three pixels thick.
void draw_tick(ImageLib::Image& image, Rgb colour) {
    auto dot = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < image.m_width && py < image.m_height)
                    image.m_bits[static_cast<std::size_t>(py * image.m_width + px)] = argb(colour);
            }
    };
    for (int i = 0; i <= 5; ++i)
        dot(6 + i, 12 + i);
    for (int i = 0; i <= 9; ++i)
        dot(11 + i, 17 - i * 11 / 10);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_button_fixtures <folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    bool ok = true;
    const Rgb border{20, 40, 80};
    ok &= write_png(out / "push/normal.png",
                    plate(100, 40, 12, {90, 150, 230}, {30, 80, 170}, border, 2));
    ok &= write_png(out / "push/active.png",
                    plate(110, 44, 14, {140, 200, 255}, {50, 120, 220}, {250, 210, 90}, 3));
    ok &= write_png(out / "push/selected.png",
                    plate(100, 40, 12, {20, 60, 140}, {70, 120, 210}, border, 2));
    ok &= write_png(out / "push/disabled.png",
                    plate(100, 40, 12, {170, 170, 170}, {120, 120, 120}, {90, 90, 90}, 2));

    struct Box {
        const char* name;
        Rgb top, bottom, border;
    } const boxes[] = {
        {"normal", {250, 250, 250}, {210, 210, 210}, {60, 60, 60}},
        {"active", {255, 255, 230}, {240, 220, 150}, {200, 150, 20}},
        {"selected", {200, 200, 200}, {240, 240, 240}, {30, 30, 30}},
        {"disabled", {200, 200, 200}, {180, 180, 180}, {140, 140, 140}},
    };
    for (const Box& box : boxes) {
        auto unchecked = plate(24, 24, 4, box.top, box.bottom, box.border, 2);
        ok &= write_png(out / "check" / (std::string(box.name) + ".png"), unchecked);
        auto checked = plate(24, 24, 4, box.top, box.bottom, box.border, 2);
        if (checked)
            draw_tick(*checked,
                      std::string(box.name) == "disabled" ? Rgb{130, 130, 130} : Rgb{20, 140, 40});
        ok &= write_png(out / "check" / ("checked-" + std::string(box.name) + ".png"), checked);
    }
    return ok ? 0 : 1;
}

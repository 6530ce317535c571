// Writes the button tests' images into a folder (tests/fixtures/buttons when run from the root):
//     make_button_fixtures tests/fixtures/buttons
// push/: a rounded push button in its four states (normal, active, selected and disabled; the
// active one larger, as a hover glow makes it), transparent outside the rounded corners so that
// it also serves as an input mask; check/: a 24 x 24 check box in the same four states, unchecked
// and checked.
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

std::uint32_t argb(const Rgb& c, int alpha = 255) {
    auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(alpha) << 24 | clamp(c.r) << 16 | clamp(c.g) << 8 | clamp(c.b);
}

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
            static_cast<int>(a.b + (b.b - a.b) * t)};
}

// Inside the rectangle with corners rounded by the radius; inset shrinks it on every side.
bool inside_rounded(int x, int y, int width, int height, int radius, int inset) {
    const int left = inset, top = inset, right = width - 1 - inset, bottom = height - 1 - inset;
    const int r = std::max(radius - inset, 0);
    if (x < left || x > right || y < top || y > bottom)
        return false;
    const int cx = std::clamp(x, left + r, right - r);
    const int cy = std::clamp(y, top + r, bottom - r);
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

// A rounded face with a vertical gradient from top to bottom colour and a border.
std::unique_ptr<ImageLib::Image> button(int width, int height, int radius, Rgb top, Rgb bottom,
                                        Rgb border, int border_width) {
    auto image = ImageLib::Image::create(width, height);
    if (!image)
        return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            if (inside_rounded(x, y, width, height, radius, border_width))
                pixel = argb(mix(top, bottom, double(y) / (height - 1)));
            else if (inside_rounded(x, y, width, height, radius, 0))
                pixel = argb(border);
            image->m_bits[static_cast<std::size_t>(y * width + x)] = pixel;
        }
    return image;
}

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

bool write(const std::filesystem::path& path, const std::unique_ptr<ImageLib::Image>& image) {
    std::filesystem::create_directories(path.parent_path());
    if (!image || !ImageLib::write_png(path.string(), *image)) {
        std::fprintf(stderr, "make_button_fixtures: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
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
    ok &= write(out / "push/normal.png",
                button(100, 40, 12, {90, 150, 230}, {30, 80, 170}, border, 2));
    ok &= write(out / "push/active.png",
                button(110, 44, 14, {140, 200, 255}, {50, 120, 220}, {250, 210, 90}, 3));
    ok &= write(out / "push/selected.png",
                button(100, 40, 12, {20, 60, 140}, {70, 120, 210}, border, 2));
    ok &= write(out / "push/disabled.png",
                button(100, 40, 12, {170, 170, 170}, {120, 120, 120}, {90, 90, 90}, 2));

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
        auto unchecked = button(24, 24, 4, box.top, box.bottom, box.border, 2);
        ok &= write(out / "check" / (std::string(box.name) + ".png"), unchecked);
        auto checked = button(24, 24, 4, box.top, box.bottom, box.border, 2);
        if (checked)
            draw_tick(*checked,
                      std::string(box.name) == "disabled" ? Rgb{130, 130, 130} : Rgb{20, 140, 40});
        ok &= write(out / "check" / ("checked-" + std::string(box.name) + ".png"), checked);
    }
    return ok ? 0 : 1;
}

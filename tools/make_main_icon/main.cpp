// Draws the game's 32×32 window icon, a magnifying glass over a warm disc, and writes it as the
// 32-bit BMP that the platform layer builds in. Run from the repository root:
//   build/.../tools/make_main_icon data/icon/main_icon.bmp
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int k_size = 32;

struct Colour {
    double r, g, b, a;
};

// Paints the colour over the pixel with the share of the pixel's area covered.
void paint(Colour& pixel, const Colour& colour, double cover) {
    if (cover <= 0)
        return;
    const double a = colour.a * (cover > 1 ? 1 : cover);
    const double out = a + pixel.a * (1 - a);
    if (out <= 0)
        return;
    pixel.r = (colour.r * a + pixel.r * pixel.a * (1 - a)) / out;
    pixel.g = (colour.g * a + pixel.g * pixel.a * (1 - a)) / out;
    pixel.b = (colour.b * a + pixel.b * pixel.a * (1 - a)) / out;
    pixel.a = out;
}

// Coverage of a pixel by a shape given as a signed distance (negative inside), over one pixel.
double cover_of(double distance) {
    return 0.5 - distance;
}

double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_main_icon <out.bmp>\n");
        return 2;
    }
    std::vector<Colour> pixels(k_size * k_size, Colour{0, 0, 0, 0});
    const Colour disc{0.93, 0.62, 0.20, 1};
    const Colour rim{0.20, 0.16, 0.28, 1};
    const Colour lens{0.70, 0.88, 0.98, 0.85};
    const Colour glint{1, 1, 1, 0.9};
    const Colour handle{0.38, 0.22, 0.12, 1};
    for (int y = 0; y < k_size; ++y) {
        for (int x = 0; x < k_size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            Colour& pixel = pixels[y * k_size + x];
            paint(pixel, disc, cover_of(std::hypot(px - 16, py - 16) - 15.5));
            paint(pixel, handle, cover_of(segment_distance(px, py, 19, 19, 27.5, 27.5) - 2.6));
            const double ring = std::hypot(px - 13, py - 13);
            paint(pixel, rim, cover_of(ring - 9.5));
            paint(pixel, lens, cover_of(ring - 7.2));
            paint(pixel, glint, cover_of(segment_distance(px, py, 9.5, 11, 11, 9.5) - 1.1));
        }
    }
    // BITMAPFILEHEADER, BITMAPINFOHEADER (BI_RGB, 32 bits, rows bottom first), then the pixels
    // as blue, green, red, alpha.
    const std::uint32_t pixel_bytes = k_size * k_size * 4;
    std::string file = "BM";
    put_le(file, 14 + 40 + pixel_bytes, 4);
    put_le(file, 0, 4);
    put_le(file, 14 + 40, 4);
    put_le(file, 40, 4);
    put_le(file, k_size, 4);
    put_le(file, k_size, 4);
    put_le(file, 1, 2);
    put_le(file, 32, 2);
    put_le(file, 0, 4);
    put_le(file, pixel_bytes, 4);
    put_le(file, 2835, 4); // 72 dots per inch
    put_le(file, 2835, 4);
    put_le(file, 0, 4);
    put_le(file, 0, 4);
    auto channel = [](double value) {
        return static_cast<std::uint32_t>(std::lround((value < 0   ? 0
                                                       : value > 1 ? 1
                                                                   : value) *
                                                      255));
    };
    for (int y = k_size - 1; y >= 0; --y) {
        for (int x = 0; x < k_size; ++x) {
            const Colour& c = pixels[y * k_size + x];
            put_le(file, channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b),
                   4);
        }
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

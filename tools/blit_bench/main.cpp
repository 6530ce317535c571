// Full-screen software blit speeds: each memory-image blit kind into a 1024 by 768 image, in
// megapixels per second beside a memcpy of the same bytes. A developer tool; the tests never run
// it. Usage: blit_bench [seconds per case, default 0.5]
#include "framework/graphics/images/MemoryImage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr std::int32_t k_width = 1024;
constexpr std::int32_t k_height = 768;
constexpr double k_pixels = double(k_width) * k_height;

// Runs the body until the time is spent and returns megapixels per second.
double measure(double seconds, const std::function<void()>& body) {
    using Clock = std::chrono::steady_clock;
    body(); // warm caches and build derived forms once
    long runs = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        body();
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return runs * k_pixels / elapsed / 1e6;
}

void fill_image(Lumo::MemoryImage& image, std::int32_t width, std::int32_t height,
                std::uint32_t (*pixel)(std::int32_t, std::int32_t)) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            words[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
    image.set_bits(words.data(), width, height, true);
}

std::uint32_t opaque_pixel(std::int32_t x, std::int32_t y) {
    return 0xFF000000 | static_cast<std::uint32_t>(x * 7 + y * 13) * 0x010203 % 0xFFFFFF;
}

std::uint32_t alpha_pixel(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>((x + y) & 0xFF) << 24 | (opaque_pixel(x, y) & 0xFFFFFF);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    Lumo::MemoryImage screen;
    Lumo::MemoryImage opaque;
    Lumo::MemoryImage alpha;
    Lumo::MemoryImage small;
    fill_image(screen, k_width, k_height, opaque_pixel);
    fill_image(opaque, k_width, k_height, opaque_pixel);
    fill_image(alpha, k_width, k_height, alpha_pixel);
    fill_image(small, 800, 600, alpha_pixel);
    const Lumo::Rect whole(0, 0, k_width, k_height);
    const Lumo::Color white(255, 255, 255, 255);
    const Lumo::Color tint(255, 128, 64, 200);

    std::vector<std::uint32_t> from(static_cast<std::size_t>(k_pixels));
    std::vector<std::uint32_t> to(from.size());
    struct Case {
        const char* name;
        std::function<void()> body;
    };
    const Case cases[] = {
        {"memcpy", [&] { std::memcpy(to.data(), from.data(), to.size() * 4); }},
        {"opaque", [&] { screen.blit(&opaque, 0, 0, whole, white, 0); }},
        {"alpha", [&] { screen.blit(&alpha, 0, 0, whole, white, 0); }},
        {"alpha tinted", [&] { screen.blit(&alpha, 0, 0, whole, tint, 0); }},
        {"additive", [&] { screen.blit(&alpha, 0, 0, whole, white, 1); }},
        {"stretched fast",
         [&] {
             screen.blit_stretched(&small, whole, Lumo::Rect(0, 0, 800, 600), whole, white, 0,
                                   true);
         }},
        {"stretched smooth",
         [&] {
             screen.blit_stretched(&small, whole, Lumo::Rect(0, 0, 800, 600), whole, white, 0,
                                   false);
         }},
        {"sub-pixel", [&] { screen.blit_f(&alpha, 0.5f, 0.25f, whole, whole, white, 0); }},
        {"rotated",
         [&] {
             screen.blit_rotated(&alpha, 0, 0, whole, whole, white, 0, 0.1, k_width / 2.0f,
                                 k_height / 2.0f);
         }},
    };
    std::printf("%d x %d, %.2f s per case\n", k_width, k_height, seconds);
    for (const Case& c : cases)
        std::printf("%-18s %10.1f Mpixel/s\n", c.name, measure(seconds, c.body));
    return 0;
}

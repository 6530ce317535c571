/*
 * Computes plates pixel by pixel as ARGB words and saves them as PNG files. For each pixel, plate
 * asks inside_rounded about the face, inset by the border's width, and then about the whole
 * outline; what lies in neither stays zero, fully transparent.
 */
#include "common/plates.h"

#include "framework/graphics/imagefiles/png_file.h"

#include <algorithm>
#include <cstdio>

namespace tool_plates {

std::uint32_t argb(const Rgb& c, int alpha) {
    // Without the clamp, a channel such as 300 would spill into its neighbour's bits; it becomes
    // 255, and -5 becomes 0.
    auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(alpha) << 24 | clamp(c.r) << 16 | clamp(c.g) << 8 | clamp(c.b);
}

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
            static_cast<int>(a.b + (b.b - a.b) * t)};
}

bool inside_rounded(int x, int y, int width, int height, int radius, int inset) {
    const int left = inset, top = inset, right = width - 1 - inset, bottom = height - 1 - inset;
    // The radius shrinks with the inset, so inner and outer arcs share a centre: radius 10 at
    // inset 3 gives 7, centred on column 10 either way.
    const int r = std::max(radius - inset, 0);
    if (x < left || x > right || y < top || y > bottom)
        return false;
    // (cx, cy) is the nearest point of the rectangle spanned by the corner centres. std::clamp
    // needs its low bound no higher than its high one, so twice r must fit in both sides.
    const int cx = std::clamp(x, left + r, right - r);
    const int cy = std::clamp(y, top + r, bottom - r);
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

std::unique_ptr<ImageLib::Image> plate(int width, int height, int radius, Rgb top, Rgb bottom,
                                       Rgb border, int border_width) {
    auto image = ImageLib::Image::create(width, height);
    if (!image)
        return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            // The face is tested first, since the outer shape contains it too.
            if (inside_rounded(x, y, width, height, radius, border_width))
                pixel = argb(mix(top, bottom, double(y) / (height - 1)));
            else if (inside_rounded(x, y, width, height, radius, 0))
                pixel = argb(border);
            image->m_bits[static_cast<std::size_t>(y * width + x)] = pixel;
        }
    return image;
}

bool write_png(const std::filesystem::path& path, const std::unique_ptr<ImageLib::Image>& image) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // A null image counts as a failed write, so a result of plate can be passed on unchecked.
    if (!image || !ImageLib::write_png(path.string(), *image)) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace tool_plates

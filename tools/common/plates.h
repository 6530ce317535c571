// Flat generated pictures for buttons and the like: rounded plates with a vertical gradient and a
// border, transparent outside their corners, and the file writing the generators share.
#pragma once

#include "framework/graphics/imagefiles/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace tool_plates {

struct Rgb {
    int r, g, b;
};

std::uint32_t argb(const Rgb& c, int alpha = 255);
Rgb mix(const Rgb& a, const Rgb& b, double t);
// Inside the rectangle with corners rounded by the radius; inset shrinks it on every side.
bool inside_rounded(int x, int y, int width, int height, int radius, int inset);
// A rounded face with a vertical gradient from top to bottom colour and a border.
std::unique_ptr<ImageLib::Image> plate(int width, int height, int radius, Rgb top, Rgb bottom,
                                       Rgb border, int border_width);
// Writes a PNG, making its folder; says on stderr which file could not be written.
bool write_png(const std::filesystem::path& path, const std::unique_ptr<ImageLib::Image>& image);

} // namespace tool_plates

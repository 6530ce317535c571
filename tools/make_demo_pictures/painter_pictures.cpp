/*
 * Draws the painter's board mask, its lighting, and a set of tube plates and a cursor for each
 * tube look, and writes them as PNG files. The mask and the lighting use the same frame test, so
 * their edges agree pixel for pixel. The lighting's grey comes from a function outside the
 * anonymous namespace, so other code can compute the value expected at a point. The look table and
 * the two name builders serve both the file list and the writer.
 */
#include "make_demo_pictures/painter_pictures.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace demo_pictures {

namespace {

using namespace tool_plates;

// Must stay above the two names built from it: within one source file, such objects are
// initialised in the order of their definitions.
const std::string k_folder = "Gui/Painter/";
const std::string k_mask_file = k_folder + "board_mask.png";
const std::string k_lighting_file = k_folder + "surface_lighting.png";
struct TubeLook {
    const char* name;
    Rgb face;
};
// The names become part of the file names, and write_painter_pictures recognises the eraser by its
// name.
const TubeLook k_tube_looks[] = {
    {"red", k_painter_red}, {"blue", k_painter_blue}, {"eraser", {240, 170, 190}}};
// write_painter_pictures spells these states out again, since each has its own plate; keep the two
// in agreement.
const char* const k_states[] = {"normal", "active", "selected"};

// The far edges are exclusive, so the frame is equally thick on all four sides.
bool inside_frame_(int x, int y) {
    return x >= k_painter_frame && y >= k_painter_frame && x < k_painter_width - k_painter_frame &&
           y < k_painter_height - k_painter_frame;
}

std::unique_ptr<ImageLib::Image> board_mask() {
    auto image = ImageLib::Image::create(k_painter_width, k_painter_height);
    for (int y = 0; y < k_painter_height; ++y)
        for (int x = 0; x < k_painter_width; ++x)
            image->m_bits[static_cast<std::size_t>(y * k_painter_width + x)] =
                inside_frame_(x, y) ? argb({235, 235, 235}) : argb({40, 40, 40});
    return image;
}

std::unique_ptr<ImageLib::Image> surface_lighting() {
    auto image = ImageLib::Image::create(k_painter_width, k_painter_height);
    for (int y = 0; y < k_painter_height; ++y)
        for (int x = 0; x < k_painter_width; ++x) {
            const int grey = painter_lighting_at(x, y);
            image->m_bits[static_cast<std::size_t>(y * k_painter_width + x)] =
                argb({grey, grey, grey});
        }
    return image;
}

// A round dab of the colour with a dark rim, clear round it; the eraser's a square block.
std::unique_ptr<ImageLib::Image> cursor(const TubeLook& look, bool eraser) {
    const int size = k_painter_cursor_size;
    auto image = ImageLib::Image::create(size, size);
    // The middle of the pixel grid lies between two pixels when the size is even, which keeps the
    // dab symmetric.
    const double centre = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - centre, y - centre);
            const bool inside =
                eraser ? inside_rounded(x, y, size, size, 4, 2) : d <= size / 2.0 - 1;
            // The rim test is also true outside the shape, so inside has to be decided first
            // below. For the round dab the rim is a ring two pixels wide: with a size of 32 it
            // would cover distances above 13 and up to 15.
            const bool rim = eraser ? !inside_rounded(x, y, size, size, 4, 4) : d > size / 2.0 - 3;
            image->m_bits[static_cast<std::size_t>(y * size + x)] = !inside ? 0u
                                                                    : rim   ? argb({30, 24, 40})
                                                                            : argb(look.face);
        }
    return image;
}

std::string tube_file(const TubeLook& look, const char* state) {
    return k_folder + "tube_" + look.name + "_" + state + ".png";
}

std::string cursor_file(const TubeLook& look) {
    return k_folder + "cursor_" + look.name + ".png";
}

} // namespace

int painter_lighting_at(int x, int y) {
    // Points beyond the picture count as frame too and get the same grey.
    if (!inside_frame_(x, y))
        return 96;
    // Less one, so that the last inner pixel gives a ratio of exactly 1.
    const double inner_width = k_painter_width - 2 * k_painter_frame - 1;
    const double inner_height = k_painter_height - 2 * k_painter_frame - 1;
    const double t =
        ((x - k_painter_frame) / inner_width + (y - k_painter_frame) / inner_height) / 2;
    // t averages the two ratios, so the light falls off along the diagonal: 255 at the inner top
    // left, 176 at the inner bottom right, and 216 halfway, where 215.5 is rounded up.
    return static_cast<int>(std::lround(255 - 79 * t));
}

std::vector<std::string> painter_picture_files() {
    std::vector<std::string> files = {k_mask_file, k_lighting_file};
    for (const TubeLook& look : k_tube_looks) {
        // Gives names such as Gui/Painter/tube_red_normal.png; with the cursor that makes four
        // files for each look.
        for (const char* state : k_states)
            files.push_back(tube_file(look, state));
        files.push_back(cursor_file(look));
    }
    return files;
}

bool write_painter_pictures(const std::filesystem::path& data_folder) {
    bool ok = write_png(data_folder / k_mask_file, board_mask());
    ok &= write_png(data_folder / k_lighting_file, surface_lighting());
    const Rgb border{30, 24, 60};
    for (const TubeLook& look : k_tube_looks) {
        // Compared as a std::string, because == on two char pointers would compare addresses.
        const bool eraser = std::string(look.name) == "eraser";
        const int size = k_painter_tube_size;
        ok &= write_png(data_folder / tube_file(look, "normal"),
                        plate(size, size, 8, mix(look.face, {255, 255, 255}, 0.2),
                              mix(look.face, {0, 0, 0}, 0.2), border, 2));
        ok &= write_png(data_folder / tube_file(look, "active"),
                        plate(size, size, 8, mix(look.face, {255, 255, 255}, 0.4), look.face,
                              {255, 214, 140}, 3));
        // Dark at the top and plain below, the reverse of the other two states' shading, so the
        // plate looks pressed in.
        ok &= write_png(data_folder / tube_file(look, "selected"),
                        plate(size, size, 8, mix(look.face, {0, 0, 0}, 0.3), look.face, border, 2));
        ok &= write_png(data_folder / cursor_file(look), cursor(look, eraser));
    }
    return ok;
}

} // namespace demo_pictures

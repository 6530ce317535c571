/*
 * Draws the menu dialogs' pictures pixel by pixel and writes each as a PNG below the data folder.
 * Plates supply the panel, slider and check box faces, and the Z and the tick are then stroked
 * over their finished plates. The two full-screen pictures and the second slide fill or copy their
 * pixels directly. The constants at the top hold the file names and the check box looks, which
 * both the file list and the writer read.
 */
#include "make_demo_pictures/menu_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace demo_pictures {

namespace {

using namespace tool_plates;

constexpr int k_screen_width = 1024;
constexpr int k_screen_height = 768;
// The dialogs' panel on the screen: its corner and size.
constexpr int k_panel_x = 232, k_panel_y = 184, k_panel_width = 560, k_panel_height = 400;
constexpr Rgb k_gold{214, 186, 120};

const std::string k_panel_file = "Gui/backgrounds/menu_dialog.png";
const std::string k_credits_file = "Gui/backgrounds/credits-background.png";
const std::string k_slide_files[] = {"Gui/Credits/slide0.png", "Gui/Credits/slide1.png"};
const std::string k_track_file = "Gui/Options/slider_track.png";
const std::string k_thumb_file = "Gui/Options/slider_thumb.png";
// The check box in its four looks, checked and not.
struct CheckLook {
    const char* file;
    // Carries the hover state too: an active look differs from the plain one in this colour alone.
    Rgb border;
    bool checked;
    // Greys the face and the tick in check_box; the border's grey has to be given in the table as
    // well.
    bool disabled;
};
// Both menu_picture_files and write_menu_pictures walk this table, so a row added here is listed
// and drawn without further changes.
const CheckLook k_check_looks[] = {
    {"Gui/Options/check_off.png", k_gold, false, false},
    {"Gui/Options/check_off_active.png", {255, 236, 170}, false, false},
    {"Gui/Options/check_off_disabled.png", {110, 110, 120}, false, true},
    {"Gui/Options/check_on.png", k_gold, true, false},
    {"Gui/Options/check_on_active.png", {255, 236, 170}, true, false},
    {"Gui/Options/check_on_disabled.png", {110, 110, 120}, true, true},
};

std::size_t at_(const ImageLib::Image& image, int x, int y) {
    // The row length is the given image's own, so one helper serves pictures of different widths.
    // Nothing is checked: x and y must lie inside the image.
    return static_cast<std::size_t>(y * image.m_width + x);
}

// How far the point lies from the segment.
double segment_distance(double x, double y, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    // t is the place of the nearest point along the segment, held to 0..1 so that beyond an end
    // the distance is to that end. For (240, 50) and the segment from (130, 50) to (220, 50), t is
    // 9900 / 8100 = 1.22, held to 1, and the distance is 20. The two ends must differ, as the
    // squared length is the divisor.
    const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// Strokes of the width over the picture's opaque pixels, in the colour.
void stroke(ImageLib::Image& image, const std::vector<std::array<double, 4>>& segments,
            double width, const Rgb& colour) {
    for (int y = 0; y < image.m_height; ++y)
        for (int x = 0; x < image.m_width; ++x) {
            // The top byte is alpha. Fully clear pixels are skipped, so a stroke cannot spill past
            // a plate's rounded corners.
            std::uint32_t& pixel = image.m_bits[at_(image, x, y)];
            if (pixel >> 24 == 0)
                continue;
            // Pixels are measured at their centres, hence the added 0.5. One segment within half
            // the width is enough, since every segment has the same colour; the pixel is replaced,
            // not blended.
            for (const auto& s : segments)
                if (segment_distance(x + 0.5, y + 0.5, s[0], s[1], s[2], s[3]) <= width / 2) {
                    pixel = argb(colour);
                    break;
                }
        }
}

// The panel of every menu dialog on the whole screen, clear round it.
std::unique_ptr<ImageLib::Image> dialog_panel() {
    auto image = ImageLib::Image::create(k_screen_width, k_screen_height);
    const std::unique_ptr<ImageLib::Image> face =
        plate(k_panel_width, k_panel_height, 20, {58, 52, 108}, {30, 26, 64}, k_gold, 3);
    // Either picture may fail to be created, and both are dereferenced below.
    if (!image || !face)
        return nullptr;
    // The face is copied with its own clear corners and lands in the middle of the screen: 232
    // pixels are left on either side, 184 above and below. The face's pixel (0, 0) goes to index
    // 184 * 1024 + 232 = 188648. Pixels outside the face are not written here.
    for (int y = 0; y < face->m_height; ++y)
        for (int x = 0; x < face->m_width; ++x)
            image->m_bits[at_(*image, x + k_panel_x, y + k_panel_y)] =
                face->m_bits[at_(*face, x, y)];
    return image;
}

// A night over the whole screen, framed by a thin gold line 40 pixels in.
std::unique_ptr<ImageLib::Image> credits_background() {
    auto image = ImageLib::Image::create(k_screen_width, k_screen_height);
    if (!image)
        return image;
    constexpr int k_inset = 40;
    for (int y = 0; y < k_screen_height; ++y)
        for (int x = 0; x < k_screen_width; ++x) {
            Rgb colour = mix({16, 20, 46}, {74, 34, 86}, double(y) / (k_screen_height - 1));
            // One-pixel lines at x = 40 and 983 and at y = 40 and 727. The range tests end each
            // line at the corners, so none runs on to the screen's edge.
            const bool on_frame = ((x == k_inset || x == k_screen_width - 1 - k_inset) &&
                                   y >= k_inset && y < k_screen_height - k_inset) ||
                                  ((y == k_inset || y == k_screen_height - 1 - k_inset) &&
                                   x >= k_inset && x < k_screen_width - k_inset);
            if (on_frame)
                colour = k_gold;
            image->m_bits[at_(*image, x, y)] = argb(colour);
        }
    return image;
}

// The makers' letter: a dark Z on a flat gold plate.
std::unique_ptr<ImageLib::Image> first_slide() {
    std::unique_ptr<ImageLib::Image> image =
        plate(k_slide_width, k_slide_height, 18, k_slide0_face, k_slide0_face, {90, 60, 24}, 4);
    if (!image)
        return image;
    // The three segments share their end points, and the distance to an end is round, so the
    // corners of the letter join without gaps. At width 14 the ink reaches 7 pixels out, which
    // leaves the plate flat left of x = 123.
    stroke(*image, {{130, 50, 220, 50}, {220, 50, 130, 150}, {130, 150, 220, 150}}, 14,
           {60, 36, 20});
    return image;
}

// The demo's evening sea, small.
std::unique_ptr<ImageLib::Image> second_slide() {
    auto image = ImageLib::Image::create(k_slide_width, k_slide_height);
    if (!image)
        return image;
    constexpr int horizon = 130;
    for (int y = 0; y < k_slide_height; ++y)
        for (int x = 0; x < k_slide_width; ++x) {
            Rgb colour = y < horizon ? mix({34, 44, 100}, {240, 150, 96}, double(y) / horizon)
                                     : mix({40, 52, 96}, {12, 16, 40},
                                           double(y - horizon) / (k_slide_height - horizon));
            // The sun's centre is 14 pixels above the horizon and its radius 26, so the y <
            // horizon test cuts off its lower part and it seems to be setting.
            const int dx = x - 220, dy = y - (horizon - 14);
            if (y < horizon && dx * dx + dy * dy <= 26 * 26)
                colour = {255, 214, 140};
            image->m_bits[at_(*image, x, y)] = argb(colour);
        }
    return image;
}

// Three cels side by side: the left end, the middle the slider repeats, the right end.
std::unique_ptr<ImageLib::Image> slider_track() {
    // Each cel is 12 pixels wide. The corner radius of 6 keeps the rounding inside the two end
    // cels, so the middle one can be repeated without a seam.
    return plate(36, 12, 6, {18, 16, 40}, {34, 30, 70}, k_gold, 2);
}

std::unique_ptr<ImageLib::Image> slider_thumb() {
    // The same colour for top and bottom makes the face flat, so a sample from its middle rows
    // gives k_thumb_face itself.
    return plate(k_thumb_width, k_thumb_height, 6, k_thumb_face, k_thumb_face, {70, 44, 20}, 2);
}

std::unique_ptr<ImageLib::Image> check_box(const CheckLook& look) {
    const Rgb face_top = look.disabled ? Rgb{70, 70, 76} : Rgb{34, 30, 70};
    const Rgb face_bottom = look.disabled ? Rgb{56, 56, 60} : Rgb{20, 18, 44};
    std::unique_ptr<ImageLib::Image> image =
        plate(24, 24, 5, face_top, face_bottom, look.border, 2);
    // The tick goes on after the plate, because stroke colours only pixels that are already
    // opaque. Its two segments meet at (10.5, 17.5), the low point of the tick.
    if (image && look.checked)
        stroke(*image, {{6, 12.5, 10.5, 17.5}, {10.5, 17.5, 18, 6.5}}, 3.2,
               look.disabled ? Rgb{150, 150, 156} : Rgb{255, 214, 140});
    return image;
}

} // namespace

std::vector<std::string> menu_picture_files() {
    // These six names are also written out one by one in write_menu_pictures; a new picture
    // outside the check box table must be added in both places.
    std::vector<std::string> files = {k_panel_file,     k_credits_file, k_slide_files[0],
                                      k_slide_files[1], k_track_file,   k_thumb_file};
    for (const CheckLook& look : k_check_looks)
        files.emplace_back(look.file);
    return files;
}

bool write_menu_pictures(const std::filesystem::path& data_folder) {
    bool ok = write_png(data_folder / k_panel_file, dialog_panel());
    ok &= write_png(data_folder / k_credits_file, credits_background());
    ok &= write_png(data_folder / k_slide_files[0], first_slide());
    ok &= write_png(data_folder / k_slide_files[1], second_slide());
    ok &= write_png(data_folder / k_track_file, slider_track());
    ok &= write_png(data_folder / k_thumb_file, slider_thumb());
    // A failure above does not stop the loop: &= evaluates its right side each time, and ok stays
    // false once it has become false.
    for (const CheckLook& look : k_check_looks)
        ok &= write_png(data_folder / look.file, check_box(look));
    return ok;
}

} // namespace demo_pictures

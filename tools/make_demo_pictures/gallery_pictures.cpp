/*
 * Paints two full-screen backgrounds and writes them as PNG files below a data folder. Both come
 * from one painter, which is given only the two end colours; the box, frame and colours are the
 * header's constants. The list and the writer share the file names, so a renamed picture stays in
 * step in both.
 */
#include "make_demo_pictures/gallery_pictures.h"

#include <cstddef>
#include <memory>

namespace demo_pictures {

namespace {

using namespace tool_plates;

constexpr int k_gallery_width = 1024;
constexpr int k_gallery_height = 768;

const std::string k_gallery_chapter_file = "Gui/Screens/GalleryScreen/background_for_chapter_0.png";
const std::string k_gallery_all_file = "Gui/Screens/GalleryScreen/background_all.png";

std::unique_ptr<ImageLib::Image> gallery_background(const Rgb& left, const Rgb& right) {
    auto image = ImageLib::Image::create(k_gallery_width, k_gallery_height);
    if (!image)
        return image;
    for (int y = 0; y < k_gallery_height; ++y)
        for (int x = 0; x < k_gallery_width; ++x) {
            // The whole rectangle takes the frame colour, picture box included: x from 256 to 767
            // and y from 144 to 530.
            const bool in_frame = x >= k_gallery_box_x - k_gallery_frame &&
                                  x < k_gallery_box_x + k_gallery_box_width + k_gallery_frame &&
                                  y >= k_gallery_box_y - k_gallery_frame &&
                                  y < k_gallery_box_y + k_gallery_box_height + k_gallery_frame;
            // Dividing by the width less one brings the ratio to exactly 1 in the last column, x =
            // 1023.
            const Rgb colour = in_frame ? k_gallery_frame_colour
                                        : mix(left, right, double(x) / (k_gallery_width - 1));
            image->m_bits[static_cast<std::size_t>(y * k_gallery_width + x)] = argb(colour);
        }
    return image;
}

} // namespace

std::vector<std::string> gallery_picture_files() {
    return {k_gallery_chapter_file, k_gallery_all_file};
}

bool write_gallery_pictures(const std::filesystem::path& data_folder) {
    bool ok = write_png(data_folder / k_gallery_chapter_file,
                        gallery_background(k_gallery_chapter_left, k_gallery_chapter_right));
    // &= does not short-circuit, so this picture is still attempted when the first one failed.
    ok &= write_png(data_folder / k_gallery_all_file,
                    gallery_background(k_gallery_all_left, k_gallery_all_right));
    return ok;
}

} // namespace demo_pictures

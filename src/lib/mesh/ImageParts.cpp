/*
 * Cuts one picture into a grid of separately allocated images and keeps a changed flag for each.
 * create() fixes the part size and fills the slots row by row, and every other method finds a part
 * as column + row * parts by x. Writes go through bit pointers cached at creation, either in bulk
 * by copy_from() or one pixel at a time by pixel(), and both raise the part's flag. commit() then
 * passes the flags on to the images and lowers them, while draw() leaves them alone, so a caller
 * commits after writing.
 */
#include "lib/mesh/ImageParts.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>

namespace zorva::game::lib {

namespace {

// The ceiling of size / count, 0 for an empty size.
int part_extent_(int size, std::uint32_t count) {
    if (size <= 0)
        return 0;
    // A size of 10 in 4 parts gives (10 + 3) / 4 = 3, so the parts are 3, 3, 3 and 1. A size of 5
    // in 4 parts gives 2: parts of 2, 2 and 1, and the fourth would start at 6, past the end. The
    // sum is taken in 64 bits so that a large count cannot wrap it.
    return static_cast<int>((static_cast<std::int64_t>(size) + count - 1) / count);
}

} // namespace

void ImageParts::create(const math::Dimensions2<int>& size_overall, std::uint32_t parts_num_by_x,
                        std::uint32_t parts_num_by_y) {
    ZORVA_EXPECT(parts_num_by_x > 0 && parts_num_by_y > 0);
    // The counts are divisors in part_extent_(), so a 0 must be gone before the part size is
    // worked out.
    parts_num_by_x = std::max<std::uint32_t>(parts_num_by_x, 1);
    parts_num_by_y = std::max<std::uint32_t>(parts_num_by_y, 1);

    m_size_overall = size_overall;
    m_parts_by_x = parts_num_by_x;
    m_parts_by_y = parts_num_by_y;
    const std::size_t parts = std::size_t(parts_num_by_x) * parts_num_by_y;
    m_images.clear();
    m_part_pixels.clear();
    m_images.reserve(parts);
    m_part_pixels.reserve(parts);
    m_part_size = {part_extent_(size_overall.width, parts_num_by_x),
                   part_extent_(size_overall.height, parts_num_by_y)};

    for (std::uint32_t row = 0; row < parts_num_by_y; ++row) {
        // What is left of the picture from this part on, at most a part: the last row takes the
        // remainder, and a row past the picture has nothing.
        const std::int64_t top = std::int64_t(row) * m_part_size.height;
        const std::int64_t height =
            std::min<std::int64_t>(m_part_size.height, size_overall.height - top);
        for (std::uint32_t column = 0; column < parts_num_by_x; ++column) {
            const std::int64_t left = std::int64_t(column) * m_part_size.width;
            const std::int64_t width =
                std::min<std::int64_t>(m_part_size.width, size_overall.width - left);
            if (width <= 0 || height <= 0) {
                // An empty slot still takes its place in both lists, which keeps the index
                // arithmetic valid for the parts after it.
                m_images.emplace_back();
                m_part_pixels.push_back(nullptr);
                continue;
            }
            auto image = std::make_shared<Lumo::MemoryImage>();
            image->Create(static_cast<int>(width), static_cast<int>(height));
            // The pointer is read before the move below empties image; it stays usable because
            // m_images keeps the image alive.
            m_part_pixels.push_back(image->GetBits());
            m_images.push_back(std::move(image));
        }
    }
    m_changed.assign(parts, false);
}

// With the part size back at 0, pixel() would divide by zero, so it must not be called again
// before create().
void ImageParts::reset() {
    m_images.clear();
    m_part_pixels.clear();
    m_size_overall = {0, 0};
    m_part_size = {0, 0};
    m_parts_by_x = 0;
    m_parts_by_y = 0;
    m_changed.clear();
}

void ImageParts::copy_from(Lumo::MemoryImage& image_src) {
    const math::Dimensions2<int> source_size(image_src.get_width(), image_src.get_height());
    ZORVA_EXPECT_MSG(m_size_overall == source_size, "m_size_overall == image_size(image_src)");
    const int width = std::min(m_size_overall.width, source_size.width);
    const int height = std::min(m_size_overall.height, source_size.height);
    if (width <= 0 || height <= 0)
        return;
    const std::uint32_t* source = image_src.GetBits();
    // Part by part and row by row: the same pixels and flags as a write of each pixel through
    // pixel(), at the speed of a plain copy.
    for (std::uint32_t row = 0; row < m_parts_by_y; ++row) {
        const int top = static_cast<int>(row) * m_part_size.height;
        if (top >= height)
            break;
        const int bottom = std::min(top + m_part_size.height, height);
        for (std::uint32_t column = 0; column < m_parts_by_x; ++column) {
            const int left = static_cast<int>(column) * m_part_size.width;
            if (left >= width)
                break;
            // Since left and top lie inside the picture here, create() made this part and its slot
            // is not null.
            const std::size_t index = column + std::size_t(row) * m_parts_by_x;
            const int right = std::min(left + m_part_size.width, width);
            const std::size_t part_width = std::size_t(m_images[index]->get_width());
            std::uint32_t* target = m_part_pixels[index];
            for (int y = top; y < bottom; ++y) {
                const std::uint32_t* from = source + std::size_t(y) * source_size.width + left;
                std::copy(from, from + (right - left), target + std::size_t(y - top) * part_width);
            }
            m_changed[index] = true;
        }
    }
}

// In a 10 x 10 picture of 4 x 4 parts the part size is 3 x 3. Pixel (9, 4) falls in column 3, row
// 1, so index 7; that part is 1 wide, and the offset is 0 + 1 * 1 = 1.
std::uint32_t* ImageParts::pixel(int x, int y) {
    const int column = x / m_part_size.width;
    const int row = y / m_part_size.height;
    const std::size_t index = std::size_t(column) + std::size_t(row) * m_parts_by_x;
    // The last column and row are narrower: the offset takes the part's own width.
    const std::size_t offset =
        std::size_t(x % m_part_size.width) +
        std::size_t(y % m_part_size.height) * std::size_t(m_images[index]->get_width());
    // The flag is raised by the call, not by the write: a pointer kept past commit() changes
    // pixels without flagging them again.
    m_changed[index] = true;
    return m_part_pixels[index] + offset;
}

void ImageParts::commit() {
    for (std::size_t index = 0; index < m_images.size(); ++index) {
        if (!m_changed[index])
            continue;
        if (m_images[index])
            m_images[index]->bits_changed();
        m_changed[index] = false;
    }
}

void ImageParts::draw(Lumo::Graphics& graphics, const math::Point2<int>& position) {
    for (std::uint32_t part_by_y = 0; part_by_y < m_parts_by_y; ++part_by_y)
        for (std::uint32_t part_by_x = 0; part_by_x < m_parts_by_x; ++part_by_x) {
            const std::size_t index = part_by_x + std::size_t(part_by_y) * m_parts_by_x;
            ZORVA_EXPECT(part_by_x + part_by_y * m_parts_by_x < m_images.size());
            if (index >= m_images.size())
                return;
            // Spacing by the full part size also suits the last column and row, as only the parts
            // before them set their place.
            if (Lumo::MemoryImage* image = m_images[index].get())
                graphics.draw_image(image,
                                    position.x + m_part_size.width * static_cast<int>(part_by_x),
                                    position.y + m_part_size.height * static_cast<int>(part_by_y));
        }
}

} // namespace zorva::game::lib

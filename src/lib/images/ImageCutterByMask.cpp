/*
 * Scans the mask and, at each pixel that belongs to no part yet, flood-fills the area of that
 * pixel's colour and copies the matching picture pixels into a new image. One label array the size
 * of the mask ties the steps together: it tells the scan what is done, the fill where it has been,
 * and the copy which pixels of the bounding box belong to the part. The constructor does all this
 * in one go, and an early return leaves the list of parts empty.
 */
#include "lib/images/ImageCutterByMask.h"

#include "framework/graphics/images/MemoryImage.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zorva::game::lib {

ImageCutterByMask::ImageCutterByMask(std::shared_ptr<Lumo::MemoryImage> image,
                                     std::shared_ptr<Lumo::MemoryImage> mask, int shadow_alpha)
    : m_image(std::move(image)), m_mask(std::move(mask)) {
    ProfileScope scope("ImageCutterByMask::ImageCutterByMask()");
    ZORVA_EXPECT(m_image && m_mask);
    if (!m_image || !m_mask)
        return;
    const bool same_size = m_image->get_height() == m_mask->get_height() &&
                           m_image->get_width() == m_mask->get_width();
    ZORVA_EXPECT_MSG(same_size, "m_image->GetHeight() == m_mask->GetHeight() && "
                                "m_image->GetWidth() == m_mask->GetWidth()");
    // The cut reads the picture at the mask's indexes: any other size would read outside it.
    if (!same_size)
        return;
    const int width = m_mask->get_width();
    const int height = m_mask->get_height();
    if (width <= 0 || height <= 0)
        return;
    m_labels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // Columns are the outer loop, which fixes the order of the parts; swapping the loops would
    // renumber them.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (m_labels[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width] == 0) {
                // Part i carries the mark i + 1, because 0 stands for an unclaimed pixel.
                const int mark = static_cast<int>(m_parts.size()) + 1;
                m_parts.push_back(cut_part_({x, y}, mark, shadow_alpha));
            }
}

ImageCutterByMask::~ImageCutterByMask() = default;

ImageCutterByMask::Part ImageCutterByMask::cut_part_(const math::Point2<int>& seed, int mark,
                                                     int shadow_alpha) {
    ZORVA_EXPECT_MSG(mark != 0, "using_mark");
    const int width = m_mask->get_width();
    const int height = m_mask->get_height();
    const auto index = [width](int x, int y) {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width;
    };
    const std::uint32_t* mask_bits = m_mask->GetBits();
    // Compared as a whole 32-bit value, alpha included, so a pixel that differs by one step in one
    // channel starts a part of its own.
    const std::uint32_t colour = mask_bits[index(seed.x, seed.y)];

    m_stack.clear();
    // Room for the worst case: a pixel is pushed at most once, so the stack never has to grow
    // during the fill. As a member, it keeps its memory from one part to the next.
    m_stack.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    m_stack.push_back(seed);
    m_labels[index(seed.x, seed.y)] = mark;
    int min_x = seed.x, max_x = seed.x, min_y = seed.y, max_y = seed.y;
    static constexpr int k_neighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (!m_stack.empty()) {
        const math::Point2<int> p = m_stack.back();
        m_stack.pop_back();
        for (const auto& step : k_neighbours) {
            const int x = p.x + step[0];
            const int y = p.y + step[1];
            if (x < 0 || x >= width || y < 0 || y >= height)
                continue;
            int& label = m_labels[index(x, y)];
            if (label != 0 || mask_bits[index(x, y)] != colour)
                continue;
            // Labelled when pushed and not when popped; otherwise several neighbours could push
            // the same pixel.
            label = mark;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
            m_stack.push_back({x, y});
        }
    }

    Part part;
    // Both bounds are inclusive: columns 3 to 7 make a width of 5.
    const int part_width = max_x - min_x + 1;
    const int part_height = max_y - min_y + 1;
    part.image = std::make_shared<Lumo::MemoryImage>();
    part.image->Create(part_width, part_height);
    if (shadow_alpha > 0) {
        part.shadow = std::make_shared<Lumo::MemoryImage>();
        part.shadow->Create(part_width, part_height);
    }
    const std::uint32_t* picture = m_image->GetBits();
    std::uint32_t* part_bits = part.image->GetBits();
    std::uint32_t* shadow_bits = part.shadow ? part.shadow->GetBits() : nullptr;
    for (int y = min_y; y <= max_y; ++y)
        for (int x = min_x; x <= max_x; ++x) {
            // The box can also enclose pixels of other parts, even of the same colour but not
            // connected, so the label decides and not the colour. Skipped pixels stay as Create
            // left them.
            if (m_labels[index(x, y)] != mark)
                continue;
            const std::uint32_t pixel = picture[index(x, y)];
            const std::size_t at = static_cast<std::size_t>(x - min_x) +
                                   static_cast<std::size_t>(y - min_y) * part_width;
            part_bits[at] = pixel;
            // Scales the picture's alpha and leaves the colour bytes 0: a shadow alpha of 128 over
            // an opaque pixel gives 128 * 255 >> 8 = 127, stored as 0x7F000000. A value of 256
            // would keep the alpha unchanged.
            if (shadow_bits)
                shadow_bits[at] = (static_cast<std::uint32_t>(shadow_alpha) * (pixel >> 24) >> 8)
                                  << 24;
        }
    // The pixels were written straight through GetBits, so the images are told of the change once
    // the copy is complete.
    part.image->bits_changed();
    if (part.shadow)
        part.shadow->bits_changed();
    part.color = Lumo::Color(colour);
    part.position = {min_x, min_y};
    return part;
}

} // namespace zorva::game::lib

// One large picture kept as a grid of separate images, so that an effect changing pixels here
// and there (the brush effect) makes only the changed parts upload again, and the picture is
// drawn part by part. Pixels are addressed in picture coordinates; a write through pixel() flags
// the part that holds it, and commit() tells exactly the flagged parts that their pixels changed.
#pragma once

#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::lib {

class ImageParts {
public:
    ImageParts() = default;
    ImageParts(const ImageParts&) = delete;
    ImageParts& operator=(const ImageParts&) = delete;

    // Parts of the ceiling of size / count; the last column and row take what remains. A count
    // of 0 is reported and taken as 1. A part that would have no width or height (more parts
    // than pixels) is not made: its slot stays empty, and no pixel of the picture falls in it.
    void create(const math::Dimensions2<int>& size_overall, std::uint32_t parts_num_by_x,
                std::uint32_t parts_num_by_y);
    void reset();

    // Slots, the empty ones included.
    std::size_t parts_num() const { return m_images.size(); }
    // A source of another size is reported, and only the part the two sizes share is copied.
    // Every part that receives pixels is flagged.
    void copy_from(Lumo::MemoryImage& image_src);
    // The pixel at picture coordinates, which the caller keeps inside the picture; flags its
    // part.
    std::uint32_t* pixel(int x, int y);
    // Tells each flagged part that its pixels changed and clears its flag.
    void commit();
    // Every part whole at its place.
    void draw(Lumo::Graphics& graphics, const math::Point2<int>& position);

    // The part at a slot, null for an empty one.
    Lumo::MemoryImage* part(std::size_t index) const { return m_images[index].get(); }
    const math::Dimensions2<int>& size_overall() const { return m_size_overall; }
    const math::Dimensions2<int>& part_size() const { return m_part_size; }
    std::uint32_t parts_by_x() const { return m_parts_by_x; }
    std::uint32_t parts_by_y() const { return m_parts_by_y; }
    // Whether the part has pixels that commit() has not told it of yet.
    bool changed(std::size_t index) const { return m_changed[index]; }

private:
    std::vector<std::shared_ptr<Lumo::MemoryImage>> m_images; // row by row; empty slots null
    std::vector<std::uint32_t*> m_part_pixels; // each part's bits, cached at creation
    math::Dimensions2<int> m_size_overall;     // the whole picture
    math::Dimensions2<int> m_part_size;        // every part's but the last column's and row's
    std::uint32_t m_parts_by_x = 0;
    std::uint32_t m_parts_by_y = 0;
    std::vector<bool> m_changed; // per part: written since the last commit
};

} // namespace zorva::game::lib

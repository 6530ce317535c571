// Cuts a picture into pieces along a cutting mask of the same size, in which every piece is
// painted in a flat colour of its own: each four-connected area of one exact mask colour becomes
// a part with the picture's pixels of that area and, when asked, a matching shadow. The jigsaw
// and pipe-assembly mini-games cut their pictures with it once, when they prepare their data.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <vector>

namespace Lumo {
class MemoryImage;
}

namespace zorva::game::lib {

class ImageCutterByMask {
public:
    struct Part {
        std::shared_ptr<Lumo::MemoryImage> image;  // the bounding size; other pixels transparent
        std::shared_ptr<Lumo::MemoryImage> shadow; // the same size; empty without shadow alpha
        Lumo::Color color;                         // the part's mask colour
        math::Point2<int> position;                // the bounding box's corner in the picture
    };

    // Does all the work. A shadow alpha above 0 gives each part a black shadow of that alpha
    // times the picture's. Without a picture and a mask of equal size nothing is cut.
    ImageCutterByMask(std::shared_ptr<Lumo::MemoryImage> image,
                      std::shared_ptr<Lumo::MemoryImage> mask, int shadow_alpha);
    ImageCutterByMask(const ImageCutterByMask&) = delete;
    ImageCutterByMask& operator=(const ImageCutterByMask&) = delete;
    ~ImageCutterByMask();

    // In the order found: by their first pixel in a column-by-column scan.
    const std::vector<Part>& parts() const { return m_parts; }

private:
    // Fills the area of the seed's colour with the mark and cuts it out.
    Part cut_part_(const math::Point2<int>& seed, int mark, int shadow_alpha);

    std::shared_ptr<Lumo::MemoryImage> m_image;
    std::shared_ptr<Lumo::MemoryImage> m_mask;
    std::vector<Part> m_parts;
    std::vector<int> m_labels; // per mask pixel: 0 while in no part, else its part's number
    std::vector<math::Point2<int>> m_stack; // the flood fill's open pixels
};

} // namespace zorva::game::lib

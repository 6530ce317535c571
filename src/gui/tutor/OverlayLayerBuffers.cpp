/*
 * Recycles overlay images through m_kept, whose entries all measure m_width by m_height. image()
 * sets that size and hands out a kept image or a new one; give_back() measures a returned layer
 * against it.
 */
#include "gui/tutor/OverlayLayerBuffers.h"

#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>
#include <utility>

namespace zorva::game::gui {

std::shared_ptr<Lumo::MemoryImage> OverlayLayerBuffers::image(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != m_width || height != m_height) {
        m_kept.clear();
        m_width = width;
        m_height = height;
    }
    if (!m_kept.empty()) {
        std::shared_ptr<Lumo::MemoryImage> kept = std::move(m_kept.back());
        m_kept.pop_back();
        return kept;
    }
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    return image;
}

void OverlayLayerBuffers::give_back(std::shared_ptr<Lumo::MemoryImage>& layer) {
    // A use count of 1 means the caller's pointer is the last, so nobody still holds a layer that
    // image() may hand out next.
    if (layer && layer.use_count() == 1 && layer->m_bits && layer->pixel_count() != 0 &&
        layer->get_width() == m_width && layer->get_height() == m_height &&
        !layer->m_palette_indices && m_kept.size() < k_most_kept)
        m_kept.push_back(std::move(layer));
    layer.reset();
}

} // namespace zorva::game::gui

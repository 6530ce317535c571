#include "gui/tutor/OverlayLayerBuffers.h"

#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>
#include <utility>

namespace zorva::game::gui {

std::shared_ptr<Lumo::MemoryImage> OverlayLayerBuffers::image(int width, int height) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(std::max(width, 0), std::max(height, 0));
    const std::size_t pixels = image->pixel_count();
    if (pixels != m_pixels) {
        m_kept.clear();
        m_pixels = pixels;
    }
    if (pixels != 0 && !m_kept.empty()) {
        image->m_bits = std::move(m_kept.back());
        image->m_bits[pixels] = Lumo::MemoryImage::k_guard_word;
        m_kept.pop_back();
    }
    return image;
}

void OverlayLayerBuffers::give_back(std::shared_ptr<Lumo::MemoryImage>& layer) {
    if (layer && layer.use_count() == 1 && layer->m_bits && layer->pixel_count() != 0 &&
        layer->pixel_count() == m_pixels && m_kept.size() < k_most_kept)
        m_kept.push_back(std::move(layer->m_bits));
    layer.reset();
}

} // namespace zorva::game::gui

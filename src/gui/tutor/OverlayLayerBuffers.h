// The tutor overlays' window-sized layers, kept from one overlay for the next with their pixel
// buffers and the textures the renderer made of them: a buffer or a texture written for the first
// time costs more in page faults than the passes that fill it. The game's screen system holds the
// store; each overlay shares it, so that a layer given back after the system is gone still has a
// home. A layer of another size (the window changed) frees the kept ones. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Lumo {
class MemoryImage;
} // namespace Lumo

namespace zorva::game::gui {

class OverlayLayerBuffers {
public:
    // An image of the size, a kept layer when there is one: its pixels are then the last
    // overlay's.
    std::shared_ptr<Lumo::MemoryImage> image(int width, int height);
    // The layer is kept when nothing else holds it; the pointer is reset.
    void give_back(std::shared_ptr<Lumo::MemoryImage>& layer);

private:
    static constexpr std::size_t k_most_kept = 2; // the colour and grey layers
    int m_width = 0;
    int m_height = 0;
    std::vector<std::shared_ptr<Lumo::MemoryImage>> m_kept;
};

} // namespace zorva::game::gui

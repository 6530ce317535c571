// The tutor overlays' window-sized pixel buffers, kept from one overlay for the next: a buffer
// written for the first time costs more in page faults than the passes that fill it. The game's
// screen system holds the store; each overlay shares it, so that a buffer given back after the
// system is gone still has a home. A layer of another size (the window changed) frees the kept
// ones. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Lumo {
class MemoryImage;
} // namespace Lumo

namespace zorva::game::gui {

class OverlayLayerBuffers {
public:
    // A new image of the size, on a kept buffer when there is one: its pixels are then the last
    // overlay's.
    std::shared_ptr<Lumo::MemoryImage> image(int width, int height);
    // The layer's buffer is kept when nothing else holds the layer; the layer is reset.
    void give_back(std::shared_ptr<Lumo::MemoryImage>& layer);

private:
    static constexpr std::size_t k_most_kept = 2; // the colour and grey layers
    std::size_t m_pixels = 0;
    std::vector<std::unique_ptr<std::uint32_t[]>> m_kept;
};

} // namespace zorva::game::gui

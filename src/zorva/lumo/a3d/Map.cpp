#include "zorva/lumo/a3d/Map.h"

#include <algorithm>
#include <cstddef>

namespace zorva::lumo::a3d {

// Sequences and switchers clamp to their own frame counts, which a file may set above the
// map's.
void Map::set_frame(std::int32_t number) {
    if (m_frame_textures.empty()) {
        m_frame = number;
        return;
    }
    m_frame = std::clamp(number, 0, static_cast<std::int32_t>(m_frame_textures.size()) - 1);
    m_current_texture = m_frame_textures[static_cast<std::size_t>(m_frame)];
}

} // namespace zorva::lumo::a3d

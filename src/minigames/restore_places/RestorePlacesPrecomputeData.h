// What the restore-places game prepares before it starts, with its screen's data and possibly on
// a screen-data loader thread: the background, the final animations and, for random places, the
// positions mask with its pixels collected and thinned for the minimum distance, so that every
// iteration's places come cheap. The precompute step only reads files and the skin through its
// guarded loaders and fills this object; the game takes the mask and the cache in its create.
#pragma once

#include "lib/images/ImagesCache.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"

#include <memory>

namespace zorva::game::lib {
class MaskImage;
}

namespace zorva::restore_places {

class RestorePlacesPrecomputeData : public game::lib::MiniGamePrecomputeDataBase {
public:
    RestorePlacesPrecomputeData();
    ~RestorePlacesPrecomputeData() override;

    // The base's, then, for the game's own settings only (others are reported and do nothing):
    // the background as image and as animation, the mask when one is named ("Could not load
    // items_positions_mask = " and the path when it does not load), "complete.a3d" (reported
    // when missing) and "complete_1.a3d".
    void precompute(game::lib::MiniGameSettingsBase* settings) override;

    game::lib::ImagesCache& preload_cache() { return m_preload_cache; }
    const game::lib::ImagesCache& preload_cache() const { return m_preload_cache; }
    // Empty without a loaded mask.
    const std::shared_ptr<game::lib::MaskImage>& mask() const { return m_mask; }

private:
    game::lib::ImagesCache m_preload_cache; // apart from the base's cache
    std::shared_ptr<game::lib::MaskImage> m_mask;
};

} // namespace zorva::restore_places

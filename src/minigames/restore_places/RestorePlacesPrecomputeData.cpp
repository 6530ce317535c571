#include "minigames/restore_places/RestorePlacesPrecomputeData.h"

#include "framework/display/directdraw/DDImage.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lib/mask/MaskImage.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/restore_places/RestorePlacesSettings.h"
#include "zorva/log/LogChannel.h"

#include <string>

namespace zorva::restore_places {

RestorePlacesPrecomputeData::RestorePlacesPrecomputeData() = default;

RestorePlacesPrecomputeData::~RestorePlacesPrecomputeData() = default;

void RestorePlacesPrecomputeData::precompute(game::lib::MiniGameSettingsBase* base_settings) {
    MiniGamePrecomputeDataBase::precompute(base_settings);
    const auto* settings = dynamic_cast<const RestorePlacesSettings*>(base_settings);
    ZORVA_EXPECT(settings);
    if (!settings)
        return;
    // Whichever of the two the path names is then in the cache.
    game::lib::preload_universal_drawer_content(m_preload_cache, settings->m_background_file_path);
    if (!settings->m_items_positions_mask.empty()) {
        // Only its pixels are kept: the picture is not left in the skin's cache. The skin's
        // loaders are guarded, so the loader thread may ask while the main thread does.
        std::shared_ptr<Lumo::DDImage> image;
        if (lumo::skin_exists())
            image = lumo::skin().shared_image(settings->m_items_positions_mask, true);
        if (!image) {
            ZORVA_EXPECT_MSG(false, "Could not load items_positions_mask = " +
                                        settings->m_items_positions_mask);
        } else {
            m_mask = std::make_shared<game::lib::MaskImage>();
            m_mask->set(*image);
            m_mask->set_dist_min_between_rand_points(settings->m_items_dist_min);
        }
    }
    m_preload_cache.load_a3d(settings->m_graphics_dir + "/complete.a3d", false,
                             game::lib::ImagesCache::check_existance);
    m_preload_cache.load_a3d(settings->m_graphics_dir + "/complete_1.a3d");
}

} // namespace zorva::restore_places

/*
 * Loads the three pictures named by the settings and cuts the picture into parts along its mask.
 * Only the background and the parts outlast precompute(); the picture and mask are held just for
 * the cutting. The background comes first and its failure does not stop the cutting, whereas a
 * missing picture or mask does.
 */
#include "minigames/puzzle/PuzzlePrecomputeData.h"

#include "framework/graphics/images/MemoryImage.h"
#include "minigames/puzzle/PuzzleSettings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::puzzle {

namespace {

// Through the data's own cache, which the skin's cache is bypassed for; kept there when asked,
// for the game to take over.
std::shared_ptr<Lumo::MemoryImage> puzzle_picture_(game::lib::ImagesCache& cache,
                                                   const std::string& path, bool keep) {
    // The flag is passed inverted. A failed load or an image of another class both come back as
    // null, which the caller tests.
    return std::dynamic_pointer_cast<Lumo::MemoryImage>(cache.load_image(path, !keep));
}

} // namespace

PuzzlePrecomputeData::~PuzzlePrecomputeData() = default;

void PuzzlePrecomputeData::precompute(game::lib::MiniGameSettingsBase* settings) {
    ProfileScope scope("PuzzlePrecomputeData::precompute()");
    MiniGamePrecomputeDataBase::precompute(settings);
    // Cleared before the early returns, so a repeated run that fails cannot keep earlier results.
    background.reset();
    parts.clear();
    const auto* s = dynamic_cast<const PuzzleSettings*>(settings);
    ZORVA_EXPECT_MSG(s, "settings");
    if (!s)
        return;
    background = puzzle_picture_(images_cache(), s->back_fname, true);
    ZORVA_EXPECT_MSG(background, "Could not load: " + s->back_fname);
    const std::shared_ptr<Lumo::MemoryImage> image =
        puzzle_picture_(images_cache(), s->image_fname, false);
    const std::shared_ptr<Lumo::MemoryImage> cutting_mask =
        puzzle_picture_(images_cache(), s->mask_fname, false);
    ZORVA_EXPECT_MSG(image && cutting_mask, "image && cutting_mask");
    if (!image || !cutting_mask)
        return;
    const game::lib::ImageCutterByMask cutter(image, cutting_mask,
                                              static_cast<int>(s->shadow_alpha));
    parts = cutter.parts();
}

} // namespace zorva::puzzle

// What a game computes before it starts (cut images, positions taken from masks), prepared
// with its screen's data, possibly on a screen-data loader thread, and handed to the game when
// the screen creates it. Only three types have such data. The precompute step touches files,
// images and this object's own cache, never a screen or a game.
#pragma once

#include "lib/images/ImagesCache.h"

namespace zorva::game::lib {

class MiniGameSettingsBase;

class MiniGamePrecomputeDataBase {
public:
    MiniGamePrecomputeDataBase();
    virtual ~MiniGamePrecomputeDataBase();
    MiniGamePrecomputeDataBase(const MiniGamePrecomputeDataBase&) = delete;
    MiniGamePrecomputeDataBase& operator=(const MiniGamePrecomputeDataBase&) = delete;

    // The base ignores the settings and calls on_precompute; a type's data calls the base's
    // first, then does its work with its own settings class.
    virtual void precompute(MiniGameSettingsBase* settings);

    // What the precompute step loaded; the game takes it over in create.
    ImagesCache& images_cache() { return m_images_cache; }
    const ImagesCache& images_cache() const { return m_images_cache; }

private:
    // Empty in the base.
    virtual void on_precompute();

    ImagesCache m_images_cache;
};

} // namespace zorva::game::lib

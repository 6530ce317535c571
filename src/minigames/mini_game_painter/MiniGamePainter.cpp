/*
 * Shows a mini-game's background picture: create keeps the settings, draw fetches the picture from
 * their graphics directory through the image cache, release drops the settings so that nothing
 * more is drawn, and the button handlers do nothing.
 */
#include "minigames/mini_game_painter/MiniGamePainter.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/images/ImagesCache.h"
#include "minigames/mini_game_painter/MiniGamePainterSettings.h"
#include "zorva/errors/raise.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::mini_game_painter {

struct MiniGamePainter::Impl {
    explicit Impl(MiniGamePainter* owner) : m_owner(owner) {}

    MiniGamePainter* m_owner;
    game::lib::ImagesCache m_images_cache;
    std::shared_ptr<MiniGamePainterSettings> m_settings; // empty until create
};

MiniGamePainter::MiniGamePainter() : m(std::make_unique<Impl>(this)) {}

// Defined here because the unique_ptr can delete an Impl only where the type is complete.
MiniGamePainter::~MiniGamePainter() = default;

void MiniGamePainter::create(
    const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    release();
    // Settings of another type give a null pointer from the cast, and draw then does nothing.
    m->m_settings = std::dynamic_pointer_cast<MiniGamePainterSettings>(settings);
}

// The image cache is left as it is.
void MiniGamePainter::release() {
    m->m_settings.reset();
}

void MiniGamePainter::draw(Lumo::Graphics& graphics) {
    if (!m->m_settings)
        return;
    const std::shared_ptr<Lumo::Image> background =
        m->m_images_cache.load_image(m->m_settings->graphics_dir() + "/background");
    // Without a picture the drawing is skipped.
    if (background)
        graphics.draw_image(background.get(), 0, 0);
}

bool MiniGamePainter::complete() {
    raise_exception("NOT IMPLEMENTED");
}

void MiniGamePainter::on_update(float) {
    ProfileScope scope("MiniGamePainter::on_update()");
}

void MiniGamePainter::on_select_press() {}

void MiniGamePainter::on_select_release() {}

void MiniGamePainter::on_context_press() {}

void MiniGamePainter::on_context_release() {}

} // namespace zorva::mini_game_painter

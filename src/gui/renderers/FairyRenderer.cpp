/*
 * A renderer with empty drawing and updating that is finished from the start.
 */
#include "gui/renderers/FairyRenderer.h"

namespace zorva::game::gui {

FairyRenderer::FairyRenderer(GameDesktop& desktop) : BasicGameRenderer(desktop, k_layer, k_order) {}

FairyRenderer::~FairyRenderer() = default;

// Already true at the desktop's first question, which lets it drop the renderer.
bool FairyRenderer::is_finished() {
    return true;
}

void FairyRenderer::draw(Lumo::Graphics&) {}

void FairyRenderer::draw_under(Lumo::Graphics&) {}

void FairyRenderer::update(float) {}

bool FairyRenderer::visible_when_locked() const {
    return true;
}

} // namespace zorva::game::gui

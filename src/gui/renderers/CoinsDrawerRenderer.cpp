/*
 * Holds a fixed place in the renderer list while its drawing and updating are empty.
 */
#include "gui/renderers/CoinsDrawerRenderer.h"

namespace zorva::game::gui {

CoinsDrawerRenderer::CoinsDrawerRenderer(GameDesktop& desktop)
    : BasicGameRenderer(desktop, k_layer, k_order) {}

CoinsDrawerRenderer::~CoinsDrawerRenderer() = default;

// Never true, so the desktop has no finished report to drop it on.
bool CoinsDrawerRenderer::is_finished() {
    return false;
}

void CoinsDrawerRenderer::draw(Lumo::Graphics&) {}

void CoinsDrawerRenderer::draw_under(Lumo::Graphics&) {}

void CoinsDrawerRenderer::update(float) {}

bool CoinsDrawerRenderer::visible_when_locked() const {
    return true;
}

} // namespace zorva::game::gui

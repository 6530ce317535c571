#include "gui/renderers/GhostRenderer.h"

namespace zorva::game::gui {

GhostRenderer::GhostRenderer(GameDesktop& desktop) : BasicGameRenderer(desktop, k_layer, k_order) {}

GhostRenderer::~GhostRenderer() = default;

bool GhostRenderer::is_finished() {
    return false;
}

void GhostRenderer::draw(Lumo::Graphics&) {}

void GhostRenderer::draw_under(Lumo::Graphics&) {}

void GhostRenderer::update(float) {}

} // namespace zorva::game::gui

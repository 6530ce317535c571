/*
 * A ghost that never finishes, draws nothing and ignores clicks.
 */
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

bool GhostRenderer::visible_when_locked() const {
    return true;
}

// This answer and that of hit are both false, so the desktop's cursor choice finds no ghost to aim
// at.
bool GhostRenderer::is_vulnerable() const {
    return false;
}

bool GhostRenderer::hit(const math::Point2<int>&) const {
    return false;
}

void GhostRenderer::on_click(const math::Point2<int>&) {}

} // namespace zorva::game::gui

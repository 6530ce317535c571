#include "gui/renderers/BasicRenderer.h"

namespace zorva::game::gui {

BasicRenderer::~BasicRenderer() = default;

BasicGameRenderer::~BasicGameRenderer() = default;

std::weak_ptr<logic::Obj> BasicGameRenderer::obj() const {
    return {};
}

bool BasicGameRenderer::visible_when_locked() const {
    return false;
}

} // namespace zorva::game::gui

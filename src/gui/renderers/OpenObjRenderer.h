// The star burst an opened object or an arriving coin leaves behind. For now no burst is made:
// the factory answers none.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace zorva::game::gui {

class ExplosionRenderer : public BasicGameRenderer {
public:
    using BasicGameRenderer::BasicGameRenderer;
};

// None for now.
std::shared_ptr<ExplosionRenderer> create_explosion_renderer(GameDesktop& desktop,
                                                             const math::Point2<float>& point,
                                                             const std::string& skin_path);

} // namespace zorva::game::gui

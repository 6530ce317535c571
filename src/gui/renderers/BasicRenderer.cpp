#include "gui/renderers/BasicRenderer.h"

#include "lumo/config/ConfigValue.h"

namespace zorva::game::gui {

namespace {

// Declared for the debug drawing of the renderers; the bases draw none themselves.
lumo::ConfigValueReadOnly<bool> g_renderers_debug_out("debug/@debug_out", false);

} // namespace

BasicRenderer::~BasicRenderer() = default;

BasicGameRenderer::~BasicGameRenderer() = default;

std::weak_ptr<logic::Obj> BasicGameRenderer::obj() const {
    return {};
}

} // namespace zorva::game::gui

#include "gui/effects/Lighting.h"

namespace zorva::game::gui {

Lighting::Lighting(GameDesktop& desktop) : m_desktop(&desktop) {}

void Lighting::set_level_lighting(const logic::LevelLighting& level_lighting) {
    m_level_lighting = level_lighting;
}

void Lighting::draw(Lumo::Graphics&) {}

} // namespace zorva::game::gui

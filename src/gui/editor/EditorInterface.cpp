#include "gui/editor/EditorInterface.h"

#include "gui/level/GameDesktop.h"

namespace zorva::game::gui {

EditorInterface::EditorInterface(GameDesktop& desktop) : m_desktop(&desktop) {
    desktop.add_control(this);
}

EditorInterface::~EditorInterface() = default;

void EditorInterface::draw(Lumo::Graphics&) {}

void EditorInterface::on_draw(Lumo::Graphics&) {}

} // namespace zorva::game::gui

#include "gui/effects/FoulBlot.h"

namespace zorva::game::gui {

void FoulBlot::load_settings(core::Session&, GameDesktop& desktop, const std::string& skin_path) {
    m_desktop = &desktop;
    m_skin_path = skin_path;
}

void FoulBlot::update(float) {}

void FoulBlot::draw(Lumo::Graphics&) {}

void FoulBlot::restore_cursor() {
    m_saved_cursor.clear();
}

} // namespace zorva::game::gui

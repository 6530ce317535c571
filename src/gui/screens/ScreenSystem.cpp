#include "gui/screens/ScreenSystem.h"

#include "gui/app/GameApp.h"
#include "gui/screens/SingleSessionController.h"

namespace zorva::game::gui {

ScreenSystem::ScreenSystem(Lumo::WidgetManager* widget_manager,
                           lumo::ResourceManager* resource_manager, core::ProfilesList& profiles,
                           GameApp& app)
    : lumo::ScreenSystem(widget_manager, resource_manager), m_app(app),
      m_controller(std::make_shared<SingleSessionController>(*this, profiles)),
      m_controller_changed(true) {}

ScreenSystem::~ScreenSystem() {
    close_all_screens();
    m_controller.reset();
}

void ScreenSystem::close_all_screens() {
    // Screens made now would outlive the skins they are built from.
    m_controller_changed = false;
    pop_all_screens();
    calculate();
}

void ScreenSystem::on_calculate() {
    lumo::ScreenSystem::on_calculate();
    if (m_controller_changed && m_controller) {
        m_controller_changed = false;
        m_controller_started = true;
        m_controller->start();
    }
    if (m_controller)
        m_controller->update(m_app.tick_step_ms());
}

} // namespace zorva::game::gui

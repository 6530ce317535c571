#include "gui/effects/AmbientSoundSchedule.h"

namespace zorva::game::gui {

AmbientSoundSchedule::AmbientSoundSchedule(GameDesktop& desktop) : m_desktop(&desktop) {}

AmbientSoundSchedule::~AmbientSoundSchedule() = default;

void AmbientSoundSchedule::load(const std::string& schedule_path) {
    m_schedule_path = schedule_path;
}

void AmbientSoundSchedule::update(bool running) {
    if (running)
        m_state = k_running;
    else if (m_state != k_stopped)
        m_state = k_stopped;
}

} // namespace zorva::game::gui

/*
 * Pairs the loading of a screen's skin group with its unloading: one flag makes a repeated prepare
 * do nothing and tells the destructor whether a group is owed back.
 */
#include "gui/screen_data/ScreenDataBasic.h"

#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <utility>

namespace zorva::game::gui {

ScreenDataBasic::ScreenDataBasic(ScreenSystem* screen_system, int kind, std::string skin_path)
    : m_screen_system(screen_system), m_kind(kind), m_skin_path(std::move(skin_path)) {}

ScreenDataBasic::~ScreenDataBasic() {
    // Data kept past the language skin has nothing left to give back.
    if (m_resources_loaded && lumo::skin_exists())
        lumo::skin().unload_resources(m_skin_path);
}

bool ScreenDataBasic::equals(const ScreenDataBasic& other) const {
    return m_kind == other.m_kind && m_skin_path == other.m_skin_path;
}

void ScreenDataBasic::prepare() {
    if (m_resources_loaded)
        return;
    lumo::skin().load_resources(m_skin_path);
    // Set after the load, so one that raises can be tried again.
    m_resources_loaded = true;
}

} // namespace zorva::game::gui

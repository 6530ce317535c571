/*
 * Gives the fixed answers of a place with no level: false, zero, null or an empty function, with
 * no state but one shared empty manager.
 */
#include "gui/level/drawing/GameInterface.h"

#include "logic/objdata/ObjsDataManager.h"

namespace zorva::game::gui {

bool GameInterfaceDummy::is_editor_mode() const {
    return false;
}

const logic::ObjsDataManager& GameInterfaceDummy::objs_data_manager() const {
    // Static because callers receive a reference; GameInterfaceByGameDesktop also hands it out
    // from a temporary dummy.
    static const logic::ObjsDataManager empty;
    return empty;
}

float GameInterfaceDummy::game_time() const {
    return 0.0f;
}

ObjDrawer* GameInterfaceDummy::obj_drawer(const BasicStrDup&) const {
    return nullptr;
}

GameInterface::DarkeningAdder GameInterfaceDummy::darkening_adder() const {
    return {};
}

std::shared_ptr<Lumo::Image> GameInterfaceDummy::light_source_image(math::Point2<float>&) const {
    return nullptr;
}

float GameInterfaceDummy::cursor_speed() const {
    return 0.0f;
}

float GameInterfaceDummy::a3d_play_time_min_before_level_complete() const {
    return 0.0f;
}

} // namespace zorva::game::gui

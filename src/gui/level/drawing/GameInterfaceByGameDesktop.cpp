/*
 * Answers the drawers' questions by asking the desktop afresh at each call, so no answer is cached
 * here. Game state is read through the game's view, lighting and renderers through the desktop. An
 * object is found by name in the game first and then matched to its renderer.
 */
#include "gui/level/drawing/GameInterface.h"

#include "gui/effects/Lighting.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "logic/game/game/GameView.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/material/MaterialObj.h"

namespace zorva::game::gui {

namespace {

// The game's editing state while the level editor is on.
constexpr std::int32_t k_editor_mode = 1;

} // namespace

bool GameInterfaceByGameDesktop::is_editor_mode() const {
    return logic::view_of(m_desktop->game()).marking_mode() == k_editor_mode;
}

const logic::ObjsDataManager& GameInterfaceByGameDesktop::objs_data_manager() const {
    // Before the level is set up the desktop holds none: an empty one answers.
    const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
    // The temporary dummy dies with this statement, but its manager is a function-local static, so
    // the returned reference stays valid.
    return manager ? *manager : GameInterfaceDummy().objs_data_manager();
}

float GameInterfaceByGameDesktop::game_time() const {
    return m_desktop->game_time();
}

ObjDrawer* GameInterfaceByGameDesktop::obj_drawer(const BasicStrDup& obj_name) const {
    const std::shared_ptr<logic::MaterialObj> obj =
        logic::view_of(m_desktop->game()).find_obj(obj_name);
    if (!obj)
        return nullptr;
    // A renderer of another type fails the cast and gives null, just like a missing one. The local
    // shared pointer does not prolong the life of the returned drawer.
    const auto renderer = std::dynamic_pointer_cast<ObjRenderer>(m_desktop->renderer_of(obj.get()));
    return renderer ? &renderer->presentation_view() : nullptr;
}

GameInterface::DarkeningAdder GameInterfaceByGameDesktop::darkening_adder() const {
    Lighting* lighting = &m_desktop->lighting();
    // The function holds a bare pointer to the lighting, so it must not be called once the
    // desktop's lighting is gone.
    return [lighting](std::weak_ptr<lighting::Darkening> darkening) {
        lighting->add_darkening(std::move(darkening));
    };
}

std::shared_ptr<Lumo::Image>
GameInterfaceByGameDesktop::light_source_image(math::Point2<float>& position) const {
    const Lighting& lighting = m_desktop->lighting();
    position = lighting.torch_image_position();
    return lighting.torch_image();
}

float GameInterfaceByGameDesktop::cursor_speed() const {
    return m_desktop->cursor_speed();
}

float GameInterfaceByGameDesktop::a3d_play_time_min_before_level_complete() const {
    return logic::view_of(m_desktop->game())
        .level_marking_data()
        .dialogs()
        .a3d_play_time_min_before_level_complete;
}

} // namespace zorva::game::gui

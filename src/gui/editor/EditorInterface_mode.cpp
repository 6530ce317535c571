// The editor's keys and edit mode: what F4 does on entering and leaving, the presses and
// releases the desktop hands over, undo and redo.
#include "gui/editor/EditorInterface.h"

#include "Core/objdata/ObjsDataReader.h"
#include "gui/editor/EditorDialogLibrary.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/editor/MoveablePoint.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/material/DynamicObj.h"
#include "lumo/input/events.h"

namespace zorva::game::gui {

bool EditorInterface::handle(const lumo::events::Event& event) {
    if (dynamic_cast<const lumo::SelectPressEvent*>(&event))
        on_select_press();
    else if (dynamic_cast<const lumo::SelectReleaseEvent*>(&event))
        on_select_release();
    else if (dynamic_cast<const lumo::ContextPressEvent*>(&event))
        on_context_press();
    else if (dynamic_cast<const lumo::ContextReleaseEvent*>(&event))
        on_context_release();
    return Control::handle(event);
}

void EditorInterface::show_panel_buttons(bool shown) {
    if (shown)
        m_desktop->editor_dialog().show();
    else
        m_desktop->editor_dialog().hide();
}

void EditorInterface::use_editor_objs_data() {
    m_desktop->objs_data_reader().expand_masks();
}

void EditorInterface::rebuild_from_places() {
    m_desktop->objs_data_reader().compact_masks();
    logic::Game& game = m_desktop->game();
    logic::LevelMarkingData& marking = game.level_marking_data();
    marking.set_places(m_places.places());
    // The marking tells the designer itself when its filling cannot satisfy the level.
    marking.check_marking(game);
}

void EditorInterface::on_edit_mode(std::int32_t mode) {
    if (mode == 1)
        on_edit_mode_entered();
    else
        leave_edit_mode();
}

void EditorInterface::drop_history_of_other_level_() {
    const std::string& level = m_desktop->level_path_info().path();
    if (level == m_history_level)
        return;
    // Snapshots of another level's places would be loaded into this one and saved with it.
    m_moveable_point.reset();
    m_places.clear_states();
    m_places.image_offsets.clear();
    m_history_level = level;
}

void EditorInterface::reload_places() {
    m_moveable_point.reset();
    drop_history_of_other_level_();
    remove_place_renderers();
    m_selected_place = m_places.places().end();
    m_places.assign_places(m_desktop->game().level_marking_data().places());
    m_selected_place = m_places.places().end();
    create_place_renderers();
    select_place(m_places.places().end());
    rebuild_places_list();
}

void EditorInterface::on_edit_mode_entered() {
    const core::ObjsDataReader& reader = m_desktop->objs_data_reader();
    const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
    m_impl->m_objects_source = {manager, reader.obj_data_revision() - 1};
    m_impl->m_static_objects_source = {manager, reader.obj_data_revision() - 1};
    m_impl->m_presentations_source = {manager, reader.presentation_data_revision() - 1};
    m_impl->m_parent_asked_places.clear();
    m_moveable_point.reset();
    reload_places();
    rebuild_shadows_list();
    rebuild_dialogs_list();
    rebuild_objects_list();
    rebuild_presentations_list();
    rebuild_light_sources_list();
    rebuild_static_objects_list();
    rebuild_dyn_objs_list();
    refresh_dialog_();
}

void EditorInterface::take_dyn_obj(logic::DynamicObj& obj) {
    if (m_desktop->game_locked())
        return;
    obj.activate();
    // The place's position in use follows the object's state.
    refresh_selected_place();
}

void EditorInterface::save_undo_state() {
    snapshot_();
}

void EditorInterface::snapshot_() {
    // A snapshot that cannot be written leaves the edit without undo; the edit itself goes on.
    static_cast<void>(m_places.save_state());
}

void EditorInterface::undo() {
    if (m_places.can_undo())
        replace_places_(true);
}

void EditorInterface::redo() {
    if (m_places.can_redo())
        replace_places_(false);
}

void EditorInterface::replace_places_(bool older) {
    // The held point and the selection refer to places the load replaces.
    m_moveable_point.reset();
    select_place(m_places.places().end());
    remove_place_renderers();
    // On a failed read the places stay as they were and get their renderers back.
    static_cast<void>(older ? m_places.undo_state() : m_places.redo_state());
    create_place_renderers();
    rebuild_places_list();
    refresh_dialog_();
}

} // namespace zorva::game::gui

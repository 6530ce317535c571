// The editor's construction and the binding of the dialog's command slots.
#include "gui/editor/EditorInterface.h"

#include "Core/cursors/CursorManager.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/session/Session.h"
#include "framework/widgets/Widget.h"
#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/editor/MoveablePoint.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/placement/Place.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

namespace {

// The game's marking mode while the editor edits the level.
constexpr std::int32_t k_editor_editing_mode = 1;

} // namespace

EditorInterface::Impl::Impl(EditorInterface& owner) : m_owner(&owner) {}

// Kept out of the constructor: bind_dialog_commands calls it, so an editor whose commands are not
// bound does not react to level set-ups.
void EditorInterface::Impl::listen() {
    m_packet_client.set_sender(&m_owner->m_desktop->session_of().packet_sender());
    // The handler captures this Impl, so the subscription must not outlive it. It only raises a
    // flag and leaves the reload itself to be done outside the packet's delivery.
    m_packet_client.subscribe(logic::k_level_set_up, [this](logic::GameAction&) {
        // A level set up in another marking mode is being played or used otherwise than for
        // editing, and requests no reload.
        if (m_owner->m_desktop->game().marking_mode() == k_editor_editing_mode)
            m_reload_requested = true;
    });
}

EditorInterface::EditorInterface(GameDesktop& desktop) : m_desktop(&desktop) {
    // The end iterator stands for no selected place; code that uses the selection has to compare
    // with it before dereferencing.
    m_selected_place = m_places.places().end();
    // The Impl's constructor only stores the address of the editor, so it may be given one that is
    // still being constructed.
    m_impl = std::make_unique<Impl>(*this);
    // The dialog's panel lies inside this rectangle.
    set_dimensions(lumo::skin().dimensions("menu/editor-interface"));
    // Comes last, so the desktop receives a control that already has its Impl and its rectangle.
    desktop.add_control(this);
}

EditorInterface::~EditorInterface() {
    // The point refers to a place of the document, which goes with the editor.
    m_moveable_point.reset();
}

void EditorInterface::refresh_dialog_() {
    m_dialog.refresh();
}

// Fills slots 0 to 62 and leaves 63 to the dialog. Most slots are lambdas that capture the editor,
// so they must not be run once it is gone. Each call also runs listen(), which subscribes again,
// so bind once for each editor.
EditorDialogData* EditorInterface::bind_dialog_commands() {
    m_impl->listen();
    EditorDialogData& d = m_dialog;
    d.m_dialog_host = this;
    d.open_selected_level = [this] { open_selected_level(); };
    d.set_obj_edit_mode_0 = [this] { set_obj_edit_mode(ObjEditMode::edit_places); };
    d.set_obj_edit_mode_1 = [this] { set_obj_edit_mode(ObjEditMode::edit_shape); };
    d.set_obj_edit_mode_2 = [this] { set_obj_edit_mode(ObjEditMode::paint_mask); };
    d.set_obj_edit_mode_3 = [this] { set_obj_edit_mode(ObjEditMode::make_mask); };
    d.set_obj_edit_mode_4 = [this] { set_obj_edit_mode(ObjEditMode::select_by_image); };
    // An empty function rather than an empty slot: run_command(6) then answers true and does
    // nothing, and a direct call does not throw.
    d.slot_6 = [] {};
    d.next_plane = [this] { select_next_item(); };
    d.previous_plane = [this] { select_previous_item(); };
    d.reload_objs_data = [this] { reload_objs_data(); };
    d.save_level_data = [this] { save_level_data(); };
    d.add_objs_from_images = [this](const std::vector<std::string>& paths) {
        add_objs_from_images(paths);
    };
    d.add_a3d_object_from_files = [this](const std::vector<std::string>& paths) {
        add_a3d_object_from_files(paths);
    };
    d.slot_13 = [](const std::vector<std::string>&) {};
    d.add_shadow_from_image = [this](const std::string& path) { add_shadow_from_image(path); };
    d.select_place_by_id = [this] { select_place_by_id(); };
    d.set_show_all_places = [this](bool shown) { set_show_all_places(shown); };
    d.show_all_places = [this] { return show_all_places(); };
    d.apply_chosen_object = [this] { apply_chosen_object(); };
    d.on_parent_id_changed = [this] { on_parent_id_changed(); };
    d.on_place_point_changed = [this] { on_place_point_changed(); };
    d.on_top_most_changed = [this] { on_top_most_changed(); };
    d.on_lighting_name_changed = [this] { on_lighting_name_changed(); };
    d.on_position_flag_changed = [this] { on_position_flag_changed(); };
    d.on_creation_flag_changed = [this] { on_creation_flag_changed(); };
    d.on_place_flag_changed = [this] { on_place_flag_changed(); };
    d.on_obj_everpresent_changed = [this] { on_obj_everpresent_changed(); };
    d.on_creation_value_changed = [this] { on_creation_value_changed(); };
    d.step_place_up = [this] { step_place_up(); };
    d.step_place_down = [this] { step_place_down(); };
    d.delete_selected_place = [this] { delete_selected_place(); };
    d.on_shape_flag_a_changed = [this] { on_shape_flag_a_changed(); };
    d.on_shape_flag_b_changed = [this] { on_shape_flag_b_changed(); };
    d.on_shape_colour_flag_changed = [this] { on_shape_colour_flag_changed(); };
    // Slots 34, 35, 36 and 38 run the same handler, which is not told which of the values changed.
    // Value 3, the hue, has a handler of its own in slot 37.
    d.on_shape_value_0_changed = [this] { on_shape_value_changed(); };
    d.on_shape_value_1_changed = [this] { on_shape_value_changed(); };
    d.on_shape_value_2_changed = [this] { on_shape_value_changed(); };
    d.on_shape_hue_changed = [this] { on_shape_hue_changed(); };
    d.on_shape_value_4_changed = [this] { on_shape_value_changed(); };
    d.on_shape_angle_changed = [this] { on_shape_angle_changed(); };
    d.on_shape_scale_changed = [this] { on_shape_scale_changed(); };
    d.on_third_shape_scale_changed = [this] { on_third_shape_scale_changed(); };
    d.reset_shapes = [this] { reset_shapes(); };
    d.on_second_shape_value_changed = [this] { on_second_shape_value_changed(); };
    d.on_second_shape_angle_changed = [this] { on_second_shape_angle_changed(); };
    d.on_second_shape_scale_changed = [this] { on_second_shape_scale_changed(); };
    d.apply_chosen_shadow = [this] { apply_chosen_shadow(); };
    d.step_dyn_obj_up = [this] { step_dyn_obj_up(); };
    d.step_dyn_obj_down = [this] { step_dyn_obj_down(); };
    // This lookup and the two after it ask the desktop for the manager at each call instead of
    // capturing it, so they follow whichever manager the desktop holds at that moment. With no
    // manager the answer is null, the same as the header promises for an unknown name.
    d.obj_data_by_name = [this](const BasicStrDup& name) -> std::shared_ptr<logic::ObjData> {
        const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
        return manager ? manager->obj_data(name) : nullptr;
    };
    d.presentation_by_name =
        [this](const BasicStrDup& name) -> std::shared_ptr<logic::PresentationData> {
        const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
        return manager ? manager->presentation_data(name) : nullptr;
    };
    d.light_source_by_name =
        [this](const BasicStrDup& name) -> std::shared_ptr<logic::LightSourcePresentationData> {
        const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
        return manager ? manager->light_source_data(name) : nullptr;
    };
    // Needs no manager and no level, so it captures nothing and works at any time.
    d.pooled_name = [](const std::string& name) { return BasicStrDup(name); };
    // Slots 53 to 60 and 61, 62 are the place properties' and the saving's.
    d.is_necessary_title = [this](const BasicStrDup& name) {
        return m_impl->is_necessary_title(name);
    };
    d.is_mini_game_value = [](const BasicStrDup&) { return false; }; // place properties
    d.add_state_presentation_name = [](const std::shared_ptr<logic::ObjData>&) {};    // lists
    d.remove_state_presentation_name = [](const std::shared_ptr<logic::ObjData>&) {}; // lists
    d.add_reaction = [](logic::ObjState&) {}; // reaction kinds
    // This and the next two are assigned without a lambda because they need no editor: they work
    // on the state or reaction passed to them.
    d.drop_last_reaction = drop_last_reaction;
    d.set_reaction_event = set_reaction_event;
    d.set_reaction_action = set_reaction_action;
    d.save_level_objs = [this] { save_level_objs(); };
    d.save_level_objs_2 = [this] { save_level_objs(); };

    d.m_selected_object = -1;
    d.m_selected_place_id = -1;
    // Cleared first, so that filling the list again does not double the names. The ids are copied
    // in the order the cursor manager gives them.
    d.m_cursor_names.clear();
    for (const std::shared_ptr<CursorData>& cursor :
         m_desktop->screen_system_of().cursor_manager().all_cursor_data())
        d.m_cursor_names.push_back(cursor->id);
    d.m_fixed_names = {"game_objs", "caustic_lighting"};
    // The record is a member of the editor: the caller gets its address without owning it, and the
    // address is good only as long as the editor lives.
    return &m_dialog;
}

bool EditorInterface::show_hidden_places() const {
    return m_impl->m_show_all_places;
}

// Claims a press only inside the visible editor's rectangle; while the editor is hidden the answer
// is false for every point, even one inside.
bool EditorInterface::on_press(const math::Point2<int>& point) {
    return visible() && contains(point);
}

namespace {

// The dialog's fields lie inside its panel, a child of the control.
bool focus_inside_editor(const Lumo::WidgetContainer& container) {
    // Searches depth first and stops at the first focused widget. Only descendants are tested, not
    // the container passed in, so a focus on the editor's own widget does not count as one inside
    // the panel.
    for (const Lumo::Widget* child : container.m_widgets)
        if (child->m_has_focus || focus_inside_editor(*child))
            return true;
    return false;
}

} // namespace

// The control must already have its widget, since it is dereferenced without a test.
bool EditorInterface::panel_has_focus() const {
    return focus_inside_editor(*widget());
}

// The control paints nothing itself: its marks go over the level, in draw.
void EditorInterface::on_draw(Lumo::Graphics&) {}

// Makes a new quad from the drawing parameters of the position in use and stores it through
// copied_shape(). The game is passed along because the position in use is worked out from the
// place and the game together.
void EditorInterface::copy_selected_position() { // copy_shape
    // With no place selected the iterator must not be dereferenced; returning here also keeps the
    // shape copied earlier.
    if (m_selected_place == m_places.places().end())
        return;
    copied_shape() = std::make_shared<logic::ShapeQuad>(
        place_position_in_use(*m_selected_place, m_desktop->game()).m_drawing_params);
}

} // namespace zorva::game::gui

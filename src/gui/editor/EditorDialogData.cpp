/*
 * Runs the dialog's commands by slot number and resets the record's place fields. Two tables go
 * side by side, both indexed by slot: one holds the command names, the other the record members to
 * call, with null where a slot takes arguments or answers a value. run_command looks a number up
 * in the second table and treats the one slot that answers a flag apart. Position alone ties the
 * tables to the numbering in the header, so a slot added or moved there must be added or moved in
 * both.
 */
#include "gui/editor/EditorDialogData.h"

namespace zorva::game::gui {

// A name does not identify a slot: 1 to 5 share one, 34 to 36 and 38 share another, and so do 61
// and 62. The array accepts too few entries without an error: leaving one out moves each later
// name down a slot and leaves the last one empty.
const std::array<std::string_view, EditorDialogData::k_slot_count> editor_slot_names = {
    "open_selected_level",
    "set_obj_edit_mode",
    "set_obj_edit_mode",
    "set_obj_edit_mode",
    "set_obj_edit_mode",
    "set_obj_edit_mode",
    "",
    "next_plane",
    "previous_plane",
    "reload_objs_data",
    "save_level_data",
    "add_objs_from_images",
    "add_a3d_object_from_files",
    "",
    "add_shadow_from_image",
    "select_place_by_id",
    "set_show_all_places",
    "show_all_places",
    "apply_chosen_object",
    "on_parent_id_changed",
    "on_place_point_changed",
    "on_top_most_changed",
    "on_lighting_name_changed",
    "on_position_flag_changed",
    "on_creation_flag_changed",
    "on_place_flag_changed",
    "on_obj_everpresent_changed",
    "on_creation_value_changed",
    "step_place_up",
    "step_place_down",
    "delete_selected_place",
    "on_shape_flag_a_changed",
    "on_shape_flag_b_changed",
    "on_shape_colour_flag_changed",
    "on_shape_value_changed",
    "on_shape_value_changed",
    "on_shape_value_changed",
    "on_shape_hue_changed",
    "on_shape_value_changed",
    "on_shape_angle_changed",
    "on_shape_scale_changed",
    "on_third_shape_scale_changed",
    "reset_shapes",
    "on_second_shape_value_changed",
    "on_second_shape_angle_changed",
    "on_second_shape_scale_changed",
    "apply_chosen_shadow",
    "step_dyn_obj_up",
    "step_dyn_obj_down",
    "obj_data_by_name",
    "presentation_by_name",
    "light_source_by_name",
    "pooled_name",
    "is_necessary_title",
    "is_mini_game_value",
    "add_state_presentation_name",
    "remove_state_presentation_name",
    "add_reaction",
    "drop_last_reaction",
    "set_reaction_event",
    "set_reaction_action",
    "save_level_objs",
    "save_level_objs",
    "refresh_dialog",
};

namespace {

using DialogCommandSlot = EditorDialogData::Command EditorDialogData::*;

// The slots called with no argument and no result, by number; null for the others.
const std::array<DialogCommandSlot, EditorDialogData::k_slot_count> k_dialog_plain_slots = {
    &EditorDialogData::open_selected_level,
    &EditorDialogData::set_obj_edit_mode_0,
    &EditorDialogData::set_obj_edit_mode_1,
    &EditorDialogData::set_obj_edit_mode_2,
    &EditorDialogData::set_obj_edit_mode_3,
    &EditorDialogData::set_obj_edit_mode_4,
    &EditorDialogData::slot_6,
    &EditorDialogData::next_plane,
    &EditorDialogData::previous_plane,
    &EditorDialogData::reload_objs_data,
    &EditorDialogData::save_level_data,
    nullptr, // 11: file paths
    nullptr, // 12: file paths
    nullptr, // 13: file paths
    nullptr, // 14: a file path
    &EditorDialogData::select_place_by_id,
    nullptr, // 16: a flag
    nullptr, // 17: answers a flag
    &EditorDialogData::apply_chosen_object,
    &EditorDialogData::on_parent_id_changed,
    &EditorDialogData::on_place_point_changed,
    &EditorDialogData::on_top_most_changed,
    &EditorDialogData::on_lighting_name_changed,
    &EditorDialogData::on_position_flag_changed,
    &EditorDialogData::on_creation_flag_changed,
    &EditorDialogData::on_place_flag_changed,
    &EditorDialogData::on_obj_everpresent_changed,
    &EditorDialogData::on_creation_value_changed,
    &EditorDialogData::step_place_up,
    &EditorDialogData::step_place_down,
    &EditorDialogData::delete_selected_place,
    &EditorDialogData::on_shape_flag_a_changed,
    &EditorDialogData::on_shape_flag_b_changed,
    &EditorDialogData::on_shape_colour_flag_changed,
    &EditorDialogData::on_shape_value_0_changed,
    &EditorDialogData::on_shape_value_1_changed,
    &EditorDialogData::on_shape_value_2_changed,
    &EditorDialogData::on_shape_hue_changed,
    &EditorDialogData::on_shape_value_4_changed,
    &EditorDialogData::on_shape_angle_changed,
    &EditorDialogData::on_shape_scale_changed,
    &EditorDialogData::on_third_shape_scale_changed,
    &EditorDialogData::reset_shapes,
    &EditorDialogData::on_second_shape_value_changed,
    &EditorDialogData::on_second_shape_angle_changed,
    &EditorDialogData::on_second_shape_scale_changed,
    &EditorDialogData::apply_chosen_shadow,
    &EditorDialogData::step_dyn_obj_up,
    &EditorDialogData::step_dyn_obj_down,
    nullptr, // 49 to 60 take arguments
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &EditorDialogData::save_level_objs,
    &EditorDialogData::save_level_objs_2,
    &EditorDialogData::refresh_dialog,
};

// This slot returns bool, so its type does not fit a table of pointers to Command members and
// run_command has to know it by number.
constexpr int k_show_all_places_slot = 17;

} // namespace

// The result tells whether a slot ran. For example 64 fails the range check, 11 has a null entry,
// and 63 stays empty until the dialog installs it, so all of these give false.
bool EditorDialogData::run_command(int slot) const {
    // Must come before the cast to size_t below, which would turn -1 into a huge index.
    if (slot < 0 || slot >= k_slot_count)
        return false;
    if (slot == k_show_all_places_slot) {
        if (!show_all_places)
            return false;
        (void)show_all_places();
        // True even when the flag just answered was false, since the result reports the call and
        // not its answer.
        return true;
    }
    const DialogCommandSlot member = k_dialog_plain_slots[static_cast<std::size_t>(slot)];
    // The order matters: a null member pointer must not be applied to the record, and calling an
    // empty std::function throws.
    if (!member || !(this->*member))
        return false;
    (this->*member)();
    return true;
}

void EditorDialogData::refresh() const {
    if (refresh_dialog)
        refresh_dialog();
}

// Uses the same values as the member initialisers in the header; keep the two in step. It changes
// the record only, so the dialog needs a refresh() to show it. The brush size, the chosen shadow
// and the dynamic object's fields stay as they are.
void EditorDialogData::clear_place_fields() {
    m_place_point = {0, 0};
    m_lighting_name.clear();
    m_parent_id.clear();
    m_place_flag = 0;
    m_obj_everpresent = 0;
    m_position_flag = 1;
    m_creation_flag = 0;
    m_shape_flag_a = 0;
    m_shape_flag_b = 0;
    m_shape_colour_flag = 0;
    m_creation_value = 0;
    m_shape_values.fill(0);
    m_shape_angle = 0;
    m_shape_scale = 1;
    m_third_shape_scale = 1;
    m_second_shape_value = 0;
    m_second_shape_angle = 0;
    m_second_shape_scale = 1;
    // Not 0, which is the index of the list's first entry.
    m_selected_object = -1;
    m_selected_place_id = -1;
    m_on_top = 2;
}

} // namespace zorva::game::gui

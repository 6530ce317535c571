// The record the level editor shares with its dialog: 64 command slots, the fields of the
// selected place and the editor's lists. The editor control owns it; the dialog library is handed
// its address, shows the fields and lists, writes the designer's input into the fields and then
// runs a slot. The game fills slots 0 to 62 (EditorInterface::bind_dialog_commands); the dialog
// may install slot 63, which the game calls after it changed the record. The dialog is built into
// the program, so the record is a plain struct and no outside binary reads it by offset.
#pragma once

#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorva::lumo {
class Control;
}

namespace zorva::game::logic {
class ObjData;
struct LightSourcePresentationData;
struct ObjReaction;
struct ObjState;
struct PresentationData;
enum class ObjActionId : std::int32_t;
enum class ObjEventId : std::int32_t;
} // namespace zorva::game::logic

namespace zorva::game::gui {

struct EditorDialogData {
    static constexpr int k_slot_count = 64;

    using Command = std::function<void()>;
    using FilesCommand = std::function<void(const std::vector<std::string>&)>;
    using TextPair = std::pair<std::string, std::string>;

    // Runs the slot of that number when it takes no argument and is filled (a result is dropped).
    // False for an empty slot, one that takes arguments, or a number outside 0 to 63.
    bool run_command(int slot) const;
    // Calls the dialog's refresh when it installed one.
    void refresh() const;
    // The place fields as they are with no place selected.
    void clear_place_fields();

    // --- Command slots, by number.
    Command open_selected_level;                                   // 0
    Command set_obj_edit_mode_0;                                   // 1
    Command set_obj_edit_mode_1;                                   // 2
    Command set_obj_edit_mode_2;                                   // 3
    Command set_obj_edit_mode_3;                                   // 4
    Command set_obj_edit_mode_4;                                   // 5
    Command slot_6;                                                // 6, unused
    Command next_plane;                                            // 7
    Command previous_plane;                                        // 8
    Command reload_objs_data;                                      // 9
    Command save_level_data;                                       // 10
    FilesCommand add_objs_from_images;                             // 11
    FilesCommand add_a3d_object_from_files;                        // 12
    FilesCommand slot_13;                                          // 13, unused
    std::function<void(const std::string&)> add_shadow_from_image; // 14
    Command select_place_by_id;                                    // 15
    std::function<void(bool)> set_show_all_places;                 // 16
    std::function<bool()> show_all_places;                         // 17
    Command apply_chosen_object;                                   // 18
    Command on_parent_id_changed;                                  // 19
    Command on_place_point_changed;                                // 20
    Command on_top_most_changed;                                   // 21
    Command on_lighting_name_changed;                              // 22
    Command on_position_flag_changed;                              // 23
    Command on_creation_flag_changed;                              // 24
    Command on_place_flag_changed;                                 // 25
    Command on_obj_everpresent_changed;                            // 26
    Command on_creation_value_changed;                             // 27
    Command step_place_up;                                         // 28
    Command step_place_down;                                       // 29
    Command delete_selected_place;                                 // 30
    Command on_shape_flag_a_changed;                               // 31
    Command on_shape_flag_b_changed;                               // 32
    Command on_shape_colour_flag_changed;                          // 33
    Command on_shape_value_0_changed;                              // 34
    Command on_shape_value_1_changed;                              // 35
    Command on_shape_value_2_changed;                              // 36
    Command on_shape_hue_changed;                                  // 37, value 3
    Command on_shape_value_4_changed;                              // 38
    Command on_shape_angle_changed;                                // 39
    Command on_shape_scale_changed;                                // 40
    Command on_third_shape_scale_changed;                          // 41
    Command reset_shapes;                                          // 42
    Command on_second_shape_value_changed;                         // 43
    Command on_second_shape_angle_changed;                         // 44
    Command on_second_shape_scale_changed;                         // 45
    Command apply_chosen_shadow;                                   // 46
    Command step_dyn_obj_up;                                       // 47
    Command step_dyn_obj_down;                                     // 48
    // Of the running level's object-data manager; empty for an unknown name.
    std::function<std::shared_ptr<logic::ObjData>(const BasicStrDup&)> obj_data_by_name; // 49
    std::function<std::shared_ptr<logic::PresentationData>(const BasicStrDup&)>
        presentation_by_name; // 50
    std::function<std::shared_ptr<logic::LightSourcePresentationData>(const BasicStrDup&)>
        light_source_by_name;                                                                // 51
    std::function<BasicStrDup(const std::string&)> pooled_name;                              // 52
    std::function<bool(const BasicStrDup&)> is_necessary_title;                              // 53
    std::function<bool(const BasicStrDup&)> is_mini_game_value;                              // 54
    std::function<void(const std::shared_ptr<logic::ObjData>&)> add_state_presentation_name; // 55
    std::function<void(const std::shared_ptr<logic::ObjData>&)>
        remove_state_presentation_name;                                               // 56
    std::function<void(logic::ObjState&)> add_reaction;                               // 57
    std::function<void(logic::ObjState&)> drop_last_reaction;                         // 58
    std::function<void(logic::ObjReaction&, logic::ObjEventId)> set_reaction_event;   // 59
    std::function<void(logic::ObjReaction&, logic::ObjActionId)> set_reaction_action; // 60
    Command save_level_objs;                                                          // 61
    Command save_level_objs_2; // 62, the same
    Command refresh_dialog;    // 63: installed by the dialog

    // --- The selected place (clear_place_fields gives the values with none).
    math::Point2<float> m_place_point;     // of its position in use, in position coordinates
    std::string m_lighting_name;           // of that position
    std::string m_parent_id;               // the parent dynamic object's id
    std::uint8_t m_place_flag = 0;         // the place's first flag byte
    std::uint8_t m_obj_everpresent = 0;    // the place's obj_everpresent
    std::uint8_t m_position_flag = 1;      // the low byte of the position's state word
    std::uint8_t m_creation_flag = 0;      // the low byte of the creation data's first extra word
    std::uint8_t m_shape_flag_a = 0;       // the first shape's flag a
    std::uint8_t m_shape_flag_b = 0;       // the first shape's flag b
    std::uint8_t m_shape_colour_flag = 0;  // the first shape's colour flag
    std::int32_t m_creation_value = 0;     // the creation data's second extra word
    std::array<float, 5> m_shape_values{}; // the first shape's leading values; value 3 a hue
    float m_shape_angle = 0;               // the first shape's rotation
    float m_shape_scale = 1;               // the first shape's scale
    float m_third_shape_scale = 1;         // the third shape's scale
    float m_second_shape_value = 0;        // the second shape's value 4
    float m_second_shape_angle = 0;
    float m_second_shape_scale = 1;
    float m_brush_size = 0; // of the mask brush

    // --- The editor's lists; an index of -1 chooses none.
    std::vector<std::string> m_level_names; // of the dialogs list
    std::int32_t m_selected_level = -1;
    std::vector<TextPair> m_objects_list; // (group, name), first ("<empty>", "<empty>")
    std::int32_t m_selected_object = -1;
    std::vector<std::pair<std::string, std::int32_t>> m_dyn_objs_list; // (name, entries)
    std::string m_dyn_obj_name;                       // for the object depth commands
    std::int32_t m_dyn_obj_state = 0;                 // the state used with m_dyn_obj_name
    std::vector<std::string> m_presentations_scratch; // gathered while rebuilding
    std::vector<std::string> m_shadows_list;          // first "<empty>"
    std::int32_t m_selected_shadow = -1;              // set only with a place selected
    std::vector<std::string> m_light_sources_list;
    std::vector<TextPair> m_static_objects_list; // (group, name)
    std::vector<std::string> m_presentations_list;
    std::vector<std::pair<std::int32_t, std::string>> m_places_list; // (id, object name)
    std::int32_t m_selected_place_id = -1;
    std::vector<std::string> m_fixed_names; // "game_objs", "caustic_lighting"
    // 1 when the selected position is on the top-most level, 0 when not, 2 with no selection.
    std::int32_t m_on_top = 2;
    std::vector<std::string> m_cursor_names; // in the cursor manager's order

    // The editor control the dialog's panel is a child of; not owned.
    lumo::Control* m_dialog_host = nullptr;
    // The dialog's own state (the built-in dialog's panel), which goes with the record and so
    // with the editor, before its control's widget. Last, so it goes before the slots.
    std::shared_ptr<void> m_dialog_state;
};

// The command of each slot, for the dialog's buttons; "" for the two unused slots.
extern const std::array<std::string_view, EditorDialogData::k_slot_count> editor_slot_names;

} // namespace zorva::game::gui

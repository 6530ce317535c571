// The level editor built into the level screen, for designers only: the desktop creates it as
// its child when "debug/@cheating" is on, hidden and disabled, and hands the editor dialog
// library the record the editor binds its commands into. F4 switches the level into edit mode,
// where the level's places are drawn by place renderers and can be selected, added, dragged,
// changed, deleted and undone; the places go back into the level marking when F4 leaves it.
// Main thread only.
#pragma once

#include "gui/editor/EditorDialogData.h"
#include "logic/marking/PlacesWithUndo.h"
#include "lumo/controls/Control.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Color;
}

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::lib::objs_from_images {
class Builder;
}

namespace zorva::game::logic {
class DynamicObj;
struct DynObjInfo;
class Obj;
class ObjActionData;
class ObjEventData;
class Place;
class Position;
class ShapeQuad;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class GameDesktop;
class MoveablePoint;
class ObjDrawer;
class PlaceRenderer;
class LevelPathInfo;

// Its vitality informer is the control's.
class EditorInterface : public lumo::Control {
public:
    struct Impl;
    // The places, and the offsets the image drag gave their pictures from their points, by place
    // id: a place's stored form has no room for them, so the editor keeps them while the level
    // is open, in its snapshots too; they are not saved.
    class PlacesDoc : public PlacesWithUndo {
    public:
        using ImageOffsets = std::map<std::int32_t, math::Point2<float>>;

        // The offsets, then the places' own snapshot.
        void save(io::OStream& stream) const override;
        // False, and nothing changed, when either part cannot be read whole.
        bool load(io::IStream& stream) override;

        ImageOffsets image_offsets;
    };
    using Places = PlacesWithUndo::Places;
    using PlaceIt = Places::iterator;
    using PlaceRenderers = std::map<const logic::Place*, std::weak_ptr<PlaceRenderer>>;

    // What a left press on the level does (dialog slots 1 to 5).
    enum class ObjEditMode : std::int32_t {
        edit_places = 0,     // select the place near the mouse or add one; drag it
        edit_shape = 1,      // drag a corner or edge middle of the first shape, else the place
        paint_mask = 2,      // paint the selected object's mask
        make_mask = 3,       // build the selected object's mask from its image
        select_by_image = 4, // pick by the place's picture as well; drag from anywhere
    };

    // A child of the desktop.
    explicit EditorInterface(GameDesktop& desktop);
    ~EditorInterface() override;

    // Fills command slots 0 to 62 of the record, the cursor names and the fixed names; the
    // record, which the dialog library is handed.
    EditorDialogData* bind_dialog_commands();
    // The lowest layer the scene draws, compared unsigned (layer -1 always passes); 0 while
    // the editor is hidden.
    std::int32_t layer_limit() const { return m_layer_limit; }
    void set_layer_limit(std::int32_t layer) { m_layer_limit = layer; }
    // After the level is drawn: the editor's marks over the scene.
    void draw(Lumo::Graphics& g);
    // The selected place; null with none.
    virtual logic::Place* first_selected_place() const;
    // Whether places whose position flag is off are drawn as well (slots 16 and 17).
    virtual bool show_hidden_places() const;

    // The control's per-frame step, also outside edit mode.
    void update(float dt) override;
    // Besides the control's own handling, the button presses and releases of the level: the
    // desktop hands every one of them to the editor.
    bool handle(const lumo::events::Event& event) override;

    // --- What the desktop's keys and presses ask of the editor.
    // Whether the point lies on the shown control, so that the press is the panel's.
    bool on_press(const math::Point2<int>& point);
    // The left press on the level in edit mode (on_level_click).
    void select_at(const math::Point2<int>& point);
    // The right press activates each dynamic object under the mouse once.
    void take_dyn_obj(logic::DynamicObj& obj);
    void save_undo_state();
    void delete_selected_place();
    // copy_shape: the first shape of the selected place kept for V.
    void copy_selected_position();
    // paste_shape: the kept shape into the first shape of the selected place.
    void paste_to_selected_place();
    // set_obj_everpresent_for_all with false, the answer of E.
    void clear_everpresent_flags();
    void set_obj_everpresent_for_all(bool everpresent);
    void undo();
    void redo();
    // next_plane and previous_plane.
    void select_next_item();
    void select_previous_item();
    // The dialog shown or hidden.
    void show_panel_buttons(bool shown);
    // The leaving step before the mode goes back to 0: the masks' editing finished, the places
    // handed to the marking and its check.
    void rebuild_from_places();
    // The entering step before the mode becomes 1: every mask prepared for editing.
    void use_editor_objs_data();
    // on_edit_mode_entered for mode 1, leave_edit_mode for mode 0.
    void on_edit_mode(std::int32_t mode);
    // The panel at the left or the right screen edge, shown.
    void show_at_left();
    void show_at_right();
    // Whether a widget inside the control (a field of the dialog's panel) holds the keyboard
    // focus.
    bool panel_has_focus() const;

    // --- Selection.
    void select_place(PlaceIt place);
    void refresh_selected_place();
    void select_object_in_list(const std::string& name, bool refresh);
    void select_shadow_in_list(const std::string& name, bool refresh);
    void select_place_by_id();
    // The place of that id in the document; the end for none.
    PlaceIt find_place(std::int32_t id);
    // The greatest level of every position on the edited plane, the dynamic objects' states
    // included; 0 with none.
    std::int32_t max_plane_level();

    // --- Depth order.
    // The views of the renderers that show the place or the object; null without a live one.
    const ObjDrawer* place_view(const logic::Place& place) const;
    const ObjDrawer* obj_view(const logic::Obj* obj) const;
    // The screen box of what stands at the place: a place bound to a dynamic object has the
    // object's box while the object shows it, else none. Empty (all zeros) without a view.
    math::Box2<float> place_box(const logic::Place& place) const;
    // The positions on the edited plane of the dynamic objects and then of the places whose
    // boxes overlap the box; places without an object and bound places are left out.
    void for_each_overlapping_position(const math::Box2<float>& box,
                                       const std::function<void(logic::Position&)>& visit);
    // Every position on the plane, the dynamic objects' states first.
    void for_each_plane_position(std::uint32_t plane,
                                 const std::function<void(logic::Position&)>& visit);

    // --- Commands.
    void apply_chosen_object();
    void apply_chosen_shadow();
    void add_shadow_from_image(const std::string& path);
    void add_objs_from_images(const std::vector<std::string>& paths);
    void add_a3d_object_from_files(const std::vector<std::string>& paths);
    void add_built_objects(const lib::objs_from_images::Builder& result);
    PlaceIt add_place(const logic::Place& place);
    // A new place at the point of the edited plane.
    void add_place_at(const math::Point2<float>& point);
    void reload_objs_data();
    void set_obj_edit_mode(ObjEditMode mode);
    ObjEditMode obj_edit_mode() const { return m_edit_mode; }

    // --- Edit mode and the places' renderers.
    void reload_places();
    void on_edit_mode_entered();
    void leave_edit_mode();
    void create_place_renderers();
    void remove_place_renderers();
    std::shared_ptr<PlaceRenderer> place_renderer(const logic::Place& place) const;

    // --- The mouse buttons.
    void on_select_press();
    void on_select_release();
    void on_context_press();
    void on_context_release();
    void on_level_click();
    void draw_brush_preview(Lumo::Graphics& g);
    // "Plane: 2 of 3" at the skin's place for it.
    void draw_planes_info(Lumo::Graphics& g);

    // --- The dialog's commands on the level, its places and its files.
    void open_selected_level();           // level switching
    void save_level_data();               // saving
    void save_level_objs();               // saving
    void set_show_all_places(bool shown); // small commands
    bool show_all_places() const;         // small commands
    void on_parent_id_changed();          // place properties
    void on_place_point_changed();        // place properties
    void on_top_most_changed();           // place properties
    void on_lighting_name_changed();      // place properties
    void on_position_flag_changed();      // place properties
    void on_creation_flag_changed();      // place properties
    void on_place_flag_changed();         // place properties
    void on_obj_everpresent_changed();    // place properties
    void on_creation_value_changed();     // place properties
    void on_shape_flag_a_changed();       // place properties
    void on_shape_flag_b_changed();       // place properties
    void on_shape_colour_flag_changed();  // place properties
    void on_shape_value_changed();        // place properties
    void on_shape_hue_changed();          // place properties
    void on_shape_angle_changed();        // place properties
    void on_shape_scale_changed();        // place properties
    void on_third_shape_scale_changed();  // place properties
    void reset_shapes();                  // place properties
    void on_second_shape_value_changed(); // place properties
    void on_second_shape_angle_changed(); // place properties
    void on_second_shape_scale_changed(); // place properties
    void step_place_up();                 // depth order
    void step_place_down();               // depth order
    void step_dyn_obj_up();               // depth order
    void step_dyn_obj_down();             // depth order
    // These three rebuild only when the reader's manager or change counter moved; they answer
    // whether they rebuilt.
    bool rebuild_objects_list();        // lists
    bool rebuild_static_objects_list(); // lists
    bool rebuild_presentations_list();  // lists
    void rebuild_light_sources_list();  // lists
    void rebuild_dyn_objs_list();       // lists
    void rebuild_shadows_list();        // lists
    void rebuild_places_list();         // lists
    void rebuild_dialogs_list();        // lists

    // --- The tests' view.
    PlacesWithUndo& places() { return m_places; }
    const PlaceRenderers& place_renderers() const { return m_place_renderers; }
    bool dragging_shadow() const { return m_drag_shadow; }
    bool dragging_image() const { return m_drag_image; }
    bool holds_point() const { return m_moveable_point != nullptr; }
    std::uint32_t plane_index() const { return m_plane_index; }

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    friend struct Impl;

    // Snapshots and the selection of another level's places are not kept.
    void drop_history_of_other_level_();
    // make_mask's click: a new mask over the nearest place's picture for the selected place.
    void make_mask_();
    // The place fields of the record from the selected place.
    void copy_place_to_record_(logic::Place& place);
    void refresh_dialog_();
    // The brush along the segment from the last frame's mouse point into the selected object's
    // mask.
    void paint_mask_segment_();
    // The places of the edited plane, the selection and the shape handles.
    void draw_places_(Lumo::Graphics& g);
    // The snapshot first; then the selected place's position in use, null with none.
    logic::Position* snapshot_position_();
    // Shape 0, 1 or 2 of the selected place's position in use; null with none.
    logic::ShapeQuad* shape_(int index);
    // The states' positions, on the edited plane, of the marking's dynamic-object records taken.
    void for_each_dyn_obj_position_(const std::function<bool(const logic::DynObjInfo&)>& take,
                                    const std::function<void(logic::Position&)>& visit);
    // Past the nearest overlapping level above or below; fixed levels stay.
    void step_(logic::Position& position, const math::Box2<float>& box, bool up);
    void step_place_(bool up);
    void step_dyn_obj_(bool up);
    // The place's renderer, its picture where the image drag left it, added to the desktop.
    void add_place_renderer_(logic::Place& place);
    // Undo (older) or redo: the places of a snapshot with their renderers.
    void replace_places_(bool older);
    // The undo snapshot every change of places takes first.
    void snapshot_();
    logic::Position* selected_position_();

    std::unique_ptr<Impl> m_impl;
    GameDesktop* m_desktop; // the owner; not owned
    std::uint32_t m_plane_index = 0;
    PlaceIt m_selected_place;
    std::vector<LevelPathInfo> m_dialog_levels; // parallel to the record's level names
    PlaceRenderers m_place_renderers;
    bool m_drag_shadow = false;
    std::array<float, 4> m_shadow_drag_start{}; // shadow offset x, y, mouse x, y at the press
    bool m_drag_image = false;
    math::Point2<float> m_image_drag_offset;
    PlacesDoc m_places;
    std::shared_ptr<MoveablePoint> m_moveable_point;
    ObjEditMode m_edit_mode = ObjEditMode::edit_places;
    bool m_select_down = false;
    bool m_context_down = false;
    math::Point2<int> m_last_mouse;
    EditorDialogData m_dialog; // shared with the dialog library

    std::int32_t m_layer_limit = 0;
    std::string m_history_level; // the level path the snapshots belong to
};

// The order of the objects lists: the label, then the name, byte-wise.
bool label_name_less(const EditorDialogData::TextPair& a, const EditorDialogData::TextPair& b);

// The colour of a hue on the wheel the dialog offers, alpha 255: hue 0 red, -1/3 yellow, 1 cyan;
// it repeats every 2, and a hue that is no number gives black.
Lumo::Color hue_colour(float hue);

// The dialog's reaction commands, bound without an editor: a chosen kind gets fresh default data
// of its class, or none for a kind without data; the former data always goes.
std::shared_ptr<logic::ObjEventData> default_event_data(logic::ObjEventId kind);
std::shared_ptr<logic::ObjActionData> default_action_data(logic::ObjActionId kind);
void set_reaction_event(logic::ObjReaction& reaction, logic::ObjEventId kind);
void set_reaction_action(logic::ObjReaction& reaction, logic::ObjActionId kind);
void drop_last_reaction(logic::ObjState& state);

} // namespace zorva::game::gui

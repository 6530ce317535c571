// The editor's selection and its commands on places: each command that changes places takes its
// undo snapshot first.
#include "gui/editor/EditorInterface.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/objdata/ObjsDataReader.h"
#include "gui/app/position_transforms.h"
#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/editor/MoveablePoint.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/objects/placement/Place.h"
#include "logic/objs_from_images/Builder.h"
#include "logic/objs_from_images/ImageData.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/core/codepage.h"
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace zorva::game::gui {

namespace {

// Read when names for built objects and shadows are made; the second argument, false, is the
// default and keeps the level's name uncut.
lumo::ConfigValueReadOnly<bool>
    g_editor_cut_level_path("editor/@cut_level_path_for_add_objects_images", false);
// The list entry that stands for no name. select_shadow_in_list turns an empty name into it, and
// the apply commands turn it back into an empty name, so the text itself never gets stored in a
// place by them.
const char k_editor_empty_name[] = "<empty>";

// Blocks until the designer answers and returns the id of the button pressed. Texts are UTF-8 and
// are widened here, which the Cyrillic messages below need. The null owner means the box belongs
// to no window.
int ask_editor(const char* text, const char* caption, win::UINT type) {
    return win::MessageBoxW(nullptr, win::utf8_to_wide(text).c_str(),
                            win::utf8_to_wide(caption).c_str(), type);
}

// Gives commands write access to the position the game is using for the place. Casting away const
// is legal here because the place comes in as non-const and the position lies inside it.
logic::Position& editable_position(logic::Place& place, const logic::Game& game) {
    // The position in use is one of the place's own positions.
    return const_cast<logic::Position&>(place_position_in_use(place, game));
}

} // namespace

// The end iterator stands for "nothing selected" throughout the editor. The pointer refers to the
// element in the document itself, so it must not be kept across a deletion or an undo.
logic::Place* EditorInterface::first_selected_place() const {
    return m_selected_place == m_places.places().end() ? nullptr : &*m_selected_place;
}

// Null exactly when no place is selected. Commands that have already checked the selection use the
// result without testing it again.
logic::Position* EditorInterface::selected_position_() {
    if (m_selected_place == m_places.places().end())
        return nullptr;
    return &editable_position(*m_selected_place, m_desktop->game());
}

// --- Selection.

void EditorInterface::copy_place_to_record_(logic::Place& place) {
    // One-way copy from the place into the record shared with the dialog. It does not redraw the
    // dialog; the caller refreshes once all fields and list indices are set. Any command that
    // changes the selected place's values has to run this again, usually through
    // refresh_selected_place, or the record keeps the old ones.
    EditorDialogData& d = m_dialog;
    const logic::Game& game = m_desktop->game();
    const logic::Position& position = place.position_in_use_checked(m_desktop->game());
    const logic::ObjCreationData& creation = place.m_obj_creation_data;
    const logic::ShapeQuad& shape = position.m_drawing_params;
    d.m_parent_id = creation.parent_id;
    d.m_place_flag = place.m_flag ? 1 : 0;
    d.m_obj_everpresent = place.obj_everpresent() ? 1 : 0;
    d.m_position_flag = position.m_placed ? 1 : 0;
    // The flag and value at the record's end; its creation value holds the shadow offset.
    d.m_creation_flag = creation.lighting_is_on ? 1 : 0;
    d.m_creation_value = creation.extra_value;
    d.m_shape_flag_a = shape.m_reflected_hor ? 1 : 0;
    d.m_shape_flag_b = shape.m_reflected_ver ? 1 : 0;
    d.m_shape_colour_flag = shape.m_colorize ? 1 : 0;
    d.m_shape_values = {shape.m_brightness, shape.m_contrast, shape.m_saturation, shape.m_hue,
                        shape.m_image_alpha_k};
    d.m_shape_angle = shape.m_angle;
    d.m_shape_scale = shape.m_scale;
    // In the record the first shape is the drawing shape, the second is the shadow's and the third
    // is m_third_params, of which just the scale is shown.
    d.m_third_shape_scale = position.m_third_params.m_scale;
    d.m_second_shape_value = position.m_shadow_params.m_image_alpha_k;
    d.m_second_shape_angle = position.m_shadow_params.m_angle;
    d.m_second_shape_scale = position.m_shadow_params.m_scale;
    d.m_lighting_name = position.lighting_name();
    d.m_place_point = position.m_point;
    // Compared with the greatest level on the edited plane: if that is 7, a place at level 7
    // counts as on top and one at level 6 does not. Places sharing the greatest level all count.
    d.m_on_top = position.level() >= max_plane_level() ? 1 : 0;
    // Keeps the id field in step with the selection, so that select_place_by_id finds this same
    // place again while the field is untouched.
    d.m_selected_place_id = place.m_id;
    static_cast<void>(game);
}

// All selection changes here go through this method, so that iterator, record and list indices
// stay together. The argument must be an iterator of m_places, and its end clears the selection.
// The two list searches are told not to refresh, which leaves a single dialog refresh at the end.
void EditorInterface::select_place(PlaceIt place) {
    m_selected_place = place;
    if (place != m_places.places().end()) {
        copy_place_to_record_(*place);
        select_object_in_list(place->m_obj_creation_data.obj_name.str(), false);
        select_shadow_in_list(place->m_obj_creation_data.creation_key.str(), false);
    } else {
        m_dialog.clear_place_fields();
    }
    // A drag under way belongs to the former selection; left on, it would carry over to the new
    // place with the old start values.
    m_drag_shadow = false;
    m_drag_image = false;
    refresh_dialog_();
}

// Reselects the same place to bring the record up to date after a command changed it. As a
// reselection it also ends any shadow or image drag.
void EditorInterface::refresh_selected_place() {
    if (m_selected_place != m_places.places().end())
        select_place(m_selected_place);
}

void EditorInterface::select_object_in_list(const std::string& name, bool refresh) {
    // The selection is stored as an index, so the list has to be current before the search; an
    // index found in an older list could point at another object after a rebuild.
    rebuild_objects_list();
    // Stays -1 when no entry has the name, and apply_chosen_object treats a negative index as no
    // choice. With duplicate names the first entry wins.
    m_dialog.m_selected_object = -1;
    for (std::size_t i = 0; i < m_dialog.m_objects_list.size(); ++i)
        if (m_dialog.m_objects_list[i].second == name) {
            m_dialog.m_selected_object = static_cast<std::int32_t>(i);
            break;
        }
    if (refresh)
        refresh_dialog_();
}

void EditorInterface::select_shadow_in_list(const std::string& name, bool refresh) {
    // Places store "no shadow" as an empty string while the list shows it as an entry of its own.
    // The conditional yields a temporary string, which the reference keeps alive to the end of the
    // method.
    const std::string& wanted = name.empty() ? std::string(k_editor_empty_name) : name;
    // Unlike the objects list, the shadows list is searched as it stands. Whoever adds a shadow
    // must call rebuild_shadows_list first, or the new name is not found and the index stays -1.
    m_dialog.m_selected_shadow = -1;
    for (std::size_t i = 0; i < m_dialog.m_shadows_list.size(); ++i)
        if (m_dialog.m_shadows_list[i] == wanted) {
            m_dialog.m_selected_shadow = static_cast<std::int32_t>(i);
            break;
        }
    if (refresh)
        refresh_dialog_();
}

EditorInterface::PlaceIt EditorInterface::find_place(std::int32_t id) {
    Places& places = m_places.places();
    // A linear search by id; the first match is returned, or the end when the id is unknown.
    return std::find_if(places.begin(), places.end(),
                        [id](const logic::Place& place) { return place.m_id == id; });
}

void EditorInterface::select_place_by_id() {
    // An id typed for a place that does not exist gives the end iterator, and select_place then
    // clears the selection rather than keeping the old one.
    select_place(find_place(m_dialog.m_selected_place_id));
}

void EditorInterface::rebuild_places_list() {
    // Holds copies of ids and object names, not references, so it goes stale when a place is
    // added, removed or given another object. Commands doing so call this afterwards.
    m_dialog.m_places_list.clear();
    for (const logic::Place& place : m_places.places())
        m_dialog.m_places_list.emplace_back(place.m_id, place.m_obj_creation_data.obj_name.str());
}

// --- Commands.

void EditorInterface::paste_to_selected_place() {
    // Taken before the shape is overwritten, so that undo brings the former shape back.
    snapshot_();
    // Without a selection, or before a shape has been copied, nothing is pasted. The shape is
    // copied by value, so later changes to the place leave the kept shape alone and it can be
    // pasted repeatedly.
    if (logic::Position* position = selected_position_())
        if (copied_shape())
            position->m_drawing_params = *copied_shape();
    refresh_selected_place();
}

void EditorInterface::clear_everpresent_flags() {
    set_obj_everpresent_for_all(false);
}

void EditorInterface::set_obj_everpresent_for_all(bool everpresent) {
    // One snapshot covers the whole sweep, so a single undo restores the flags of all places.
    snapshot_();
    for (logic::Place& place : m_places.places())
        place.set_obj_everpresent(everpresent);
    // The record holds its own copy of the flag for the selected place, which the loop did not
    // touch.
    refresh_selected_place();
}

void EditorInterface::delete_selected_place() {
    snapshot_();
    if (m_selected_place == m_places.places().end())
        return;
    // The held point may be the deleted place's.
    m_moveable_point.reset();
    // Renderers are keyed by the address of the place, so the entry has to be looked up and
    // removed while the place still exists. Erasing the place first would leave a key pointing at
    // freed memory.
    const auto entry = m_place_renderers.find(&*m_selected_place);
    if (entry != m_place_renderers.end()) {
        // The map holds weak references; a renderer that is already gone needs no detaching, but
        // its entry is still dropped.
        if (const std::shared_ptr<PlaceRenderer> renderer = entry->second.lock())
            renderer->detach();
        m_place_renderers.erase(entry);
    }
    // The id is read from the place, so this too must come before the place is erased.
    m_places.image_offsets.erase(m_selected_place->m_id);
    m_places.places().erase(m_selected_place);
    // The erase made m_selected_place invalid. Selecting the end replaces it at once, before
    // anything can compare or follow the old iterator.
    select_place(m_places.places().end());
    rebuild_places_list();
    refresh_dialog_();
}

void EditorInterface::apply_chosen_object() {
    snapshot_();
    const std::int32_t index = m_dialog.m_selected_object;
    // Covers both "nothing chosen" (-1) and an index beyond the list: with 3 entries, 0 to 2 pass
    // and 3 is refused. The negative test comes first because a negative number cast to size_t
    // would become huge.
    if (index < 0 || static_cast<std::size_t>(index) >= m_dialog.m_objects_list.size())
        return;
    std::string name = m_dialog.m_objects_list[static_cast<std::size_t>(index)].second;
    if (name == k_editor_empty_name)
        name.clear();
    if (m_selected_place == m_places.places().end())
        return;
    math::Dimensions2<float> size;
    // The box takes the size of the new object's image. For an empty name, or an object whose
    // image cannot be found, the former box stays and just the name changes.
    if (!name.empty() && object_image_size(*m_desktop, BasicStrDup(name), size))
        selected_position_()->m_drawing_params.set_box(size, {0.5f, 0.5f});
    m_selected_place->m_obj_creation_data.obj_name = BasicStrDup(name);
    // The places list shows object names, so the rename has to reach it before the dialog is
    // refreshed.
    rebuild_places_list();
    refresh_dialog_();
}

void EditorInterface::apply_chosen_shadow() {
    snapshot_();
    const std::int32_t index = m_dialog.m_selected_shadow;
    if (index < 0 || static_cast<std::size_t>(index) >= m_dialog.m_shadows_list.size())
        return;
    std::string name = m_dialog.m_shadows_list[static_cast<std::size_t>(index)];
    if (name == k_editor_empty_name)
        name.clear();
    // Changes the shadow's name alone; the shadow shape and offset of the place stay as they were.
    // add_shadow_from_image sets those as well.
    if (m_selected_place != m_places.places().end())
        m_selected_place->m_obj_creation_data.creation_key = BasicStrDup(name);
}

namespace {

// The level's name, or its file stem when the designer asks for short names.
std::string built_names_prefix(const GameDesktop& desktop) {
    // With the option on, a name such as "a/b.c" gives "b": both the folder and the last extension
    // are cut.
    const std::string& name = desktop.level_path_info().name();
    if (g_editor_cut_level_path.value())
        return std::filesystem::path(name).stem().string();
    return name;
}

} // namespace

void EditorInterface::add_shadow_from_image(const std::string& path) {
    // The shadow is attached to the selected place, so the check comes before the snapshot and
    // before any image is built or saved.
    if (m_selected_place == m_places.places().end()) {
        ask_editor("Точка не выбрана", "Error", win::MB_OK);
        return;
    }
    snapshot_();
    lib::objs_from_images::ShadowFromImage built =
        lib::objs_from_images::Builder::shadow_from_image(built_names_prefix(*m_desktop), path);
    if (built.shadow.name.empty() || !built.image || !built.shadow_data)
        return;
    // The question appears only if saving failed, because && skips it otherwise. Any answer but
    // Yes leaves before the level's data or the place has been changed.
    if (!built.image->save() && ask_editor("Картинка не была сохранена.\nДобавить тень?",
                                           "Подтверждение", win::MB_YESNO) != win::IDYES)
        return;
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    m_desktop->objs_data_reader().add_level_shadow_data(files.shadows_data_file, built.shadow_data);
    // The name, the offset and the box come from the same built shadow and are set together: the
    // name picks the data, the offset and the box place and size it.
    m_selected_place->m_obj_creation_data.creation_key = built.shadow.name;
    m_selected_place->m_obj_creation_data.set_shadow_offset(built.shadow.offset);
    selected_position_()->m_shadow_params.set_box({built.shadow.rect[0], built.shadow.rect[1]},
                                                  {0.5f, 0.5f});
    // This order matters: select_shadow_in_list does not rebuild the list itself, and the new name
    // must already be in it.
    rebuild_shadows_list();
    select_shadow_in_list(built.shadow.name.str(), true);
}

void EditorInterface::add_objs_from_images(const std::vector<std::string>& paths) {
    // add_built_objects takes no snapshot of its own, so its callers do it first.
    snapshot_();
    lib::objs_from_images::Builder builder;
    builder.build(built_names_prefix(*m_desktop), paths);
    add_built_objects(builder);
}

void EditorInterface::add_a3d_object_from_files(const std::vector<std::string>& paths) {
    snapshot_();
    const std::string* a3d = nullptr;
    for (const std::string& path : paths) {
        std::string extension = std::filesystem::path(path).extension().string();
        // Makes the comparison independent of case, so "MODEL.A3D" is accepted. The unsigned char
        // parameter is needed because tolower is undefined for negative char values, which
        // non-ASCII path bytes can be.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".a3d")
            a3d = &path;
    }
    // Without an .a3d file among the paths nothing is built. With several, the last one gives the
    // object its name, while the full path list still goes to the builder.
    if (!a3d)
        return;
    lib::objs_from_images::Builder builder;
    // Called with no images, just to hand the builder the name prefix before the object is added.
    builder.build(built_names_prefix(*m_desktop), {});
    builder.add_a3d_object(std::filesystem::path(*a3d).stem().string(), paths);
    add_built_objects(builder);
}

void EditorInterface::add_built_objects(const lib::objs_from_images::Builder& result) {
    bool all_saved = true;
    // Goes on after a failure, so that as many images as possible are saved and the designer gets
    // one question for the whole batch.
    for (const std::shared_ptr<lib::objs_from_images::ImageData>& image : result.images())
        if (image && !image->save())
            all_saved = false;
    if (!all_saved && ask_editor("Не все файлы объектов были сохранены.\nДобавить объекты?",
                                 "Подтверждение", win::MB_YESNO) != win::IDYES)
        return;
    const logic::LevelDataFiles files =
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path());
    core::ObjsDataReader& reader = m_desktop->objs_data_reader();
    // The data is registered before the places are made, since the loop below looks up image sizes
    // by object name and the new places refer to these names.
    for (const std::shared_ptr<logic::ObjData>& obj : result.objs())
        reader.add_level_obj_data(files.objs_data_file, obj);
    for (const std::shared_ptr<logic::PresentationData>& presentation : result.presentations())
        reader.add_level_presentation_data(files.objs_data_file, presentation);
    for (const std::shared_ptr<logic::ShadowData>& shadow : result.shadows())
        reader.add_level_shadow_data(files.shadows_data_file, shadow);
    logic::LevelMarkingData& marking = m_desktop->game().level_marking_data();
    for (const lib::objs_from_images::ObjCreationInfo& info : result.creation_infos()) {
        // The greatest level is asked for again for each object, after the previous one was added.
        // If the plane's greatest level is 4, three objects get 5, 6 and 7 and stack in the order
        // of the builder's list.
        logic::Position position(
            0, static_cast<std::int32_t>(m_plane_index),
            {static_cast<float>(info.position.x), static_cast<float>(info.position.y)},
            max_plane_level() + 1, true);
        math::Dimensions2<float> size;
        // If the size is not found, the position keeps the box it was constructed with; the place
        // is added all the same.
        if (object_image_size(*m_desktop, info.obj_name, size))
            position.m_drawing_params.set_box(size, {0.5f, 0.5f});
        if (!info.shadow.name.empty())
            position.m_shadow_params.set_box({info.shadow.rect[0], info.shadow.rect[1]},
                                             {0.5f, 0.5f});
        logic::Place place(marking.take_next_id(), position);
        place.m_obj_creation_data.obj_name = info.obj_name;
        // A shadow is optional; the key and the offset are set together or not at all.
        if (!info.shadow.name.empty()) {
            place.m_obj_creation_data.creation_key = info.shadow.name;
            place.m_obj_creation_data.set_shadow_offset(info.shadow.offset);
        }
        add_place(place);
    }
}

// Neither selects the place nor takes a snapshot; both are left to the caller, so that a batch can
// be undone as one step.
EditorInterface::PlaceIt EditorInterface::add_place(const logic::Place& place) {
    Places& places = m_places.places();
    const PlaceIt added = places.insert(places.end(), place);
    rebuild_places_list();
    // Must be given the stored element, not the argument: the renderers are found by the address
    // of the place in the document, and the argument is the caller's own object.
    add_place_renderer_(*added);
    return added;
}

void EditorInterface::add_place_at(const math::Point2<float>& point) {
    snapshot_();
    logic::Game& game = m_desktop->game();
    std::shared_ptr<logic::DynamicObj> parent;
    // A place added over a dynamic object becomes bound to it. The first dynamic object found
    // under the mouse is taken; other kinds, and objects that have died meanwhile, fail the lock
    // or the cast and are passed over.
    for (const std::weak_ptr<logic::MaterialObj>& found :
         game.objs_map().find(game, mouse_position_f(*m_desktop), false))
        if (auto dyn = std::dynamic_pointer_cast<logic::DynamicObj>(found.lock())) {
            parent = dyn;
            break;
        }
    // One level above the greatest on the plane puts the new place on top: with 4 as the greatest
    // it gets 5.
    const logic::Position position(0, static_cast<std::int32_t>(m_plane_index), point,
                                   max_plane_level() + 1, true);
    logic::Place place(game.level_marking_data().take_next_id(), position);
    // Bound before add_place copies the place into the document; a later change to this local
    // would not reach the stored one.
    if (parent)
        place.set_parent_dyn_obj(parent.get());
    select_place(add_place(place));
}

void EditorInterface::reload_objs_data() {
    // The sequence matters: the general data is read again, then the level's own, and only after
    // that are sizes looked up and lists rebuilt from the result.
    lumo::skin().reload_values();
    core::ObjsDataReader& reader = m_desktop->objs_data_reader();
    reader.reread(false);
    reader.try_load_level_objs(
        logic::LevelMarkingData::level_data_files(m_desktop->level_path_info().path()));
    const logic::Game& game = m_desktop->game();
    for (logic::Place& place : m_places.places()) {
        math::Dimensions2<float> size;
        // Places without an object, or whose image is not found, keep their box. For the others
        // the image may have changed its size on disk, so the box is set anew.
        if (!place.m_obj_creation_data.obj_name.empty() &&
            object_image_size(*m_desktop, place.m_obj_creation_data.obj_name, size))
            editable_position(place, game).m_drawing_params.set_box(size, {0.5f, 0.5f});
    }
    // A step of zero time lets the live renderers take up the new data without moving their
    // animation on.
    for (const auto& [place, held] : m_place_renderers)
        if (const std::shared_ptr<PlaceRenderer> renderer = held.lock())
            renderer->update(0.0f);
    rebuild_objects_list();
    rebuild_presentations_list();
    rebuild_light_sources_list();
    rebuild_static_objects_list();
    rebuild_dyn_objs_list();
    rebuild_shadows_list();
    refresh_dialog_();
}

void EditorInterface::set_obj_edit_mode(ObjEditMode mode) {
    // Choosing the current mode again changes nothing, so a point being held is not lost. A real
    // change drops it, as it belongs to the former mode's dragging.
    if (mode == m_edit_mode)
        return;
    m_moveable_point.reset();
    m_edit_mode = mode;
}

bool object_image_size(GameDesktop& desktop, const BasicStrDup& obj_name,
                       math::Dimensions2<float>& size) {
    // Follows the chain from the object to its first presentation and on to the image parameters,
    // and stops with false at the first missing link. The size is written at the very end, so on
    // false the caller's value is untouched.
    const std::shared_ptr<logic::ObjsDataManager>& manager = desktop.objs_data_manager();
    if (!manager || !manager->obj_data(obj_name))
        return false;
    const std::shared_ptr<logic::PresentationData> presentation =
        manager->presentation_data(logic::first_presentation_name_of(*manager, obj_name));
    logic::ObjDrawingImageParams params;
    if (!presentation || !presentation_image_params(*presentation, desktop.images_cache(), params))
        return false;
    size = {params.width, params.height};
    return true;
}

} // namespace zorva::game::gui

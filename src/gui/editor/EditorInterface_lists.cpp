// The lists the editor's dialog shows, rebuilt from the object data, the level and the levels
// folder, and the editor's marks drawn over the level: the places of the edited plane, the
// selection with its shape handles, the mask brush and the captions.
#include "gui/editor/EditorInterface.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/objdata/MaskData.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/services/archive/PakInterfaceBase.h"
#include "framework/services/archive/pak.h"
#include "gui/app/position_transforms.h"
#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/brush/BrushMask.h"
#include "lib/brush/BrushParams.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Place.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/walk/editor.h"
#include "platform/fs/files.h"
#include "platform/fs/find_first_file.h"
#include "zorva/io/files/DirectoryScan.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zorva::game::gui {

namespace {

// Half-size of the square drawn around the selected place, before the fixed margin that
// draw_places_ adds to it.
lumo::ConfigValueReadOnly<float> g_editor_marks_radius("editor/@place_radius", 3.0f);
lumo::ConfigValueReadOnly<std::string> g_editor_levels_dir("levels/@dir", "data/logic/levels");

const char k_editor_list_empty[] = "<empty>";
constexpr std::int32_t k_editor_drawing_mode = 1;
constexpr int k_editor_brush_cursor = 11;

// Whether the list's source moved since the pair was taken; the pair then follows it.
bool source_moved(EditorInterface::Impl::Source& cached,
                  const std::shared_ptr<logic::ObjsDataManager>& manager, std::int32_t revision) {
    // The pair is updated as a side effect, so a change is reported once: a caller that gets true
    // has to rebuild its list then, since the next call with the same manager and revision returns
    // false.
    if (cached.first == manager && cached.second == revision)
        return false;
    cached = {manager, revision};
    return true;
}

// The names of the files of "dialogs" in the levels folder, the archive's first, each once.
std::vector<std::string> dialog_file_names() {
    const std::string pattern = g_editor_levels_dir.value() + "/dialogs/*.xml";
    std::vector<std::string> names;
    std::set<std::string> seen;
    // The set decides what is new while the vector keeps the order of arrival, so a file found
    // both in the archive and on disk stays at its archive position. Names are compared exactly,
    // including case.
    const auto add = [&](const std::string& name) {
        if (seen.insert(name).second)
            names.push_back(name);
    };
    if (PakInterfaceBase* pak = GetPakPtr()) {
        win::WIN32_FIND_DATAA found{};
        win::HANDLE search = pak->find_first_file(pattern.c_str(), &found);
        if (search != win::INVALID_HANDLE_VALUE) {
            // find_first_file has already filled in the first match, hence a loop that tests at
            // its end. The search is closed only if it was opened.
            do
                if ((found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) == 0)
                    add(found.cFileName);
            while (pak->find_next_file(search, &found));
            pak->find_close(search);
        }
    }
    for (const DirectoryScan::Entry& entry : DirectoryScan(pattern, DirectoryScan::k_other))
        add(entry.name);
    return names;
}

// (group, name) of the manager's objects of the kinds taken, sorted.
std::vector<EditorDialogData::TextPair> object_entries(const logic::ObjsDataManager* manager,
                                                       bool (*take)(logic::ObjDataKind)) {
    // Without a manager the list stays empty, and entries with a null object are skipped before
    // their kind is read.
    std::vector<EditorDialogData::TextPair> list;
    if (manager)
        for (const auto& [name, obj] : manager->data()->objs)
            if (obj && take(obj->kind))
                list.emplace_back(obj->group, name.str());
    std::stable_sort(list.begin(), list.end(), label_name_less);
    return list;
}

} // namespace

// The group decides first and the name only within equal groups: ("a", "z") comes before ("b",
// "a"). It has to stay a strict order, because the sorts here rely on it.
bool label_name_less(const EditorDialogData::TextPair& a, const EditorDialogData::TextPair& b) {
    return a.first < b.first || (a.first == b.first && a.second < b.second);
}

// --- The lists.

bool EditorInterface::rebuild_objects_list() {
    // Returns true only when the list was rebuilt. On false the list and the selected index are
    // untouched, so the designer's choice survives repeated calls.
    const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
    if (!source_moved(m_impl->m_objects_source, manager,
                      m_desktop->objs_data_reader().obj_data_revision()))
        return false;
    std::vector<EditorDialogData::TextPair>& list = m_dialog.m_objects_list;
    list = object_entries(manager.get(), [](logic::ObjDataKind kind) {
        return kind != logic::ObjDataKind::dynamic_obj;
    });
    // The added entry is sorted along with the rest, so it need not end up at index 0: an empty
    // group, or one starting with a digit, sorts before the "<" character.
    list.insert(list.begin(), {k_editor_list_empty, k_editor_list_empty});
    std::stable_sort(list.begin(), list.end(), label_name_less);
    // The index pointed into the old list and could now name a different object, so the selection
    // is dropped.
    m_dialog.m_selected_object = -1;
    return true;
}

bool EditorInterface::rebuild_static_objects_list() {
    const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
    // This list keeps its own cached source. Sharing the one of rebuild_objects_list would let
    // whichever ran first use up the change and leave the other list stale.
    if (!source_moved(m_impl->m_static_objects_source, manager,
                      m_desktop->objs_data_reader().obj_data_revision()))
        return false;
    m_dialog.m_static_objects_list = object_entries(manager.get(), [](logic::ObjDataKind kind) {
        return kind == logic::ObjDataKind::static_obj;
    });
    return true;
}

bool EditorInterface::rebuild_presentations_list() {
    // Follows the revision of the presentation data, not that of the object data, so a change to
    // objects alone does not rebuild this list.
    const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
    if (!source_moved(m_impl->m_presentations_source, manager,
                      m_desktop->objs_data_reader().presentation_data_revision()))
        return false;
    std::vector<std::string>& scratch = m_dialog.m_presentations_scratch;
    scratch.clear();
    if (manager)
        for (const auto& entry : manager->data()->presentations)
            scratch.push_back(entry.first.str());
    std::sort(scratch.begin(), scratch.end());
    m_dialog.m_presentations_list = scratch;
    return true;
}

// No source is cached here: each call clears and refills the list, and without a manager it stays
// empty.
void EditorInterface::rebuild_light_sources_list() {
    std::vector<std::string>& list = m_dialog.m_light_sources_list;
    list.clear();
    if (const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager())
        for (const auto& entry : manager->data()->light_sources)
            list.push_back(entry.first.str());
    std::sort(list.begin(), list.end());
}

void EditorInterface::rebuild_dyn_objs_list() {
    // Clearing the name also disarms the dynamic object steps, which return at once while it is
    // empty.
    m_dialog.m_dyn_obj_name.clear();
    std::vector<std::pair<std::string, std::int32_t>>& list = m_dialog.m_dyn_objs_list;
    list.clear();
    const logic::Game& game = m_desktop->game();
    for (unsigned i = 0;; ++i) {
        const std::shared_ptr<logic::DynamicObj> obj = game.dyn_obj(i);
        if (!obj)
            break;
        // Each entry pairs the object's data id with its number of states.
        list.emplace_back(obj->obj_data_id().str(),
                          static_cast<std::int32_t>(obj->states().size()));
    }
    // Only the ids are compared. Several objects with the same id keep the order of their indices
    // in the game, because the sort is stable.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void EditorInterface::rebuild_shadows_list() {
    m_dialog.m_selected_shadow = -1;
    std::vector<std::string>& list = m_dialog.m_shadows_list;
    list.clear();
    std::vector<std::string> names;
    if (const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager())
        for (const auto& entry : manager->data()->shadows)
            names.push_back(entry.first.str());
    // The names are sorted on their own before the "<empty>" entry goes in front, so that entry is
    // at index 0 and the shadow at position n of the sorted names is at n + 1.
    std::sort(names.begin(), names.end());
    list.push_back(k_editor_list_empty);
    list.insert(list.end(), names.begin(), names.end());
}

// m_level_names and m_dialog_levels are filled in step, so an index chosen in the dialog's names
// also finds its level. Both are changed only through add below; the campaign's levels come first
// and the dialog files after them.
void EditorInterface::rebuild_dialogs_list() {
    m_dialog.m_selected_level = -1;
    m_dialog.m_level_names.clear();
    m_dialog_levels.clear();
    const auto add = [this](LevelPathInfo level) {
        // The name is taken before the level is moved from.
        m_dialog.m_level_names.push_back(level.name());
        m_dialog_levels.push_back(std::move(level));
    };
    // The level each chapter of the player's campaign is at.
    core::Session& session = m_desktop->session_of();
    core::CampaignBase* campaign = session.campaign();
    const std::shared_ptr<core::Profile> profile = session.player();
    const std::shared_ptr<core::CampaignPlayer> player =
        profile ? campaign_player_of(*profile) : nullptr;
    // Without a campaign, a player or progress this part is skipped, and the list holds just the
    // dialog files.
    if (campaign && player && player->progress()) {
        core::CampaignProgressBase& progress = *player->progress();
        for (const BasicStrDup& level_id : progress.levels_active()) {
            const core::LevelActionList& actions = campaign->level_actions(level_id);
            const std::int32_t current = progress.level_action_curr_index(level_id);
            // The current action when it plays the level, else the level's first game.
            std::int32_t chosen = -1;
            for (std::size_t i = 0; i < actions.size(); ++i) {
                // Only actions whose data really is a LevelActionData_Game pass, which is what the
                // static_cast further down depends on.
                if (actions[i].type != core::LevelActionDescriptor::game ||
                    !dynamic_cast<const core::LevelActionData_Game*>(actions[i].data.get()))
                    continue;
                // With games at 1 and 2, a current index of 2 first picks 1 and then replaces it
                // with 2. A current index of 0 that is not a game leaves 1 chosen.
                if (chosen < 0 || static_cast<std::int32_t>(i) == current)
                    chosen = static_cast<std::int32_t>(i);
            }
            // An active level without any game action adds nothing to the list.
            if (chosen < 0)
                continue;
            const auto& game =
                static_cast<const core::LevelActionData_Game&>(*actions[chosen].data);
            add(LevelPathInfo(core::LevelActionID(level_id, static_cast<unsigned>(chosen)),
                              game.fname));
        }
    }
    for (const std::string& file : dialog_file_names())
        if (file.size() > 4)
            add(LevelPathInfo(BasicStrDup(), "/dialogs/" + file.substr(0, file.size() - 4)));
}

// --- Drawing.

std::shared_ptr<const lib::BrushMask> editor_brush(float size) {
    // The smoothing length follows the size at one half, so a brush of size 10 is smoothed over 5.
    lib::BrushParams params;
    params.size = size;
    params.smooth_len = size * 0.5f;
    return lib::create_brush_mask(params);
}

// Besides drawing, this is where mask strokes happen: with a button held, each call paints the
// stretch the mouse has covered since the previous call. It also swaps the cursor, with
// m_saved_cursor holding the player's one while the brush is shown and -1 otherwise.
void EditorInterface::draw(Lumo::Graphics& g) {
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    const bool editing = m_desktop->game().marking_mode() == k_editor_drawing_mode;
    ScreenSystem& screens = m_desktop->screen_system_of();
    if (!editing && m_impl->m_saved_cursor >= 0) {
        // Edit mode ended under the brush: the player's cursor comes back.
        screens.set_cursor(m_impl->m_saved_cursor);
        m_impl->m_saved_cursor = -1;
    }
    if (editing) {
        // Over the open panel the brush gives way: the cursor is restored and painting stops, so
        // using the dialog's controls does not mark the mask.
        const bool over_panel = visible() && contains(mouse);
        if (m_edit_mode == ObjEditMode::paint_mask && !over_panel) {
            // Saved only on entering. On the next frame the current cursor is already the brush,
            // and saving it again would lose the player's.
            if (m_impl->m_saved_cursor < 0)
                m_impl->m_saved_cursor = screens.cursor();
            screens.set_cursor(k_editor_brush_cursor);
            draw_brush_preview(g);
        } else if (m_impl->m_saved_cursor >= 0) {
            screens.set_cursor(m_impl->m_saved_cursor);
            m_impl->m_saved_cursor = -1;
        }
        // Either button paints; paint_mask_segment_ tells the two apart and decides whether to
        // erase.
        if (m_edit_mode == ObjEditMode::paint_mask && !over_panel &&
            (m_select_down || m_context_down))
            paint_mask_segment_();

        const Lumo::Color black(0, 0, 0, 255);
        walk::draw_debug_text(g, "Places: " + std::to_string(m_places.places().size()), 600, 500,
                              black);
        draw_places_(g);
        if (visible()) {
            draw_planes_info(g);
            const logic::Place* selected = first_selected_place();
            if (selected &&
                (m_edit_mode == ObjEditMode::paint_mask || m_edit_mode == ObjEditMode::make_mask)) {
                const RefHandle<core::MaskData> mask = m_desktop->objs_data_reader().mask_data(
                    selected->m_obj_creation_data.obj_name.str());
                const math::Point2<int> at =
                    lumo::skin().position("menu/editor-interface/mask_source");
                // An object without a mask still gets the caption, with an empty name.
                walk::draw_debug_text(g, "Mask name = " + (mask ? mask->name() : std::string()),
                                      at.x, at.y, black);
            }
        }
    }
    // Set last, because the stroke above needs the previous position as its start. It is also set
    // when not editing, so a new stroke does not begin with a line from some old position.
    m_last_mouse = mouse;
}

// Stamps the brush along the line from m_last_mouse to the present position, so a fast movement
// leaves no gaps. It needs a selected place whose object has a mask; without a mask, a manager or
// a brush it does nothing.
void EditorInterface::paint_mask_segment_() {
    logic::Place* place = first_selected_place();
    if (!place)
        return;
    core::ObjsDataReader& reader = m_desktop->objs_data_reader();
    const RefHandle<core::MaskData> mask =
        reader.mask_data(place->m_obj_creation_data.obj_name.str());
    const std::shared_ptr<logic::ObjsDataManager>& manager = m_desktop->objs_data_manager();
    if (!mask || !manager)
        return;
    const std::shared_ptr<const lib::BrushMask> brush = editor_brush(m_dialog.m_brush_size);
    if (!brush)
        return;
    // Only the context button on its own erases. With both held, the select button wins and the
    // mask is painted.
    const bool erase = !m_select_down;
    const math::Point2<int> to = mouse_position(*m_desktop);
    const float dx = static_cast<float>(to.x - m_last_mouse.x);
    const float dy = static_cast<float>(to.y - m_last_mouse.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Steps one pixel at a time and stops at the end point. For a length of 2.5, t runs 0, 1, 2, 3
    // and k is 0, 0.4, 0.8 and 1, as min caps the last step. A mouse at rest has length 0: k stays
    // 0, which avoids the division, and one stamp is made.
    for (float t = 0.0f;; t += 1.0f) {
        const float k = length > 0.0f ? std::min(t, length) / length : 0.0f;
        const int x = static_cast<int>(static_cast<float>(m_last_mouse.x) + dx * k);
        const int y = static_cast<int>(static_cast<float>(m_last_mouse.y) + dy * k);
        for (const lib::BrushMask::Entry& entry : brush->entries) {
            // Each brush pixel is converted from screen to plane separately, so the brush keeps
            // its shape on screen whatever the plane's transform does.
            const math::Point2<float> at = screen_to_plane(
                *m_desktop, {static_cast<float>(x + entry.x), static_cast<float>(y + entry.y)},
                m_plane_index);
            const auto value = static_cast<std::uint8_t>(entry.strength);
            // Erasing passes the inverted strength together with a flag of 1: an entry of 200 goes
            // in as 55.
            mask->paint(*manager, static_cast<int>(at.x), static_cast<int>(at.y),
                        erase ? static_cast<std::uint8_t>(255 - value) : value, erase ? 1 : 0);
        }
        if (t >= length)
            break;
    }
}

void EditorInterface::draw_places_(Lumo::Graphics& g) {
    logic::Game& game = m_desktop->game();
    const float radius = g_editor_marks_radius.value();
    const auto r = static_cast<int>(std::lround(radius));
    // The set lives in m_impl because it has to outlast this call; a local one would be empty
    // again in every frame.
    std::set<std::int32_t>& asked = m_impl->m_parent_asked_places;
    const auto position_of = [&](logic::Place& place) -> const logic::Position& {
        // A missing parent is asked about once per edit session, not in every frame.
        const std::string& parent = place.m_obj_creation_data.parent_id;
        // The order of the tests matters: the id is inserted only when a parent is named and its
        // object is missing. The first such call fails the last test and goes on to the checked
        // lookup; later calls find the id present and take the plain one.
        if (parent.empty() || game.dyn_obj(parent) || !asked.insert(place.m_id).second)
            return place_position_in_use(place, game);
        return place.position_in_use_checked(game);
    };
    const auto on_plane = [this](const logic::Position& position) {
        return position.m_plane == static_cast<std::int32_t>(m_plane_index);
    };
    for (logic::Place& place : m_places.places()) {
        const logic::Position& position = position_of(place);
        if (!on_plane(position))
            continue;
        // Blue marks a place without an object, red one that has an object.
        walk::draw_marker(g, position_to_screen(game, position),
                          place.m_obj_creation_data.obj_name.empty() ? Lumo::Color(0, 0, 255, 255)
                                                                     : Lumo::Color(255, 0, 0, 255));
    }
    logic::Place* selected = first_selected_place();
    if (!selected)
        return;
    const logic::Position& position = place_position_in_use(*selected, game);
    // The selection is drawn only while its position in use lies on the edited plane, so switching
    // planes hides the frame and the handles.
    if (!on_plane(position))
        return;
    const math::Point2<float> h = position_to_screen(game, position);
    const auto hx = static_cast<int>(std::lround(h.x));
    const auto hy = static_cast<int>(std::lround(h.y));
    g.set_color(Lumo::Color(0, 0, 0, 255));
    // The frame leaves a margin around the mark: with r = 3 and a centre at 100 it starts at 95
    // and is 9 wide.
    g.draw_rect(hx - r - 2, hy - r - 2, 2 * r + 3, 2 * r + 3);
    if (m_edit_mode != ObjEditMode::edit_shape)
        return;

    // The handles where a press grabs them: the image's anchor taken off as on_select_press does.
    const logic::ShapeQuad& shape = position.m_drawing_params;
    // The offset stays zero when the place has no object or the image size cannot be had; the
    // corners are then taken straight from the place's point.
    math::Point2<float> offset{0.0f, 0.0f};
    math::Dimensions2<float> size;
    if (!selected->m_obj_creation_data.obj_name.empty() &&
        object_image_size(*m_desktop, selected->m_obj_creation_data.obj_name, size))
        offset = shape.transform_point(
            {shape.m_image_params.center_x, shape.m_image_params.center_y}, size);
    // Indices one step outside 0 to 3 wrap around: -1 gives 3 and 4 gives 0. Adding 4 first is
    // needed because the remainder of a negative number is negative in C++.
    const auto corner = [&](int i) {
        const math::Point2<float> c = shape.corner((i + 4) % 4);
        return math::Point2<int>{static_cast<int>(h.x - offset.x + c.x),
                                 static_cast<int>(h.y - offset.y + c.y)};
    };
    // A black square of 6 with a white one of 2 in its middle, both centred on the point, so a
    // handle shows on dark and light images alike.
    const auto handle = [&g](const math::Point2<int>& at) {
        g.set_color(Lumo::Color(0, 0, 0, 255));
        g.fill_rect(at.x - 3, at.y - 3, 6, 6);
        g.set_color(Lumo::Color(255, 255, 255, 255));
        g.fill_rect(at.x - 1, at.y - 1, 2, 2);
    };
    // Colour i belongs to the edge from corner i to corner i + 1, so the colours and the printed
    // numbers together show how the shape is turned or mirrored.
    const Lumo::Color edges[4] = {Lumo::Color(255, 255, 255, 255), Lumo::Color(255, 0, 0, 255),
                                  Lumo::Color(0, 255, 0, 255), Lumo::Color(0, 0, 255, 255)};
    for (int i = 0; i < 4; ++i) {
        const math::Point2<int> at = corner(i);
        const math::Point2<int> next = corner(i + 1);
        const math::Point2<int> before = corner(i - 1);
        handle(at);
        walk::draw_debug_text(g, std::to_string(i), at.x, at.y, Lumo::Color(0, 0, 0, 255));
        g.set_color(edges[i]);
        g.draw_line(at.x, at.y, next.x, next.y);
        // The handle in the middle of the edge that leads to this corner, so pass 0 places the one
        // between corners 3 and 0. Corners at (0, 0) and (10, 4) put it at (5, 2).
        handle({(before.x + at.x) / 2, (before.y + at.y) / 2});
    }
}

} // namespace zorva::game::gui

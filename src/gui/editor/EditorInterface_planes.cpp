// The editor's small commands: the plane being edited and its caption, opening another level
// from the dialog's list, the panel at either screen edge, the switch that shows every place,
// the necessary-title test of the dialog.
#include "gui/editor/EditorInterface.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/editor/EditorInterface_Impl_.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameView.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/marking/PlayParams.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/walk/editor.h"

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<int> g_editor_screen_lx("screen/@lx", 1024);

// The title the element asks for; empty for an element of another kind.
const std::string& asked_title(const logic::TaskElementBase& element) {
    static const std::string none;
    if (element.type != logic::k_obj_by_title)
        return none;
    const auto* by_title = dynamic_cast<const logic::TaskElementObjByTitle*>(&element);
    return by_title ? by_title->title_key : none;
}

bool element_names(const logic::TaskElementBase& element, const std::string& name) {
    if (asked_title(element) == name)
        return true;
    if (element.type != logic::k_group_elements)
        return false;
    const auto* group = dynamic_cast<const logic::TaskElementGroupElements*>(&element);
    if (!group)
        return false;
    for (const std::shared_ptr<logic::TaskElementBase>& member : group->elements)
        if (member && asked_title(*member) == name)
            return true;
    return false;
}

} // namespace

void EditorInterface::select_next_item() { // next_plane
    const std::size_t planes = m_desktop->game().level_marking_data().planes().size();
    // Without a plane description there is no other plane to go to.
    if (planes > 0 && m_plane_index + 1 < planes)
        ++m_plane_index;
}

void EditorInterface::select_previous_item() { // previous_plane
    if (m_plane_index > 0)
        --m_plane_index;
}

void EditorInterface::draw_planes_info(Lumo::Graphics& g) {
    const std::size_t planes = logic::view_of(m_desktop->game()).planes().size();
    const std::string text =
        "Plane: " + std::to_string(m_plane_index + 1) + " of " + std::to_string(planes);
    const math::Point2<int> at = lumo::skin().position("menu/editor-interface/planes_info");
    walk::draw_debug_text(g, text, at.x, at.y, Lumo::Color(0, 0, 0, 255));
}

void EditorInterface::open_selected_level() {
    const std::int32_t index = m_dialog.m_selected_level;
    // A stale index after a rebuild chooses nothing, as a negative one does.
    if (index < 0 || static_cast<std::size_t>(index) >= m_dialog_levels.size())
        return;
    const LevelPathInfo& chosen = m_dialog_levels[static_cast<std::size_t>(index)];
    if (chosen.name() == m_desktop->level_path_info().name())
        return;
    // A copy: the change rebuilds the list the entry lives in.
    const LevelPathInfo level = chosen;
    m_desktop->change_level(level);
}

void EditorInterface::show_at_left() {
    set_position({0, 0});
    set_visible(true);
}

void EditorInterface::show_at_right() {
    set_position({g_editor_screen_lx.value() - dimensions().width, 0});
    set_visible(true);
}

void EditorInterface::set_show_all_places(bool shown) {
    m_impl->m_show_all_places = shown;
}

bool EditorInterface::show_all_places() const {
    return m_impl->m_show_all_places;
}

bool EditorInterface::Impl::is_necessary_title(const BasicStrDup& name) const {
    const std::vector<logic::PlayParams>& sets =
        m_owner->m_desktop->game().level_marking_data().play_params();
    const std::string wanted = name.str();
    for (const logic::PlayParams& set : sets) {
        const auto* titles =
            dynamic_cast<const logic::NecessaryObjectsTitles*>(set.necessary_objects.get());
        if (!titles)
            return false;
        bool matched = false;
        for (const std::shared_ptr<logic::TaskElementBase>& element : titles->task_elements)
            if (element && element_names(*element, wanted)) {
                matched = true;
                break;
            }
        if (!matched)
            return false;
    }
    return !sets.empty();
}

} // namespace zorva::game::gui

#include "gui/editor/EditorInterface.h"

#include "framework/widgets/Widget.h"
#include "gui/level/GameDesktop.h"

namespace zorva::game::gui {

EditorInterface::EditorInterface(GameDesktop& desktop) : m_desktop(&desktop) {
    desktop.add_control(this);
}

EditorInterface::~EditorInterface() = default;

void EditorInterface::draw(Lumo::Graphics&) {}

void EditorInterface::on_draw(Lumo::Graphics&) {}

void EditorInterface::asked_(const char* operation) {
    if (m_observer)
        m_observer(operation);
}

bool EditorInterface::on_press(const math::Point2<int>&) {
    asked_("on_press");
    return false;
}

void EditorInterface::select_at(const math::Point2<int>&) {
    asked_("select_at");
}

void EditorInterface::take_dyn_obj(logic::DynamicObj&) {
    asked_("take_dyn_obj");
}

void EditorInterface::save_undo_state() {
    asked_("save_undo_state");
}

void EditorInterface::delete_selected_place() {
    asked_("delete_selected_place");
}

void EditorInterface::copy_selected_position() {
    asked_("copy_selected_position");
}

void EditorInterface::paste_to_selected_place() {
    asked_("paste_to_selected_place");
}

void EditorInterface::clear_everpresent_flags() {
    asked_("clear_everpresent_flags");
}

void EditorInterface::undo() {
    asked_("undo");
}

void EditorInterface::redo() {
    asked_("redo");
}

void EditorInterface::select_next_item() {
    asked_("select_next_item");
}

void EditorInterface::select_previous_item() {
    asked_("select_previous_item");
}

void EditorInterface::show_panel_buttons(bool shown) {
    asked_(shown ? "show_panel_buttons" : "hide_panel_buttons");
}

void EditorInterface::rebuild_from_places() {
    asked_("rebuild_from_places");
}

void EditorInterface::use_editor_objs_data() {
    asked_("use_editor_objs_data");
}

void EditorInterface::on_edit_mode(std::int32_t mode) {
    asked_(mode == 1 ? "enter_edit_mode" : "leave_edit_mode");
}

void EditorInterface::show_at_left() {
    set_position({0, 0});
    set_visible(true);
    asked_("show_at_left");
}

void EditorInterface::show_at_right() {
    const int width = m_desktop->dimensions().width - dimensions().width;
    set_position({width > 0 ? width : 0, 0});
    set_visible(true);
    asked_("show_at_right");
}

bool EditorInterface::panel_has_focus() const {
    for (const Lumo::Widget* child : widget()->m_widgets)
        if (child->m_has_focus)
            return true;
    return false;
}

} // namespace zorva::game::gui

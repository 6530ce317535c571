// The input of the level desktop: the events of the scene in their order (keys, the mouse's
// moves, presses and releases), the road of a left press into the level game with the ghosts
// and the display served first, the level editor's presses, and the developer keys.
#include "gui/level/desktop/DesktopInput.h"
#include "gui/level/GameDesktop.h"

#include "Core/cursors/CursorManager.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/session/Session.h"
#include "framework/widgets/WidgetManager.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/editor/EditorInterface.h"
#include "gui/effects/Lighting.h"
#include "gui/level/desktop/DesktopRenderers.h"
#include "gui/level/desktop/DesktopSaves.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/overlays/TwinCursor.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/tasks/Mission.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/events.h"
#include "platform/core/codepage.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_box.h"

#include <list>
#include <memory>
#include <string>

namespace zorva::game::gui {

namespace {

// Gates the developer keys C, E, R, S, X and F2 to F5; the other editor keys ask only for the
// editor or the editing mode.
lumo::ConfigValueReadOnly<bool> g_input_cheating("debug/@cheating", false);
// When set, a game click also plays the opening effect of the level's dynamic objects.
lumo::ConfigValueReadOnly<bool> g_input_play_open_obj("debug/@play_open_obj", false);
// Declared here, read by nothing yet.
lumo::ConfigValueReadOnly<float> g_input_profile_log_min_prc("debug/@profile_log_min_prc", 1.0f);

// The game's marking mode in which presses go to the editor instead of the level;
// toggle_edit_mode_ sets 0 on leaving it.
constexpr std::int32_t k_input_editing_mode = 1;
// Windows gives letter keys the code of the capital letter, whatever the Shift state, so one
// constant serves both cases.
constexpr int k_input_key_c = 'C';
constexpr int k_input_key_e = 'E';
constexpr int k_input_key_r = 'R';
constexpr int k_input_key_s = 'S';
constexpr int k_input_key_v = 'V';
constexpr int k_input_key_x = 'X';
constexpr int k_input_key_z = 'Z';

const char k_input_texts_saved[] = "Texts has been saved.";
const char k_input_texts_not_saved[] = "Texts have not been saved: ";
const char k_input_texts_caption[] = "Message";

bool not_handled(const lumo::events::Event& event) {
    return event.handled() == nullptr;
}

// For actions that carry no payload. The action lives on the stack for the length of the send.
void send_plain(core::Session& session, int kind) {
    logic::GameAction action(kind);
    session.packet_sender().send_packet(action);
}

// A disabled dynamic object is enabled for the editor's call and disabled again after it.
void hand_to_editor(EditorInterface& editor, logic::DynamicObj& obj) {
    // Remembered before the change, because afterwards the object can no longer tell that it was
    // disabled.
    const bool disabled = !obj.is_enabled();
    if (disabled)
        obj.enable(true);
    editor.take_dyn_obj(obj);
    if (disabled)
        obj.enable(false);
}

// The map answers with weak pointers, so objects already gone are skipped, as are those that are
// not dynamic.
void hand_objs_under(EditorInterface& editor, logic::Game& game, const math::Point2<float>& point) {
    for (const std::weak_ptr<logic::MaterialObj>& found : game.objs_map().find(game, point, false))
        if (const std::shared_ptr<logic::MaterialObj> obj = found.lock())
            if (auto* dyn = dynamic_cast<logic::DynamicObj*>(obj.get()))
                hand_to_editor(editor, *dyn);
}

} // namespace

// The editor comes as a reference to its owner's pointer and is kept that way, so it may be null
// now or later; each use checks it or relies on a caller that did.
DesktopInput::DesktopInput(GameDesktop& desktop, ScreenSystem& screen_system,
                           core::Session& session, logic::Game& game, Interface* interface,
                           const std::unique_ptr<EditorInterface>& editor,
                           const DesktopRenderers& renderers, DesktopSaves& saves)
    : m_desktop(&desktop), m_screen_system(&screen_system), m_session(&session), m_game(game),
      m_interface(interface), m_editor(editor), m_renderers(renderers), m_saves(saves) {}

// The flags are set by a press and cleared by the matching release. When that release does not
// arrive here, this call is what ends the held state.
void DesktopInput::release_scroll_keys() {
    m_scroll_left_key = false;
    m_scroll_right_key = false;
}

// --- The events.

bool DesktopInput::handle(const lumo::events::Event& event) {
    bool handled = false;
    // Read once, before a handler runs, so the whole event is judged by the mode it arrived in.
    const bool editing = m_game.marking_mode() == k_input_editing_mode;
    if (const auto* key = dynamic_cast<const lumo::KeyPressEvent*>(&event)) {
        if (not_handled(event))
            handled = on_key_press_(*key);
    } else if (const auto* released = dynamic_cast<const lumo::KeyReleaseEvent*>(&event)) {
        if (not_handled(event)) {
            if (released->key_code() == win::VK_LEFT)
                m_scroll_left_key = false;
            else if (released->key_code() == win::VK_RIGHT)
                m_scroll_right_key = false;
        }
    } else if (dynamic_cast<const lumo::PositionEvent*>(&event)) {
        // A move does nothing here beyond being claimed; while the game is locked it stays
        // unclaimed.
        if (not_handled(event) && !m_game.is_locked())
            handled = true;
    } else if (dynamic_cast<const lumo::SelectPressEvent*>(&event)) {
        if (not_handled(event)) {
            if (editing)
                on_editor_select_press();
            else if (!m_game.is_locked() && m_screen_system->cursor_manager().is_visible())
                on_game_click();
            // Handled also while locked or with the cursor hidden: nothing below gets the press.
            handled = true;
            // A press the editor's panel took grabs no place behind it.
            if (m_editor)
                m_editor->handle(event);
        }
    } else if (dynamic_cast<const lumo::SelectReleaseEvent*>(&event)) {
        // Unlike the press, a release is announced even when something else has already handled
        // it, and it is not claimed.
        send_plain(*m_session, logic::k_scene_release);
        if (m_editor)
            m_editor->handle(event);
    } else if (dynamic_cast<const lumo::ContextPressEvent*>(&event)) {
        if (not_handled(event)) {
            // A locked game stops the right press for the editor's places as well as for the
            // level, yet the event is still claimed below.
            if (!m_game.is_locked()) {
                if (editing)
                    on_editor_context_press();
                else if (!m_game.is_locked() && m_screen_system->cursor_manager().is_visible())
                    send_plain(*m_session, logic::k_scene_right_press);
            }
            handled = true;
        }
        // Outside the handled check, so the editor's own panel gets the right press in either
        // case.
        if (m_editor)
            m_editor->handle(event);
    } else if (dynamic_cast<const lumo::ContextReleaseEvent*>(&event)) {
        if (m_editor)
            m_editor->handle(event);
    }
    // True only for a claimed move or press or for a key that on_key_press_ claims; releases end
    // here as false.
    return handled;
}

// --- The click road.

void DesktopInput::on_game_click() {
    // Sent before the checks below, so listeners hear of the press even when the level then
    // refuses the click.
    send_plain(*m_session, logic::k_scene_press);
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    // A copy: a kicked ghost may leave the list.
    const std::list<std::weak_ptr<GhostRenderer>> ghosts = m_renderers.ghosts();
    // Ghosts are served before the permission question, so they take clicks even while the game's
    // input is disabled.
    for (const std::weak_ptr<GhostRenderer>& held : ghosts)
        if (const std::shared_ptr<GhostRenderer> ghost = held.lock())
            ghost->on_click(mouse);
    // The payload is shared with the listeners: it starts as true, and one that objects sets it to
    // false. It is read right after the send, so only an answer given during the send counts.
    auto allowed = std::make_shared<logic::GameActionData_Value<bool>>(true);
    logic::GameAction ask(logic::k_scene_click_allowed, allowed);
    m_session->packet_sender().send_packet(ask);
    // The click reaches the level only if the desktop takes input, nobody objected and the mouse
    // is off the display. A click on a display panel makes hit_test true and stops here; with no
    // display only the first two conditions matter.
    if (m_desktop->game_input_enabled() && allowed->value &&
        (!m_interface || !m_interface->hit_test(mouse))) {
        send_plain(*m_session, logic::k_game_click);
        m_game.on_click();
    }
    if (!g_input_play_open_obj.value())
        return;
    // The walk ends at the first index that yields no object: with three objects, 0 to 2 are
    // visited and 3 breaks out.
    for (unsigned i = 0;; ++i) {
        const std::shared_ptr<logic::DynamicObj> obj = m_game.dyn_obj(i);
        if (!obj)
            break;
        const auto renderer =
            std::dynamic_pointer_cast<ObjRenderer>(m_desktop->renderer_of(obj.get()));
        // An object drawn by another kind of renderer, or by none, has no drawer to take the
        // picture from.
        if (!renderer)
            continue;
        const ObjDrawer& drawer = renderer->presentation_view();
        if (auto effect =
                create_open_obj_renderer(*m_desktop, current_drawer_image(drawer),
                                         current_drawer_position(drawer), obj->position(), {}))
            m_desktop->add_renderer(effect);
    }
}

// --- The editor's presses.

void DesktopInput::on_editor_select_press() {
    if (!m_editor)
        return;
    // The visible panel gets the press first; only a press it declines selects something in the
    // scene. A hidden panel is not asked.
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    if (m_editor->visible() && m_editor->on_press(mouse))
        return;
    m_editor->select_at(mouse);
}

// Same order as the select press, but a press the panel declines hands over the objects under the
// mouse instead of selecting.
void DesktopInput::on_editor_context_press() {
    if (!m_editor)
        return;
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    if (m_editor->visible() && m_editor->on_press(mouse))
        return;
    hand_objs_under(*m_editor, m_game, mouse_position_f(*m_desktop));
    // The twin cursor marks a second point. Objects there are handed over as well, but only while
    // that point is in the window.
    const TwinCursor twin(*m_desktop);
    if (twin.in_window())
        hand_objs_under(*m_editor, m_game, twin.twin_point());
}

// --- The keys.

bool DesktopInput::on_key_press_(const lumo::KeyPressEvent& key) {
    // Only Escape with a menu callback returns true. The other keys return false even after
    // acting, so handle() leaves them unclaimed.
    const bool cheating = g_input_cheating.value();
    EditorInterface* const editor = m_editor.get();
    // Includes the null check, so the cases guarded by editing use the editor without another one.
    const bool editing = editor && m_game.marking_mode() == k_input_editing_mode;
    // The letters, digits, Space, arrows and Escape typed into a field of the editor's panel are
    // the field's: they must not also edit, pause, scroll, relight, complete or fail the level.
    const bool function_key = key.key_code() >= win::VK_F1 && key.key_code() <= win::VK_F12;
    // Function keys pass even with the focus in the panel: F6 still hides it, while V goes to the
    // field and not to the paste below.
    if (editor && editor->panel_has_focus() && !function_key)
        return false;
    // Lighting is asked first; a key it takes has no second meaning below.
    if (Lighting::on_key_press(key.key_code()))
        return false;
    switch (key.key_code()) {
    case win::VK_ESCAPE:
        if (!m_on_menu)
            return false;
        {
            // A copy: the menu's answer may be the desktop's end.
            const Callback on_menu = m_on_menu;
            on_menu();
        }
        // A constant, with no member read after the callback, since that call may have ended the
        // desktop. handle() likewise only passes the result on.
        return true;
    case win::VK_SPACE:
        if (m_on_pause) {
            // Copied for the same reason as the menu callback: the call may replace or destroy the
            // member.
            const Callback on_pause = m_on_pause;
            on_pause();
        }
        return false;
    case win::VK_LEFT:
        m_scroll_left_key = true;
        return false;
    case win::VK_RIGHT:
        m_scroll_right_key = true;
        return false;
    case win::VK_DELETE: {
        const Lumo::WidgetManager* widgets = m_screen_system->widget_manager();
        // Delete in a focused widget belongs to its text. This covers widgets outside the editor's
        // panel, which the focus check above does not.
        const bool typing =
            widgets && widgets->m_focus_widget && widgets->m_focus_widget->m_has_focus;
        if (editing && !typing) {
            editor->delete_selected_place();
        }
        return false;
    }
    case k_input_key_c:
        if (!cheating || !editor)
            return false;
        // The key has two meanings: in editing mode it copies a position, otherwise it completes
        // the mission and marks the completion as forced.
        if (editing) {
            editor->copy_selected_position();
        } else if (const std::shared_ptr<logic::Mission>& mission = m_game.mission()) {
            mission->do_complete();
            m_forced_completion = true;
        }
        return false;
    case k_input_key_e:
        // The question stands last in the chain, so the box opens only with cheats on and in
        // editing mode. An answer other than Yes changes nothing. The texts are converted because
        // MessageBoxA takes code-page bytes, not UTF-8.
        if (cheating && editing &&
            win::MessageBoxA(nullptr,
                             win::utf8_to_cp1251("Обнулить всем точкам obj_everpresent ?").c_str(),
                             win::utf8_to_cp1251("Подтверждение").c_str(),
                             win::MB_ICONQUESTION | win::MB_YESNO) == win::IDYES) {
            editor->clear_everpresent_flags();
        }
        return false;
    case k_input_key_r:
        if (cheating)
            m_desktop->restart_level();
        return false;
    case k_input_key_s:
        // Needs Ctrl as well, so a plain S does nothing.
        if (cheating && key.is_key_down(win::VK_CONTROL))
            save_texts_();
        return false;
    case k_input_key_v:
        // Editing mode alone is enough here, without the cheat setting that copying with C asks
        // for.
        if (editing) {
            editor->paste_to_selected_place();
        }
        return false;
    case k_input_key_x:
        if (!cheating || !editor)
            return false;
        // Counterpart of C: redo in editing mode, otherwise the mission is failed.
        if (editing) {
            editor->redo();
        } else if (const std::shared_ptr<logic::Mission>& mission = m_game.mission()) {
            mission->fail();
        }
        return false;
    case k_input_key_z:
        if (editing)
            editor->undo();
        return false;
    case win::VK_F2:
        if (cheating)
            m_saves.save_level_game();
        return false;
    case win::VK_F3:
        if (cheating)
            m_saves.load_level_game();
        return false;
    case win::VK_F4:
        if (cheating && editor)
            toggle_edit_mode_();
        return false;
    case win::VK_F5:
        // Shows the panel without touching the marking mode, so outside editing mode scene presses
        // still go to the level.
        if (cheating && editor) {
            editor->show_at_left();
            editor->show_panel_buttons(true);
        }
        return false;
    case win::VK_F6:
        // Only hides the panel; editing mode stays on, and select presses then go straight to
        // selection.
        if (editor)
            editor->hide();
        return false;
    case win::VK_F7:
        if (editor)
            editor->show_at_right();
        return false;
    // This is the plus key of the main block; the numeric pad's plus has another code and is not
    // matched. The same holds for minus.
    case win::VK_OEM_PLUS:
        if (editing)
            editor->select_next_item();
        return false;
    case win::VK_OEM_MINUS:
        if (editing)
            editor->select_previous_item();
        return false;
    default:
        return false;
    }
}

// Requires an editor, since the pointer is used unchecked; the F4 case makes sure of it.
// Everything below follows from the mode found on entry.
void DesktopInput::toggle_edit_mode_() {
    EditorInterface& editor = *m_editor;
    const bool leaving = m_game.marking_mode() == k_input_editing_mode;
    if (leaving) {
        editor.hide();
        editor.disable();
        editor.show_panel_buttons(false);
        // The object data is reread before the rebuild, so that the rebuild comes after the fresh
        // data is in place.
        m_desktop->objs_data_reader().reread(false);
        editor.rebuild_from_places();
        if (m_interface)
            m_interface->clear_panels();
    } else {
        editor.set_visible(true);
        editor.set_enabled(true);
        editor.show_panel_buttons(true);
        editor.use_editor_objs_data();
    }
    // Leaving gives 0, entering gives 1. The game is switched first, so the editor is told of a
    // mode the game already has.
    const std::int32_t mode = leaving ? 0 : k_input_editing_mode;
    m_game.set_marking_mode(mode);
    editor.on_edit_mode(mode);
}

void DesktopInput::save_texts_() {
    // Written first, so that the box tells what happened.
    std::string error;
    // The error text is filled through the pointer and shown only when saving fails.
    if (lumo::skin().save_texts(&error))
        win::MessageBoxA(nullptr, k_input_texts_saved, k_input_texts_caption, win::MB_OK);
    else
        win::MessageBoxA(nullptr, (k_input_texts_not_saved + error).c_str(), k_input_texts_caption,
                         win::MB_OK);
}

} // namespace zorva::game::gui

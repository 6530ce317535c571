// The level desktop's game-action dispatch: every action of the level game is heard by the
// session's listeners first, then the desktop plays its sounds, refreshes its lighting, pushes
// its dialogs and writes its answers into the payload for the sender to read back.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/session/Session.h"
#include "gui/dialogs/ConfirmTakeObjScreen.h"
#include "gui/dialogs/GameMessageScreen.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/TooltipRenderer.h"
#include "gui/renderers/flights/SetCompoundPartRenderer.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/tutor/TutorLesson.h"
#include "gui/tutor/TutorManager.h"
#include "gui/tutor/lessons/TutorLesson_BadClicks.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/reactions/GameMessage.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/log/LogChannel.h"

#include <string>

namespace zorva::game::gui {

namespace {

const std::string k_actions_place_appearance_path =
    "menu/game/task/TaskElementPlaceObjects/obj_appearance/params";

void play_action_sound(const std::string& name) {
    lumo::play_sound(name, false, false);
}

} // namespace

const char* const GameDesktop::Impl_::k_compound_obj_changed_sound =
    "data/sound/game/compound_obj_changed";
const char* const GameDesktop::Impl_::k_light_source_changed_sound =
    "data/sound/game/light_source_changed";
const char* const GameDesktop::Impl_::k_dyn_obj_unlock_sound = "data/sound/game/dyn_obj_unlock";

// The action is built from the kind alone, so this suits kinds answered without a payload, such as
// k_level_objs_created or k_compound_obj_changed. A handler that reads its data from the payload
// needs an action built by the sender itself.
void GameDesktop::send_game_action(int kind) {
    on_game_action(std::make_shared<logic::GameAction>(kind));
}

// The single way in for the level's actions, and a synchronous one: the broadcast to the listeners
// comes first, then at most one case of the switch runs, and answers written into the payload are
// in place when the call returns. A kind therefore has to be answered within its case, not later,
// if its sender reads something back.
void GameDesktop::Impl_::on_game_action(const std::shared_ptr<logic::GameAction>& action) {
    // Held for the call: a listener may drop the sender's own reference.
    const std::shared_ptr<logic::GameAction> held = action;
    // An empty pointer stops here, before the listeners hear of anything.
    if (!held)
        return;
    // Listeners hear the action as its sender built it; the desktop's own answers come after.
    m_session->packet_sender().send_packet(*held);
    // The handlers get a plain reference that is good only for this call. Whatever has to last
    // longer must take its own copy or pointer, as on_dyn_obj_unlock_ does for its callback.
    logic::GameAction& a = *held;
    switch (a.type()) {
    case logic::k_obj_animation:
        on_free_animation_(a);
        break;
    case logic::k_light_source_change:
        on_light_source_change_(a);
        break;
    case logic::k_level_objs_created:
        on_lighting_rebuild_();
        break;
    case logic::k_foul:
        m_fouls.on_foul(a);
        break;
    case logic::k_load_mini_game:
        on_load_mini_game_(a);
        break;
    case logic::k_run_mini_game:
        on_run_mini_game_(a);
        break;
    case logic::k_take_obj:
        on_obj_taken_(a);
        break;
    case logic::k_dyn_obj_unlock:
        on_dyn_obj_unlock_(a);
        break;
    case logic::k_dyn_obj_change_state:
        on_dyn_obj_change_state_(a);
        break;
    case logic::k_compound_obj_changed:
        play_action_sound(k_compound_obj_changed_sound);
        break;
    // Whether the click counts is settled before the fouls see it, from the tutor's state at this
    // moment. The listeners have heard the click by now either way.
    case logic::k_bad_click:
        m_fouls.on_bad_click(a, bad_click_counts_());
        break;
    case logic::k_bonus_task_completed:
        m_fouls.on_bonus_task_complete(a);
        break;
    case logic::k_bonus_task_failed:
        m_fouls.on_bonus_task_failed(a);
        break;
    // The member is a reference to the screen system's own pointer, so the test sees the
    // controller as it is now. Without one the request is dropped and no screen appears.
    case logic::k_confirm_take_request:
        if (m_session_controller)
            m_session_controller->push_modal_screen(
                create_confirm_take_obj_screen(*m_screen_system, a.data<logic::GameActionData>()));
        break;
    // Answered through the payload: the sender reads back a bare pointer to the session's packet
    // sender. The session keeps the ownership, so the pointer must not be used after the session
    // is gone.
    case logic::k_get_sender:
        if (auto payload = a.data<logic::GameActionData_GamePacketSender>())
            payload->sender = &m_session->packet_sender();
        else
            ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_GamePacketSender>()");
        break;
    case logic::k_create_tooltip:
        on_create_tooltip_(a);
        break;
    case logic::k_obj_tooltip:
        on_obj_tooltip_(a);
        break;
    case logic::k_set_compound_part:
        on_set_compound_part_(a);
        break;
    case logic::k_obj_placed:
        on_obj_placed_(a);
        break;
    case logic::k_start_dialog:
        on_start_dialog_(a);
        break;
    case logic::k_load_dialog:
        on_load_dialog_(a);
        break;
    case logic::k_show_message:
        on_show_message_(a);
        break;
    case logic::k_obj_state_set:
        on_light_source_obj_(a);
        break;
    // The value reads as a release: false adds a hold and true takes one away. Two holds make 2,
    // one release leaves 1 and the lessons still wait, the second brings 0 and they go on. Nothing
    // clamps the count, so each release has to match an earlier hold.
    case logic::k_hold_tutor_lessons:
        if (auto payload = a.data<logic::GameActionData_Bool>())
            m_tutor_block_count += payload->value ? -1 : 1;
        break;
    // Counted like the lessons' holds, false up and true down, but in a counter of its own, so
    // holding the tooltips does not hold the lessons.
    case logic::k_hold_tooltips:
        if (auto payload = a.data<logic::GameActionData_Bool>())
            m_tooltip_block_count += payload->value ? -1 : 1;
        break;
    // Passed on as a plain on or off value, with no counting in this case, unlike the two holds
    // above.
    case logic::k_game_input:
        if (auto payload = a.data<logic::GameActionData_Bool>())
            m_desktop->set_game_input_enabled(payload->value);
        break;
    // Kinds without a case are still complete actions: the listeners have had them, and the
    // desktop adds nothing.
    default:
        break;
    }
}

// --- The answers made whole here.

void GameDesktop::Impl_::on_light_source_change_(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionLightSourceChange>();
    if (!payload) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionLightSourceChange>()");
        return;
    }
    // The payload holds the object weakly, so one that has gone meanwhile arrives as an empty
    // pointer. The sound plays in either case.
    m_lighting.update_light_source(payload->obj.lock());
    play_action_sound(k_light_source_changed_sound);
}

// Refreshes all the light sources at once, where the other lighting handlers pass a single object.
// The panels are cleared only if there is an interface, which a level without a level id does not
// have.
void GameDesktop::Impl_::on_lighting_rebuild_() {
    m_lighting.update_light_sources();
    if (m_interface)
        m_interface->clear_panels();
}

void GameDesktop::Impl_::on_dyn_obj_change_state_(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionData_DynObjChangeState>();
    if (!payload) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_DynObjChangeState>()");
        return;
    }
    const std::shared_ptr<logic::DynamicObj> obj = payload->obj.lock();
    if (!obj)
        return;
    const auto* data = dynamic_cast<const logic::DynamicObjData*>(obj->obj_data());
    // Objects of another data class, or with no sound named in their data, change state silently.
    if (!data || data->change_state_sound().empty())
        return;
    // The sound of the state left behind: one before the current one, around the cycle.
    const auto states = static_cast<long long>(obj->states().size());
    // Signed arithmetic lets the step back from the first state go below zero before it wraps.
    // With three states, index 2 gives 1, while index 0 gives -1 and then 2.
    long long n = static_cast<long long>(obj->dyn_state_index()) - 1;
    if (n < 0)
        n += states;
    else if (n >= states)
        n -= states;
    // The state number is the file's suffix and counts from 0: a sound named "door" with n = 2
    // plays "data//sound//game//door_2".
    play_action_sound("data//sound//game//" + data->change_state_sound() + "_" + std::to_string(n));
}

// Takes the same payload class as k_create_tooltip but fills the desktop's one tooltip slot
// instead of adding a renderer. As the slot is emptied first, an action without a payload, skin or
// title key works as a plain "hide".
void GameDesktop::Impl_::on_obj_tooltip_(logic::GameAction& action) {
    // The tooltip of an earlier object goes whatever this one brings.
    m_desktop->set_tooltip(nullptr);
    const auto payload = action.data<logic::GameActionCreateTooltip>();
    if (!payload || payload->skin_path.empty() || payload->title_key.empty())
        return;
    // Asked before the title is fetched, so an object without a title gets no tooltip at all.
    if (!has_object_title(payload->title_key))
        return;
    m_desktop->set_tooltip(
        std::make_shared<lumo::TextTooltip>(payload->skin_path, object_title(payload->title_key)));
}

void GameDesktop::Impl_::on_obj_placed_(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionData_ObjPlaced>();
    if (!payload) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_ObjPlaced>()");
        return;
    }
    const std::shared_ptr<logic::MaterialObj> placed = payload->obj_appear.lock();
    if (!placed)
        return;
    // The effect belongs to the renderer, so an object that has none, or one of another class, is
    // simply left as it is. The parameters are loaded anew for each placement.
    if (auto renderer =
            std::dynamic_pointer_cast<ObjRenderer>(m_desktop->renderer_of(placed.get())))
        renderer->start_appearance(AppearanceByAlpha::load_params(k_actions_place_appearance_path));
}

void GameDesktop::Impl_::on_show_message_(logic::GameAction& action) {
    // Only a message of that class is shown; anything else sent with the kind is not.
    auto payload = action.data<logic::GameActionData_Value<std::shared_ptr<logic::GameMessage>>>();
    // With no payload, no message in it or no session controller, nothing is shown and the sender
    // is not told.
    if (payload && payload->value && m_session_controller)
        m_session_controller->push_modal_screen(
            create_game_message_screen(*m_screen_system, *payload->value, *m_desktop));
}

void GameDesktop::Impl_::on_light_source_obj_(logic::GameAction& action) {
    // The object's state was set; the level game sends the object itself.
    const auto payload = action.data<logic::GameActionData_Value<const logic::MaterialObj&>>();
    if (!payload)
        return;
    const logic::MaterialObj& obj = payload->value;
    // This is the presentation of the state the object is in now. Where it has no light source,
    // the lighting is left untouched.
    const std::shared_ptr<logic::PresentationData> presentation = obj.presentation_data_curr();
    if (!presentation || !presentation->light_source)
        return;
    // The object may have left the game: only one the game still owns is lit.
    if (auto owned = std::dynamic_pointer_cast<logic::MaterialObj>(m_game.shared_obj_by_ptr(&obj)))
        m_lighting.update_light_source(owned);
}

// --- The answers other parts of the level bring.

void GameDesktop::Impl_::on_dyn_obj_unlock_(logic::GameAction& action) {
    auto payload = action.data<logic::GameActionDynObjUnlock>();
    if (!payload || !payload->obj)
        return;
    // The effect is drawn from the renderer's current picture. Without an ObjRenderer the handler
    // leaves early: no sound, the flag as the sender set it, and on_complete not called from here.
    auto renderer = std::dynamic_pointer_cast<ObjRenderer>(m_desktop->renderer_of(payload->obj));
    if (!renderer)
        return;
    const ObjDrawer& drawer = renderer->presentation_view();
    // The effect may outlive the level: its end reaches the object only while the game holds it.
    std::function<void()> on_complete;
    // The callback is copied out of the payload, which need not outlive the send, and the object
    // is held weakly so that a running effect does not keep it alive. If the game does not own the
    // object, the weak pointer starts empty and the callback never runs.
    if (payload->on_complete)
        on_complete = [held = std::weak_ptr<logic::Obj>(m_game.shared_obj_by_ptr(payload->obj)),
                       done = payload->on_complete] {
            if (held.lock())
                done();
        };
    m_desktop->add_renderer(create_open_obj_renderer(
        *m_desktop, current_drawer_image(drawer), current_drawer_position(drawer),
        payload->obj->position(), std::move(on_complete)));
    // The answer to the sender, set only once the effect has been added: on_complete is now the
    // effect's to call.
    payload->flag = true;
    play_action_sound(k_dyn_obj_unlock_sound);
}

void GameDesktop::Impl_::on_create_tooltip_(logic::GameAction& action) {
    if (auto payload = action.data<logic::GameActionCreateTooltip>())
        m_desktop->add_renderer(std::make_shared<TooltipRenderer>(*m_desktop, *payload));
}

void GameDesktop::Impl_::on_set_compound_part_(logic::GameAction& action) {
    if (auto payload = action.data<logic::GameActionData_SetCompoundPart>())
        m_desktop->add_renderer(create_set_compound_part_renderer(*m_desktop, *payload));
}

// The bad-click warning holds the click back while it is due; without the tutor every click
// counts.
bool GameDesktop::Impl_::bad_click_counts_() const {
    // Asked first, so that with the tutor off a lesson still in the list cannot hold a click back.
    if (!TutorManager::tutor_enabled())
        return true;
    for (const std::shared_ptr<TutorLesson>& lesson : m_tutor_manager.lessons())
        if (lesson->id() == TutorLesson_BadClicks::k_id)
            if (const auto* warning = dynamic_cast<const TutorLesson_BadClicks*>(lesson.get()))
                return warning->click_counts();
    return true;
}

} // namespace zorva::game::gui

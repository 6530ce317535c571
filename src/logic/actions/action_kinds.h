#pragma once
// Every game-action kind that the program sends or answers, named once so that a kind keeps one
// number and one name wherever it is used. The comment of a kind says what it means and what its
// payload carries; k_action_kind_payloads below names the payload class of each kind. Kinds whose
// payload is a gui class are named here too: the logic never reads those payloads.

#include <string_view>

namespace zorva::game::logic {

// An animated object plays an animation: its animation entry, position and time.
inline constexpr int k_obj_animation = 0;
// A light source of an object was switched: the object.
inline constexpr int k_light_source_change = 1;
// The level's objects were (re)created; no payload (an empty one after a restore).
inline constexpr int k_level_objs_created = 2;
// The level's objects are in place, persons may start; no payload.
inline constexpr int k_level_objs_ready = 3;
// The bad clicks reached a foul; no payload.
inline constexpr int k_foul = 4;
// Load a mini-game ahead: its type, id and mode.
inline constexpr int k_load_mini_game = 5;
// Run a mini-game: its type, id and the completion told whether it was won.
inline constexpr int k_run_mini_game = 6;
// May the object be taken now: the object and a flag a listener clears to refuse.
inline constexpr int k_obj_takeable = 7;
// The object is about to be taken: the object, the wanting manager, and `allowed` to clear.
inline constexpr int k_before_take_obj = 8;
// An object was taken: the object, the wanting manager, its item flag and the counted flag.
inline constexpr int k_take_obj = 9;
// The score prize of a taken object: the prize, and `show` a listener clears to hide the purse.
inline constexpr int k_take_obj_score_prize = 10;
// A dynamic object asks to be unlocked: the object, the completion, the taken-over flag.
inline constexpr int k_dyn_obj_unlock = 11;
// A dynamic object changed its state: the object and its new and other state records.
inline constexpr int k_dyn_obj_change_state = 12;
// The penalty ghost has grown to its full size; no payload.
inline constexpr int k_ghost_grown = 13;
// A dynamic object was enabled: the object.
inline constexpr int k_dyn_obj_enabled = 14;
// A compound object took the next variant of its list: the compound object.
inline constexpr int k_compound_obj_changed = 15;
// A hint was used; no payload.
inline constexpr int k_tip_used = 16;
// The mission is complete; no payload.
inline constexpr int k_mission_completed = 17;
// The hosted mini-game was won; no payload.
inline constexpr int k_mini_game_complete = 18;
// The mini-game screen's help button was pressed; no payload.
inline constexpr int k_mini_game_help = 19;
// The two notifiers a mini-game's settings are given: the player acted (first), the game has
// taught what it had to (second); no payload.
inline constexpr int k_mini_game_first_notifier = 20;
inline constexpr int k_mini_game_second_notifier = 21;
// A click that nothing took: the count and reset-on-foul flags the desktop sets.
inline constexpr int k_bad_click = 22;
// A mouse press on the scene; no payload.
inline constexpr int k_scene_press = 23;
// A right press on the scene; no payload.
inline constexpr int k_scene_right_press = 24;
// May a scene click go on to the game: a flag a listener clears to swallow it.
inline constexpr int k_scene_click_allowed = 25;
// An object was clicked: the object, and `handled` set by the listener that used the click.
inline constexpr int k_obj_click = 26;
// The click goes on to the game; no payload.
inline constexpr int k_game_click = 27;
// The mouse button was released over the scene; no payload.
inline constexpr int k_scene_release = 28;
// A fairy was added to the desktop's renderers: its renderer.
inline constexpr int k_fairy_added = 29;
// The campaign is finished; no payload.
inline constexpr int k_campaign_complete = 30;
// May the mission complete: a flag a listener clears to hold the completion back.
inline constexpr int k_mission_may_complete = 31;
// Is anything still playing: a flag, sent true, that every busy listener clears.
inline constexpr int k_game_idle_request = 32;
// Which task-element manager wants the object: the object, and the manager written in.
inline constexpr int k_who_takes_obj = 33;
// A member element of a group completed: the group's manager and the member's index.
inline constexpr int k_group_member_completed = 34;
// A member element of a group became available: the group's manager and the member's index.
inline constexpr int k_group_member_available = 35;
// May the manager complete its element now: the manager and a flag a watcher clears.
inline constexpr int k_task_element_can_complete = 36;
// A task-element manager completed its element: the manager.
inline constexpr int k_task_element_complete = 37;
// A bonus task was completed: its score prize.
inline constexpr int k_bonus_task_completed = 38;
// A bonus task failed; no payload.
inline constexpr int k_bonus_task_failed = 39;
// Ask the player to confirm a take; no payload.
inline constexpr int k_confirm_take_request = 40;
// The player's answer to the confirmation of a take: the flag.
inline constexpr int k_confirm_take_answer = 41;
// The game asks for the session's sender: the sender, written in by the desktop.
inline constexpr int k_get_sender = 42;
// An element is about to leave the task list: its output group and index.
inline constexpr int k_erase_from_task = 43;
// An element has left the task list: its output group and index.
inline constexpr int k_erased_from_task = 44;
// An output group of the task list changed: the group's index.
inline constexpr int k_output_group_changed = 45;
// The good-clicks bonus of a level: the score the listener writes in.
inline constexpr int k_bonus_good_clicks = 46;
// The without-hints bonus of a level: the score the listener writes in.
inline constexpr int k_bonus_without_tips = 47;
// The player left a level (the coins may have changed); no payload.
inline constexpr int k_level_left = 48;
// A trophy appears in the room: a copy of the trophy's record.
inline constexpr int k_trophy_appeared = 49;
// The cursor rests on a trophy of the room: a copy of the trophy's record.
inline constexpr int k_trophy_hovered = 50;
// A player became the current one; no payload.
inline constexpr int k_player_set = 51;
// The current player goes away; no payload.
inline constexpr int k_player_leaves = 52;
// The application is exiting; no payload.
inline constexpr int k_application_exit = 53;
// The sender is going away, its clients let go; no payload.
inline constexpr int k_sender_going_away = 55;
// The designer's marking changed, the game re-applies its dynamic objects; no payload.
inline constexpr int k_marking_changed = 56;
// The pipe assembly's test button was pressed while the pipes do not join yet; no payload.
inline constexpr int k_pipe_test_failed = 57;
// The lock picking: its key turned (rotation phase) or pushed (pushing phase), a warning click
// at the angle's or the depth's limit, an iteration passed, the key thrown back; no payload.
inline constexpr int k_pick_lock_rotation = 58;
inline constexpr int k_pick_lock_pushing = 59;
inline constexpr int k_pick_lock_angle_warning = 60;
inline constexpr int k_pick_lock_depth_warning = 61;
inline constexpr int k_pick_lock_success = 62;
inline constexpr int k_pick_lock_foul = 63;
// The game's task list was set; no payload.
inline constexpr int k_task_list_set = 64;
// An entry of the task-list panel was pressed: the element's index.
inline constexpr int k_task_list_element_pressed = 65;
// An entry of the task-list panel started leaving: the element's index.
inline constexpr int k_task_list_element_disappearing = 66;
// An entry of the task-list panel has fully appeared, its element is current: the index.
inline constexpr int k_task_list_element_shown = 67;
// An object's presentation animation has played: the object.
inline constexpr int k_obj_presentation_finished = 68;
// A tooltip to show: what, where and for how long; the renderer writes its handle in.
inline constexpr int k_create_tooltip = 69;
// An object's own tooltip to show: as k_create_tooltip.
inline constexpr int k_obj_tooltip = 70;
// The application's skins are loaded, the session loads the campaign; no payload.
inline constexpr int k_skins_loaded = 71;
// The level screen is set up; no payload.
inline constexpr int k_level_set_up = 72;
// May the heads-up display offer the campaign button: a flag a listener clears.
inline constexpr int k_campaign_button_allowed = 73;
// A part was set into a compound object: the part, the compound object and the action's data.
inline constexpr int k_set_compound_part = 74;
// A carried object reached its place: the carried object and the place object.
inline constexpr int k_obj_placed = 75;
// Re-apply the dynamic-object records, as k_marking_changed; no payload.
inline constexpr int k_dyn_objs_reapply = 76;
// Start a dialog: its id and the completion called when it ends.
inline constexpr int k_start_dialog = 77;
// Load a dialog ahead: its id and a flag.
inline constexpr int k_load_dialog = 78;
// Show a game message: the message.
inline constexpr int k_show_message = 79;
// A level action started: its id.
inline constexpr int k_level_action_started = 80;
// A game level of the campaign was won; no payload.
inline constexpr int k_level_won = 81;
// May an object change its state: the object and a flag a listener clears to hold it.
inline constexpr int k_obj_state_change_allowed = 82;
// An object's state was set: the object.
inline constexpr int k_obj_state_set = 83;
// Which group renderer item shows a manager's element: the manager, the answer written in.
inline constexpr int k_find_group_renderer_item = 84;
// Which items renderer shows a compound object's part: the object, the part, the answer.
inline constexpr int k_get_compound_obj_items_renderer = 85;
// Which place-object renderer serves an object or a point: the names or point, the answer.
inline constexpr int k_get_task_place_obj_renderer = 86;
// May a compound part's item show as placed: the object, the part and a flag a flight clears.
inline constexpr int k_compound_obj_part_placed = 87;
// Which entry of the task-list panel shows a manager's element: the manager, the answer.
inline constexpr int k_find_task_element_view = 88;
// May a panel entry start leaving: the entry and a flag a listener clears to hold it.
inline constexpr int k_task_list_element_may_disappear = 89;
// May the objects under a point be considered: the point and a flag a listener clears.
inline constexpr int k_point_search_allowed = 90;
// Tutorial lessons held back (false) or let go (true) while an object is carried: the flag.
inline constexpr int k_hold_tutor_lessons = 91;
// Tooltips held back (false) or let go (true) while an object is carried: the flag.
inline constexpr int k_hold_tooltips = 92;
// The level's game input switched off (false) or on (true): the flag.
inline constexpr int k_game_input = 93;

// The payload class of a kind: one of payloads.h or of the gui's action headers, or "none" for
// a kind sent without a payload. Every kind above has exactly one row.
struct ActionKindPayload {
    int kind;
    std::string_view payload;
};

inline constexpr ActionKindPayload k_action_kind_payloads[] = {
    {k_obj_animation, "GameActionAnimation"},
    {k_light_source_change, "GameActionLightSourceChange"},
    {k_level_objs_created, "none"},
    {k_level_objs_ready, "none"},
    {k_foul, "none"},
    {k_load_mini_game, "GameActionLoadMiniGame"},
    {k_run_mini_game, "GameActionRunMiniGame"},
    {k_obj_takeable, "GameActionData_Value<std::pair<const MaterialObj*, bool>>"},
    {k_before_take_obj, "GameActionBeforeTakeObj"},
    {k_take_obj, "GameActionTakeObj"},
    {k_take_obj_score_prize, "GameActionData_TakeObjScorePrize"},
    {k_dyn_obj_unlock, "GameActionDynObjUnlock"},
    {k_dyn_obj_change_state, "GameActionData_DynObjChangeState"},
    {k_ghost_grown, "none"},
    {k_dyn_obj_enabled, "GameActionData_DynObj"},
    {k_compound_obj_changed, "GameActionCompoundObjChanged"},
    {k_tip_used, "none"},
    {k_mission_completed, "none"},
    {k_mini_game_complete, "none"},
    {k_mini_game_help, "none"},
    {k_mini_game_first_notifier, "none"},
    {k_mini_game_second_notifier, "none"},
    {k_bad_click, "GameActionData_BadClick"},
    {k_scene_press, "none"},
    {k_scene_right_press, "none"},
    {k_scene_click_allowed, "GameActionData_Value<bool>"},
    {k_obj_click, "GameActionData_ObjClick"},
    {k_game_click, "none"},
    {k_scene_release, "none"},
    {k_fairy_added, "GameActionData_Fairy"},
    {k_campaign_complete, "none"},
    {k_mission_may_complete, "GameActionData_Bool"},
    {k_game_idle_request, "GameActionData_Bool"},
    {k_who_takes_obj,
     "GameActionData_Value<std::pair<const MaterialObj*, const TaskElementManagerBase*>>"},
    {k_group_member_completed,
     "GameActionData_Value<std::pair<TaskElementGroupElementsManager*, unsigned int>>"},
    {k_group_member_available,
     "GameActionData_Value<std::pair<TaskElementGroupElementsManager*, unsigned int>>"},
    {k_task_element_can_complete,
     "GameActionData_Value<std::pair<const TaskElementManagerBase*, bool>>"},
    {k_task_element_complete, "GameActionData_Value<TaskElementManagerBase&>"},
    {k_bonus_task_completed, "GameActionData_BonusTaskComplete"},
    {k_bonus_task_failed, "none"},
    {k_confirm_take_request, "none"},
    {k_confirm_take_answer, "GameActionData_Bool"},
    {k_get_sender, "GameActionData_GamePacketSender"},
    {k_erase_from_task, "GameActionData_EraseFromTask"},
    {k_erased_from_task, "GameActionData_EraseFromTask"},
    {k_output_group_changed, "GameActionData_Value<unsigned int>"},
    {k_bonus_good_clicks, "GameActionData_BonusGoodClicks"},
    {k_bonus_without_tips, "GameActionData_BonusWithoutTips"},
    {k_level_left, "none"},
    {k_trophy_appeared, "GameActionData_Trophy"},
    {k_trophy_hovered, "GameActionData_Trophy"},
    {k_player_set, "none"},
    {k_player_leaves, "none"},
    {k_application_exit, "none"},
    {k_sender_going_away, "none"},
    {k_marking_changed, "none"},
    {k_pipe_test_failed, "none"},
    {k_pick_lock_rotation, "none"},
    {k_pick_lock_pushing, "none"},
    {k_pick_lock_angle_warning, "none"},
    {k_pick_lock_depth_warning, "none"},
    {k_pick_lock_success, "none"},
    {k_pick_lock_foul, "none"},
    {k_task_list_set, "none"},
    {k_task_list_element_pressed, "GameActionData_Value<int>"},
    {k_task_list_element_disappearing, "GameActionData_Value<int>"},
    {k_task_list_element_shown, "GameActionData_Value<int>"},
    {k_obj_presentation_finished, "GameActionData_Value<std::weak_ptr<MaterialObj>>"},
    {k_create_tooltip, "GameActionCreateTooltip"},
    {k_obj_tooltip, "GameActionCreateTooltip"},
    {k_skins_loaded, "none"},
    {k_level_set_up, "none"},
    {k_campaign_button_allowed, "GameActionData_Value<bool>"},
    {k_set_compound_part, "GameActionData_SetCompoundPart"},
    {k_obj_placed, "GameActionData_ObjPlaced"},
    {k_dyn_objs_reapply, "none"},
    {k_start_dialog, "GameActionData_StartDialog"},
    {k_load_dialog, "GameActionData_LoadDialog"},
    {k_show_message, "GameActionData_Value<std::shared_ptr<GameMessage>>"},
    {k_level_action_started, "GameActionData_Value<core::LevelActionID>"},
    {k_level_won, "none"},
    {k_obj_state_change_allowed, "GameActionData_Value<std::pair<const MaterialObj*, bool>>"},
    {k_obj_state_set, "GameActionData_Value<const MaterialObj&>"},
    {k_find_group_renderer_item, "GameAction_GetTaskElementGroupRendererItem"},
    {k_get_compound_obj_items_renderer, "GameAction_GetCompoundObjItemsRenderer"},
    {k_get_task_place_obj_renderer, "GameAction_GetTaskPlaceObjRenderer"},
    {k_compound_obj_part_placed, "GameAction_CompoundObjPart_Bool"},
    {k_find_task_element_view, "GameAction_GetTaskElementInterface"},
    {k_task_list_element_may_disappear,
     "GameActionData_Value<std::pair<const TaskElementInterface*, bool>>"},
    {k_point_search_allowed, "GameActionData_Value<std::pair<math::Point2<float>, bool>>"},
    {k_hold_tutor_lessons, "GameActionData_Bool"},
    {k_hold_tooltips, "GameActionData_Bool"},
    {k_game_input, "GameActionData_Bool"},
};

} // namespace zorva::game::logic

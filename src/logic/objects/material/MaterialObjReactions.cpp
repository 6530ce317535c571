// Running a material object's reactions: the events it receives, the actions its reactions
// start, and the bookkeeping of its tooltips and mini-games.
#include "logic/actions/action_kinds.h"
#include "logic/fixed_texts.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/material/MaterialObjImpl.h"
#include "logic/objects/placement/Shape.h"
#include "logic/objects/records/ObjActionData.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <utility>

namespace zorva::game::logic {

namespace {

// Missing click and take sounds become silent files only while the designers ask for it.
lumo::ConfigValueReadOnly<bool>
    g_create_empty_wav_for_event_sound("debug/@create_empty_wav_for_event_sound", false);

constexpr const char* k_tooltip_skin_path = "menu/game/objs/tooltip";

// The sound is found by the folder plus the presentation's name. The answer is true when
// play_sound gave a usable instance id, so a presentation with no playable sound does not by
// itself make the event count as handled.
bool play_event_sound_(const char* folder, const BasicStrDup& presentation) {
    return lumo::play_sound(folder + presentation.str(), false,
                            g_create_empty_wav_for_event_sound.value()) !=
           lumo::incorrect_sound_instance_id();
}

// The action's data as its type's class; reported when it is not.
template <class T>
std::shared_ptr<T> action_data_(const ObjAction& action) {
    // The cast is checked at run time: missing data or data of another class gives an empty
    // pointer, and each case of run_action then returns before changing anything.
    auto data = std::dynamic_pointer_cast<T>(action.data());
    ZORVA_EXPECT_MSG(data, "data");
    return data;
}

// The static string is converted once and lives to the end of the program, so the returned pointer
// stays valid for as long as a profile scope may hold it.
const char* by_data_scope_() {
    static const std::string name = to_narrow_string(L"реакции по наличию данных");
    return name.c_str();
}

} // namespace

// The reactions are taken from the state at entry, but the sound is looked up after they have run.
// If a click in state 0 runs a reaction that sets state 1, the click reactions of state 1 do not
// run for this event, while the click sound is that of the presentation current by then.
bool MaterialObj::on_obj_event(const ObjEvent& event) {
    ProfileScope scope("MaterialObj::on_obj_event()");
    bool handled = false;
    // A copy: an action may change the state or have the object data registered anew.
    const std::vector<ObjReaction> reactions = reactions_at_curr_state();
    for (const ObjReaction& reaction : reactions) {
        if (!reaction.matches(event))
            continue;
        m->run_action(reaction.action);
        // A match is enough: run_action returns nothing, so the event counts as handled even when
        // the action stopped early, for instance because a required item was not there.
        handled = true;
    }
    ProfileScope by_data(by_data_scope_());
    switch (event.type()) {
    case ObjEventId::click:
        if (play_event_sound_(k_event_click_sound_folder, presentation_curr_name()))
            handled = true;
        break;
    case ObjEventId::take:
        if (play_event_sound_(k_event_take_sound_folder, presentation_curr_name()))
            handled = true;
        break;
    case ObjEventId::none:
    case ObjEventId::count:
        ZORVA_EXPECT_MSG(false, "false");
        break;
    default:
        break;
    }
    return handled;
}

// The owner is known here only by a raw pointer, so the game is asked for the shared pointer it
// holds, and the result is a weak reference to that.
std::weak_ptr<MaterialObj> MaterialObj::Impl::owner_weak_() const {
    Game* game = owner->game();
    return game ? std::static_pointer_cast<MaterialObj>(game->shared_obj_by_ptr(owner))
                : std::shared_ptr<MaterialObj>();
}

void MaterialObj::Impl::run_action(const ObjAction& action) {
    Game* game = owner->game();
    if (!game) {
        ZORVA_EXPECT_MSG(false, "game()");
        return;
    }
    switch (action.type()) {
    case ObjActionId::set_state: {
        auto data = action_data_<ObjActionSetState>(action);
        if (!data)
            return;
        std::shared_ptr<MaterialObj> found;
        MaterialObj* target = owner;
        // An empty name means the object acts on itself. For a named one, found keeps the target
        // alive until set_state returns.
        if (!data->obj_name.empty()) {
            found = game->find_obj(data->obj_name);
            target = found.get();
        }
        if (!target) {
            ZORVA_EXPECT_MSG(false, "obj_dst");
            return;
        }
        // The item is taken only after the target is known, so an unknown target costs the player
        // nothing. When the item cannot be removed, the state stays as it is. Once it is spent,
        // retry is passed as true, so a change refused by a listener is queued and not lost.
        if (!data->item_required_obj_name.empty() &&
            !game->campaign_remove_obj(data->item_required_obj_name))
            return;
        target->set_state(data->state_index, true);
        return;
    }
    case ObjActionId::set_cursor_type: {
        auto data = action_data_<ObjActionData_CursorType>(action);
        if (!data)
            return;
        game->set_cursor_id(data->cursor_id);
        return;
    }
    case ObjActionId::tooltip: {
        auto data = action_data_<ObjActionTooltip>(action);
        if (!data)
            return;
        show_tooltip(*data);
        return;
    }
    case ObjActionId::compound_set_part: {
        auto data = action_data_<ObjActionDataCompoundSetPart>(action);
        if (!data)
            return;
        std::shared_ptr<MaterialObj> target = game->find_obj(data->compound_obj_name);
        if (!target) {
            ZORVA_EXPECT_MSG(false, "obj_dst");
            return;
        }
        const auto part = static_cast<unsigned>(data->part_index);
        // Both conditions are tested before anything changes: on refusal the part's object stays
        // in the game and the compound is untouched.
        if (!compound_set_part_allowed(game->task_list().get(), target.get()) ||
            !target->compound_part_installable(part))
            return;
        // The order matters. The part is installed first, so listeners of the action find the
        // compound already updated. The payload is built before remove_obj because owner_weak_
        // needs the game to still hold the owner.
        target->install_compound_part(part);
        game->do_action(std::make_shared<GameAction>(
            k_set_compound_part,
            std::make_shared<GameActionData_SetCompoundPart>(owner_weak_(), target, data)));
        game->remove_obj(owner);
        return;
    }
    case ObjActionId::play_sound: {
        auto data = action_data_<ObjActionData_PlaySound>(action);
        if (!data)
            return;
        // A silent file stands in for a missing one only under the designers' switch: the
        // game's data folder is not written to otherwise.
        lumo::play_sound(std::string(k_objects_sound_folder) + data->file_path_relative, false,
                         g_create_empty_wav_for_event_sound.value());
        return;
    }
    case ObjActionId::run_mini_game: {
        auto data = action_data_<ObjActionData_RunMiniGame>(action);
        if (!data)
            return;
        std::string mini_game_id = data->mini_game_id.str();
        std::weak_ptr<MaterialObj> weak_owner = owner_weak_();
        // The handler keeps its own copy of the id, made before the original is moved into the
        // payload below. If the object is gone when the mini-game ends, the lock fails and the
        // result is dropped.
        auto on_complete = [weak_owner, mini_game_id](bool completed) {
            if (std::shared_ptr<MaterialObj> alive = weak_owner.lock())
                alive->m->on_mini_game_complete(mini_game_id, completed);
        };
        game->do_action(std::make_shared<GameAction>(
            k_run_mini_game, std::make_shared<GameActionRunMiniGame>(
                                 data->mini_game_type, std::move(mini_game_id), on_complete)));
        return;
    }
    case ObjActionId::none:
    case ObjActionId::count:
        ZORVA_EXPECT_MSG(false, "invalid action id");
        return;
    }
}

// A showing must pass three tests: none on screen for this action, showings left, and enough time
// since the last one expired. With times_num 2 and dtime 5, a tooltip that expired at play time 13
// is refused at 17 and shown again at 18; after that second showing the count stops further ones.
void MaterialObj::Impl::show_tooltip(const ObjActionTooltip& action) {
    Game* game = owner->game();
    TooltipRecord& record = tooltip_records[&action];
    if (record.tooltip_exists)
        return;
    // Unsigned: the default of -1 never stops it.
    if (record.times_shown >= static_cast<std::uint32_t>(action.times_num))
        return;
    const float now = game->game_time();
    // The first showing skips the wait. Its time_last is still 0, so without the count test an
    // action with dtime 30 would be refused at play time 10.
    if (record.times_shown > 0 && now - record.time_last < action.dtime)
        return;
    // The record is marked before the action is sent, so a request for the same tooltip made by a
    // listener meanwhile is turned away.
    ++record.times_shown;
    record.tooltip_exists = true;

    math::Point2<int> position = action.position;
    // The tooltip goes to the middle of the shape's visible box, with fractions cut off: left 100
    // and right 205 give 152. Without a shape the default point stays.
    if (action.no_position) {
        position = {};
        if (const std::shared_ptr<Shape>& shape = owner->shape()) {
            const math::Box2<float> box = shape->visible_box();
            position = {static_cast<int>((box.left + box.right) / 2),
                        static_cast<int>((box.top + box.bottom) / 2)};
        }
    }

    const std::uint32_t times_shown = record.times_shown;
    std::weak_ptr<MaterialObj> weak_owner = owner_weak_();
    const ObjActionTooltip* key = &action;
    // The action's address is captured only as the key of its record and is not dereferenced on
    // expiry. The count tells which showing has ended.
    tooltip_callback = std::make_shared<TooltipExpiredCallback>([weak_owner, key, times_shown] {
        if (std::shared_ptr<MaterialObj> alive = weak_owner.lock())
            alive->m->on_tooltip_expired(key, times_shown);
    });
    auto payload =
        std::make_shared<GameActionCreateTooltip>(k_tooltip_skin_path, position, tooltip_callback);
    payload->lang_text_key = action.lang_xml_path;
    game->do_action(std::make_shared<GameAction>(k_create_tooltip, payload));
    ZORVA_EXPECT_MSG(!payload->tooltip_interface.expired(),
                     "!action_data->tooltip_interface.expired()");
    // The listener fills the payload while do_action runs, so the interface can be read only after
    // that call.
    tooltip_interface = payload->tooltip_interface;
}

void MaterialObj::Impl::on_tooltip_expired(const ObjActionTooltip* action,
                                           std::uint32_t times_shown) {
    TooltipRecord& record = tooltip_records[action];
    // A mismatch is only reported; the record is still closed below.
    ZORVA_EXPECT_MSG(record.times_shown == times_shown && record.tooltip_exists,
                     "data.times_num == times_num && data.tooltip_exists");
    record.tooltip_exists = false;
    const Game* game = owner->game();
    // The wait is measured from the moment the tooltip goes away, not from when it appeared, so a
    // long showing does not use up dtime.
    record.time_last = game ? game->game_time() : 0.0f;
}

// An abandoned game raises no event. A completed one goes through on_obj_event, so it meets the
// reactions of the state the object is in by then, not of the one that started the game.
void MaterialObj::Impl::on_mini_game_complete(const std::string& mini_game_id, bool completed) {
    if (!completed)
        return;
    owner->on_obj_event(
        ObjEvent(ObjEventId::mini_game_complete,
                 std::make_shared<ObjEventMiniGameComplete>(BasicStrDup(mini_game_id))));
}

bool compound_set_part_allowed(TaskList* task_list, MaterialObj* target) {
    if (!target)
        return false;
    // With the switch off the answer is true before the task list is looked at, so a missing list
    // refuses the part only while the switch is on.
    if (!lumo::skin_common().bool_value("menu/game",
                                        "allow_compound_set_part_only_for_task_elements", false))
        return true;
    if (!task_list)
        return false;
    // Targets are matched by the presentation they show now, not by object id. Two objects showing
    // the same presentation are both accepted, and a change of state can alter the answer.
    const BasicStrDup presentation = target->presentation_curr_name();
    for (std::uint32_t index = 0; index < task_list->num_elements(); ++index) {
        const std::shared_ptr<TaskElementBase> task_element = task_list->element_data(index);
        if (!task_element || task_element->type != k_compound_complete)
            continue;
        // The type tag alone is not relied on: an element tagged as a compound task but of another
        // class is reported and passed over, and the search goes on.
        const auto* compound = dynamic_cast<const TaskElementCompoundComplete*>(task_element.get());
        if (!compound) {
            ZORVA_EXPECT(dynamic_cast<const TaskElementCompoundComplete*>(task_element.get()));
            continue;
        }
        if (compound->presentation_data_id == presentation)
            return true;
    }
    return false;
}

} // namespace zorva::game::logic

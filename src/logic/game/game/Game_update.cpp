// The running level game: one tick, one click, and the take of an object.
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/GameImpl.h"
#include "logic/game/game/level_complete_ability.h"
#include "logic/game/modes/ModeSearchDifferences.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/game/task_elements/takeable_objects.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

namespace {

constexpr int k_cursor_pointer = 0;
constexpr int k_cursor_out_of_separate_window = 11;

using WhoTakesObj =
    GameActionData_Value<std::pair<const MaterialObj*, const TaskElementManagerBase*>>;

// Taken once: a second click in the same tick may still reach a taken object. The takeable
// state is only reported: the caller asked for the take.
bool may_take(const Game& game, const MaterialObj* obj) {
    if (!obj) {
        ZORVA_EXPECT(obj);
        return false;
    }
    if (game.marked_for_removal(obj)) {
        ZORVA_EXPECT_MSG(false, "!marked_for_removal(obj)");
        return false;
    }
    ZORVA_EXPECT(is_obj_in_takeable_state(*obj));
    return true;
}

} // namespace

// The order of the steps matters: objects and the mission run first, then what they marked is
// dropped, and the map is updated from the list that is left. A game not yet created, or locked,
// skips the whole tick, so no game time passes and no tip recharges.
void Game::update(float frame_time) {
    ProfileScope scope("Game::update()");
    if (!m_created || is_locked())
        return;
    add_game_time(frame_time);
    // The pointer is set anew on each tick; the window test further down replaces it when the
    // cursor is outside the shown object.
    set_cursor_id(k_cursor_pointer);
    {
        ProfileScope objs_scope("Objs::update");
        // Objects an update adds start with the next frame; the list may grow meanwhile, so it
        // is walked by index, and each object is held while it runs.
        const std::size_t count = m_objs.size();
        // The second bound covers a list that got shorter during an update; the first leaves out
        // objects added meanwhile.
        for (std::size_t i = 0; i < count && i < m_objs.size(); ++i) {
            const std::shared_ptr<Obj> obj = m_objs[i];
            obj->update(frame_time);
        }
    }
    if (m->out_of_dyn_obj_in_separate_window(cursor_position()))
        set_cursor_id(k_cursor_out_of_separate_window);
    if (m_mission)
        m_mission->on_update();
    // This has to come before the map update, which would otherwise be given objects that were
    // already taken.
    remove_expired_objs();
    objs_map().update(m_objs);
    m->bad_clicks.update(frame_time);
    m->recharge_tip(frame_time);
    if (check_level_complete_ability())
        m->check_complete_ability();
}

// Play mode 2 goes to the differences, 1 to the pairs, and other values to the plain object click.
// When the mode's object is absent, handled stays false and the click counts as a bad one.
void Game::on_click() {
    ProfileScope scope("Game::on_click()");
    const math::Point2<float> point = cursor_position();
    bool handled = false;
    if (m_play_mode == 2) {
        if (m_mode_search_differences)
            handled = m_mode_search_differences->on_click(point);
        else
            ZORVA_EXPECT(m_mode_search_differences);
    } else if (m_play_mode == 1) {
        if (m_mode_search_pairs)
            handled = m_mode_search_pairs->on_click(point);
        else
            ZORVA_EXPECT(m_mode_search_pairs);
    } else {
        handled = m->click_objs(point);
    }
    if (!handled)
        m->bad_click();
}

bool Game::Impl::click_objs(const math::Point2<float>& point) {
    // The map leaves out what was taken earlier in this tick.
    const ObjsMap::SearchResult hits = objs_map.find(*game, point);
    const std::shared_ptr<MaterialObj> first = hits.empty() ? nullptr : hits.front().lock();
    // Accessibility is noted before the loop and asked again at the end, because the actions sent
    // in between may change it. The object must pass both times to receive the click.
    bool first_accessible = first && game->is_obj_accessible(first.get());

    for (const std::weak_ptr<MaterialObj>& hit : hits) {
        const std::shared_ptr<MaterialObj> obj = hit.lock();
        if (!obj || !game->is_obj_accessible(obj.get()) || !is_obj_in_takeable_state(*obj))
            continue;
        const auto [wanted, manager] = find_wanting_manager(*obj);
        // Items are taken even when no manager and no task list asks for them.
        if (wanted || is_obj_item(*obj)) {
            // The click counts as handled even if the game refuses the take, so a refusal does not
            // become a bad click.
            game->try_take(obj.get(), manager);
            return true;
        }
    }

    // A click beside the shown object closes it; a click on nothing at all is a bad one.
    if (!hits.empty() && out_of_dyn_obj_in_separate_window(hits)) {
        const std::shared_ptr<DynamicObj> shown = game->m_dyn_obj_in_separate_window.lock();
        ZORVA_EXPECT_MSG(shown, "!dyn_obj_in_separate_window().expired()");
        if (shown) {
            shown->activate();
            return true;
        }
    }

    first_accessible = first_accessible && game->is_obj_accessible(first.get());
    return first_accessible && first->on_click();
}

// The payload is read after the action returns, so a listener can change count or reset during the
// call and so decide whether the click counts towards a foul.
void Game::Impl::bad_click() {
    auto payload = std::make_shared<GameActionData_BadClick>();
    game->do_action(std::make_shared<GameAction>(k_bad_click, payload));
    if (payload->count && bad_clicks.add_error(payload->reset))
        game->do_action(std::make_shared<GameAction>(k_foul));
}

// The managers are asked first, through an action whose payload starts with a null manager that a
// listener may fill in. Without an answer the task list decides, and the result then carries no
// manager: {true, nullptr} means wanted by the list alone.
std::pair<bool, TaskElementManagerBase*> Game::Impl::find_wanting_manager(MaterialObj& obj) {
    auto payload = std::make_shared<WhoTakesObj>(
        std::pair<const MaterialObj*, const TaskElementManagerBase*>(&obj, nullptr));
    game->do_action(std::make_shared<GameAction>(k_who_takes_obj, payload));
    if (payload->value.second)
        return {true, const_cast<TaskElementManagerBase*>(payload->value.second)};
    const std::shared_ptr<TaskList>& task_list = game->m_task_list;
    const bool wanted =
        task_list && task_list->element_index_of_taken(obj) != TaskList::task_element_id_invalid();
    return {wanted, nullptr};
}

// Asks for permission before taking. A caller that has already asked, such as take_pair, calls
// take directly; that is why both run may_take.
void Game::try_take(MaterialObj* obj, TaskElementManagerBase* manager) {
    if (!may_take(*this, obj))
        return;
    if (take_allowed(*this, obj, manager))
        take(obj, manager);
}

void Game::take(MaterialObj* obj, TaskElementManagerBase* manager) {
    if (!may_take(*this, obj))
        return;
    const bool item = is_obj_item(*obj);
    if (item)
        campaign_add_obj(obj->obj_data()->name);
    do_action(std::make_shared<GameAction>(
        k_take_obj, std::make_shared<GameActionTakeObj>(obj, manager, item)));
    // Marking comes after the action, whose payload holds the bare pointer. The object stays in
    // the list until remove_expired_objs, and until then may_take refuses it.
    remove_obj(obj);
}

} // namespace zorva::game::logic

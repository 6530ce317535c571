/*
 * Turns clicks on one object into a mini-game and the won mini-game into a change of the object's
 * state. on_game_set resolves the object from the element's obj_data_id, on_obj_click requests the
 * mini-game with a callback, and that callback ends in on_mini_game_complete, which sets
 * state_dst. None of these completes the element: on_update compares the object's state with
 * state_dst and calls complete() itself. The object is held weakly, so each step locks it again
 * and stops when it is gone.
 */
#include "logic/tasks/managers/TaskElementChangeObjStateManager.h"
#include "logic/actions/action_kinds.h"

#include "lib/sound/random_sounds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_change_obj_state_manager_version = 0;

} // namespace

void TaskElementChangeObjStateManager::write(io::OStream& stream) const {
    TaskElementManagerBase::write(stream);
    stream << k_change_obj_state_manager_version << m_obj.lock();
}

void TaskElementChangeObjStateManager::read(io::IStream& stream) {
    TaskElementManagerBase::read(stream);
    std::uint8_t version = 0;
    // The version byte has to be consumed to stay in step with write(), but its value selects no
    // branch here.
    stream >> version >> m_obj;
}

void TaskElementChangeObjStateManager::on_game_set() {
    TaskElementManagerBase::on_game_set();
    // The base call above either attached the client to the game's sender or left it detached, so
    // the subscription depends on that call coming first.
    if (m_client.sender())
        m_client.subscribe(k_obj_click, [this](GameAction& action) { on_obj_click(action); });
    // Checked before task_element_data(), whose failed cast would report a null element as one of
    // the wrong kind.
    if (!task_element_data_base()) {
        ZORVA_EXPECT(task_element_data_base());
        return;
    }
    std::shared_ptr<TaskElementChangeObjState> element = task_element_data();
    if (!element || !m_game)
        return;
    std::shared_ptr<MaterialObj> obj = m_game->find_obj(element->obj_data_id);
    // Assigned even when the lookup found nothing, so a reference restored by read() does not
    // outlive a failed lookup.
    m_obj = obj;
    if (!obj) {
        ZORVA_EXPECT(!m_obj.expired());
        return;
    }
    // States are indices from 0: with states_count() of 3, a state_dst of 2 passes and 3 is
    // reported. These checks only report; the manager stays in play either way.
    const auto states = static_cast<std::int64_t>(obj->states_count());
    ZORVA_EXPECT_MSG(element->state_src < states,
                     "task_element_data().state_src < m_obj.lock()->states_num()");
    ZORVA_EXPECT_MSG(element->state_dst < states,
                     "task_element_data().state_dst < m_obj.lock()->states_num()");
    ZORVA_EXPECT_MSG(obj->state_index() == element->state_src,
                     "m_obj.lock()->state_index() == task_element_data().state_src");
}

void TaskElementChangeObjStateManager::on_update(float frame_time) {
    TaskElementManagerBase::on_update(frame_time);
    std::shared_ptr<MaterialObj> obj = m_obj.lock();
    if (!obj) {
        ZORVA_EXPECT(!m_obj.expired());
        return;
    }
    std::shared_ptr<TaskElementChangeObjState> element = task_element_data();
    if (!element || !m_game)
        return;
    // The map lookup stands last so that it runs only when the object is in the start state and
    // the element has a cursor to show.
    if (obj->state_index() == element->state_src && !element->cursor_id.empty() &&
        m_game->objs_map().find_obj(*m_game, m_game->cursor_position()).lock() == obj)
        m_game->set_cursor_id(element->cursor_id);
    // The test holds again on each update while a completion is held back; complete() ignores the
    // repeats.
    if (obj->state_index() == element->state_dst)
        complete();
}

void TaskElementChangeObjStateManager::on_obj_click(GameAction& action) {
    std::shared_ptr<GameActionData_ObjClick> data = action.data<GameActionData_ObjClick>();
    if (!data) {
        ZORVA_EXPECT(data);
        return;
    }
    // Only a click on the own object is of interest: the state check below would otherwise
    // report every click on any object while this one waits in another state.
    std::shared_ptr<MaterialObj> obj = m_obj.lock();
    if (!obj || data->obj != obj.get())
        return;
    std::shared_ptr<TaskElementChangeObjState> element = task_element_data();
    if (!element || !m_game)
        return;
    // Reached, for example, when the object is already in state_dst but the completion is still
    // held back: the click is reported and starts no second mini-game.
    if (obj->state_index() != element->state_src) {
        ZORVA_EXPECT_MSG(false, "!m_obj.expired() && m_obj.lock()->state_index() == "
                                "task_element_data().state_src");
        return;
    }
    // The level screen calls the handler whenever the mini-game ends, perhaps after this
    // manager has left the game: it holds the manager only weakly.
    std::weak_ptr<Obj> self = m_game->shared_obj_by_ptr(this);
    // The cast inside needs no check, because self was obtained from this and can lock only to
    // this same manager.
    auto on_complete = [self](bool won) {
        if (std::shared_ptr<Obj> manager = self.lock())
            static_cast<TaskElementChangeObjStateManager&>(*manager).on_mini_game_complete(won);
    };
    m_game->do_action(std::make_shared<GameAction>(
        k_run_mini_game,
        std::make_shared<GameActionRunMiniGame>(
            element->mini_game_type, std::string(element->mini_game_id.str()), on_complete)));
    if (!element->mini_game_start_sound_file_path.empty())
        lib::play_sound_rand(element->mini_game_start_sound_file_path);
    // Set only once the mini-game has been requested; every early return above leaves the click's
    // flag as it came.
    data->handled = true;
}

void TaskElementChangeObjStateManager::on_mini_game_complete(bool won) {
    if (!won)
        return;
    std::shared_ptr<MaterialObj> obj = m_obj.lock();
    std::shared_ptr<TaskElementChangeObjState> element = task_element_data();
    // The state is tested again because time has passed since the click. With state_src 0 and
    // state_dst 1, an object that has meanwhile moved to state 2 stays there despite the win.
    if (!obj || !element || obj->state_index() != element->state_src) {
        ZORVA_EXPECT_MSG(false, "!m_obj.expired() && m_obj.lock()->state_index() == "
                                "task_element_data().state_src");
        return;
    }
    obj->set_state(element->state_dst, true);
}

} // namespace zorva::game::logic

/*
 * Moves a level's outcome on from its task list and its lives. An update asks the game for both: a
 * finished list with no necessary action left puts a question to the listeners, and do_complete
 * follows when none objects. The game must be set again after a read, since the tests and the
 * completion message go through it.
 */
#include "logic/tasks/Mission.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <memory>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_mission_version = 0;

lumo::ConfigValueReadOnly<bool>
    g_disable_auto_mission_complete("debug/@disable_auto_mission_complete", false);

} // namespace

void Mission::write(io::OStream& stream) const {
    stream << k_mission_version << m_state;
}

void Mission::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    m_game = nullptr;
    stream >> m_state;
}

void Mission::do_complete() {
    ProfileScope scope("Mission::do_complete()");
    if (m_state == completed)
        return;
    // Set before the message goes out, so a listener that calls do_complete again returns at the
    // test above.
    m_state = completed;
    if (!m_game) {
        ZORVA_EXPECT(m_game);
        return;
    }
    m_game->do_action(std::make_shared<GameAction>(k_mission_completed));
}

void Mission::on_update() {
    ProfileScope scope("Mission::on_update()");
    // The lives test below is skipped as well, so no update changes the state while the setting is
    // on.
    if (g_disable_auto_mission_complete.value())
        return;
    // A mission just read has no game until its owner sets it again.
    if (!m_game) {
        ZORVA_EXPECT(m_game);
        return;
    }
    const std::shared_ptr<TaskList>& task_list = m_game->task_list();
    ZORVA_EXPECT(task_list);
    if (!m_completion_blocked && task_list && task_list->num_not_expired_elements() == 0) {
        const NecessaryActionData& action = task_list->necessary_action();
        // While both texts are set, an action is still owed and completion waits.
        if (action.title_key.empty() || action.dyn_obj_id.empty()) {
            // Listeners answer through the shared payload, read after the call returns.
            auto can_complete = std::make_shared<GameActionData_Bool>(true);
            m_game->do_action(std::make_shared<GameAction>(k_mission_may_complete, can_complete));
            if (can_complete->value)
                do_complete();
        }
    }
    // Comes last, so with no life left a completion from this same update ends as failed.
    if (m_game->lives_left() == 0)
        m_state = failed;
}

} // namespace zorva::game::logic

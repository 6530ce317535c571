/*
 * Carries an element from its first set-up to its recorded completion, whatever its kind. A
 * derived manager calls complete(), which fixes the progress at 1 and enters try_complete; that
 * may stop for a refusal or a message, and on_update then enters it again until it gets through.
 * m_complete_requested keeps the request single, m_completed marks the end, and m_completing
 * blocks nested runs. Derived classes must call the base on_game_set before subscribing, since it
 * clears earlier subscriptions and sets the sender.
 */
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/profile/ProfileScope.h"

#include <utility>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_manager_base_version = 1;

} // namespace

// m_completing is left out of the list, so a copy made during a completion starts with it false
// and can run its own.
TaskElementManagerBase::TaskElementManagerBase(const TaskElementManagerBase& other)
    : Obj(other), m_client(other.m_client), m_task_element_data(other.m_task_element_data),
      m_task_element_stats(other.m_task_element_stats),
      m_complete_requested(other.m_complete_requested), m_completed(other.m_completed) {}

TaskElementManagerBase::~TaskElementManagerBase() = default;

void TaskElementManagerBase::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_manager_base_version << m_task_element_data << m_task_element_stats
           << m_complete_requested << m_completed;
}

void TaskElementManagerBase::read(io::IStream& stream) {
    Obj::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    stream >> m_task_element_data >> m_task_element_stats;
    // Cleared before the version test, so reading a version 0 stream into a used manager does not
    // keep its old flags.
    m_complete_requested = false;
    m_completed = false;
    if (version >= 1)
        stream >> m_complete_requested >> m_completed;
}

void TaskElementManagerBase::set_task_element(
    const std::shared_ptr<TaskElementBase>& task_element) {
    m_task_element_data = task_element;
    // A null element still gets default statistics, so the progress can be read and set without a
    // null case.
    m_task_element_stats = task_element ? std::make_shared<TaskElementStatsBase>(*task_element)
                                        : std::make_shared<TaskElementStatsBase>();
    on_task_element_set();
}

bool TaskElementManagerBase::task_completed() const {
    if (!m_task_element_stats) {
        ZORVA_EXPECT(m_task_element_stats);
        return false;
    }
    return m_task_element_stats->progress == 1.0f;
}

void TaskElementManagerBase::complete() {
    // The flag is saved, so after loading a held completion this returns at once; the retry then
    // comes from on_update, which looks at the progress instead.
    if (m_complete_requested)
        return;
    // Set first: a listener of the completion's own actions may make another fitting take,
    // whose complete() must not start a second completion.
    m_complete_requested = true;
    if (!m_task_element_stats)
        ZORVA_EXPECT(m_task_element_stats);
    else
        m_task_element_stats->progress = 1.0f;
    try_complete();
}

void TaskElementManagerBase::try_complete() {
    ProfileScope scope("TaskElementManagerBase::try_complete()");
    ZORVA_EXPECT(task_completed());
    // The actions sent below can run handlers that lead back here, and m_completing turns such a
    // nested call away.
    if (m_completed || m_completing)
        return;
    if (!m_game) {
        ZORVA_EXPECT(m_game);
        return;
    }
    // The destructor clears the flag on every way out, including the early returns for a refusal
    // or a shown message; otherwise the next update could not try again.
    struct Running {
        bool& flag;
        explicit Running(bool& flag_) : flag(flag_) { flag = true; }
        ~Running() { flag = false; }
    } running(m_completing);

    // The answer starts as true and a listener refuses by setting it to false. A refusal changes
    // nothing else, so the question is simply put again on the next update.
    auto permission =
        std::make_shared<GameActionData_Value<std::pair<const TaskElementManagerBase*, bool>>>(
            std::pair<const TaskElementManagerBase*, bool>(this, true));
    m_game->do_action(std::make_shared<GameAction>(k_task_element_can_complete, permission));
    if (!permission->value.second)
        return;

    if (!m_task_element_data || !m_task_element_stats) {
        ZORVA_EXPECT_MSG(false, "element_data && element_stats");
        return;
    }
    // The listeners get one frame with the message before the element goes.
    if (m_task_element_data->completion_message &&
        !m_task_element_stats->completion_message_shown) {
        m_game->do_action(std::make_shared<GameAction>(
            k_show_message, std::make_shared<GameActionData_Value<std::shared_ptr<GameMessage>>>(
                                m_task_element_data->completion_message)));
        // Remembering this lets the next call pass the block. That call asks for permission
        // afresh, so a listener can still hold the element after its message was shown.
        m_task_element_stats->completion_message_shown = true;
        return;
    }
    if (!m_task_element_data->dialog_after_disappear.empty())
        m_game->do_action(std::make_shared<GameAction>(
            k_start_dialog, std::make_shared<GameActionData_StartDialog>(
                                m_task_element_data->dialog_after_disappear, nullptr)));
    // The statistics are closed before they are recorded, and the recording precedes the
    // announcement, so a listener of k_task_element_complete finds the element already among the
    // finished ones.
    m_task_element_stats->complete();
    m_game->add_finished_element({m_task_element_data, m_task_element_stats});
    m_game->remove_obj(this);
    m_game->do_action(std::make_shared<GameAction>(
        k_task_element_complete,
        std::make_shared<GameActionData_Value<TaskElementManagerBase&>>(*this)));
    // Can wait until the end because m_completing still turns away calls made during the
    // announcement.
    m_completed = true;
}

// Picks up a refused completion, one paused for its message, and one loaded with the progress
// already at 1.
void TaskElementManagerBase::on_update(float /*frame_time*/) {
    if (task_completed())
        try_complete();
}

void TaskElementManagerBase::on_game_set() {
    if (!m_game) {
        // Handlers capture this manager, so without a game their subscriptions are dropped rather
        // than left active.
        m_client.disconnect_all();
        return;
    }
    GamePacketSender* sender = m_game->game_packet_sender();
    if (!sender) {
        ZORVA_EXPECT_MSG(false, "game_packet_sender_");
        m_client.disconnect_all();
        return;
    }
    // The kinds subscribe anew: a second call with the same sender must not double them.
    m_client.disconnect_all();
    // Derived classes test sender() after this call to decide whether they can subscribe.
    m_client.set_sender(sender);
}

} // namespace zorva::game::logic

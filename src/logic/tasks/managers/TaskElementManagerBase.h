// The run-time manager of one task element in play: a game object that holds the element and
// its statistics, lets the element's kind move the progress from 0 to 1, and then completes the
// element (asking the screen's leave with k_task_element_can_complete, showing the completion
// message a frame ahead, starting the closing dialog, recording the element in the game and
// announcing k_task_element_complete). The task list makes one for every element it shows; the game
// owns it among its objects.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "logic/game/Obj.h"
#include "zorva/factory/StreamName.h"
#include "zorva/log/LogChannel.h"

#include <memory>

namespace zorva::game::logic {

struct TaskElementBase;
struct TaskElementStatsBase;

class TaskElementManagerBase : public Obj {
public:
    TaskElementManagerBase() = default;
    // Shares the element and the statistics and keeps both flags; the client starts detached.
    TaskElementManagerBase(const TaskElementManagerBase& other);
    TaskElementManagerBase& operator=(const TaskElementManagerBase&) = delete;
    ~TaskElementManagerBase() override;

    // Version 1: the element and the statistics as shared references, then both flags.
    void write(zorva::io::OStream& stream) const override;
    // Version 0 has no flags: both read as false.
    void read(zorva::io::IStream& stream) override;

    // Stores the element with fresh statistics, then lets the kind set itself up.
    void set_task_element(const std::shared_ptr<TaskElementBase>& task_element);
    const std::shared_ptr<TaskElementBase>& task_element_data_base() const {
        return m_task_element_data;
    }
    const std::shared_ptr<TaskElementStatsBase>& task_element_stats() const {
        return m_task_element_stats;
    }

    // A progress of exactly 1.
    bool task_completed() const;
    // Sets the progress to 1 and tries the completion, once; a held completion is retried by
    // on_update.
    void complete();
    // The completion protocol; does nothing once completed, or while it already runs for this
    // manager further up the stack.
    void try_complete();

    bool complete_requested() const { return m_complete_requested; }
    bool completed() const { return m_completed; }

protected:
    void on_update(float frame_time) override;
    // Attaches the client to the game's sender; the kinds then subscribe theirs.
    void on_game_set() override;
    // Called by set_task_element once the element and fresh statistics are stored.
    virtual void on_task_element_set() {}

    GamePacketClient m_client;

private:
    std::shared_ptr<TaskElementBase> m_task_element_data;       // shared with the task list
    std::shared_ptr<TaskElementStatsBase> m_task_element_stats; // what happened to it in play
    bool m_complete_requested = false;                          // complete() has run
    bool m_completed = false;                                   // the completion went through
    bool m_completing = false;                                  // try_complete runs; not saved
};

// The managers of one element kind reach their element as that kind.
template <class T>
class TaskElementManagerBaseDataT : public TaskElementManagerBase {
public:
    // Null, after the report, when the element is of another kind.
    std::shared_ptr<T> task_element_data() const {
        auto data = std::dynamic_pointer_cast<T>(task_element_data_base());
        if (!data)
            ZORVA_EXPECT_MSG(false,
                             "dynamic_cast<TaskElementType*>(task_element_data_base().get())");
        return data;
    }
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementManagerBase,
                  "class zorva::game::logic::TaskElementManagerBase");

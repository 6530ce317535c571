// The outcome of one hidden-object level: still played, completed or failed. The level game
// owns one, tells it its game and updates it after its objects; it completes on its own once
// the task list is done (unless a listener of k_mission_may_complete holds it back) and fails when
// no life is left. The game desktop fails it on fouls, and a person with a task list of its own
// holds its completion back while that list is in place.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"

#include <cstdint>

namespace zorva::game::logic {

class Game;

class Mission : public zorva::io::Object {
public:
    enum State : std::int32_t { in_progress = 1, completed = 2, failed = 3 };

    // Version 0: the state. The blocking flag is not saved.
    void write(zorva::io::OStream& stream) const override;
    // Leaves the mission without game until the owner sets it again.
    void read(zorva::io::IStream& stream) override;
    // The completion test, then the lives test, in the same update.
    virtual void on_update();

    // Stores the owning game, nothing more.
    void set_game(Game& game) { m_game = &game; }
    Game* game() const { return m_game; }

    std::int32_t state() const { return m_state; }
    // Completed, with k_mission_completed each time the state becomes so (from failed too).
    void do_complete();
    // Failed, whatever the state was; nothing is sent.
    void fail() { m_state = failed; }

    // One flag, not a count: blocking twice and unblocking once leaves it clear.
    void block_completion() { m_completion_blocked = true; }
    void unblock_completion() { m_completion_blocked = false; }
    bool completion_blocked() const { return m_completion_blocked; }

private:
    Game* m_game = nullptr; // the level game owning the mission; not owned
    std::int32_t m_state = in_progress;
    bool m_completion_blocked = false; // run-time only: a person's task list is in place
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::Mission, "class zorva::game::logic::Mission");

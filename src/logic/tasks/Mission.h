// The outcome of one hidden-object level: still played, completed or failed. The level game
// owns one and tells it its game; the game desktop fails it on fouls, and a person with a task
// list of its own holds its completion back while that list is in place.
#pragma once

#include <cstdint>

namespace zorva::game::logic {

class Game;

class Mission {
public:
    enum State : std::int32_t { in_progress = 1, completed = 2, failed = 3 };

    // Stores the owning game, nothing more.
    void set_game(Game& game) { m_game = &game; }
    Game* game() const { return m_game; }

    std::int32_t state() const { return m_state; }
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

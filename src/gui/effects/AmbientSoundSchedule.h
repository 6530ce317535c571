// The level's ambient sounds: looped sounds for the whole level and single ones that recur,
// from a schedule file per level, run on the level's game time. The desktop builds it with
// itself, loads the level's schedule when the level starts and updates it every frame with
// whether the level runs. So far no schedule is read: it keeps its state and plays nothing.
#pragma once

#include <string>

namespace zorva::game::gui {

class GameDesktop;

class AmbientSoundSchedule {
public:
    enum State { k_new = 0, k_running = 1, k_stopped = 2 };

    explicit AmbientSoundSchedule(GameDesktop& desktop);
    ~AmbientSoundSchedule();
    AmbientSoundSchedule(const AmbientSoundSchedule&) = delete;
    AmbientSoundSchedule& operator=(const AmbientSoundSchedule&) = delete;

    // The schedule file of the level (empty for none).
    void load(const std::string& schedule_path);
    // Running again restarts a stopped schedule; not running stops it.
    void update(bool running);

    State state() const { return m_state; }
    const std::string& schedule_path() const { return m_schedule_path; }

private:
    GameDesktop* m_desktop; // the clock's owner; not owned
    State m_state = k_new;
    std::string m_schedule_path;
};

} // namespace zorva::game::gui

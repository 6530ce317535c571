// The level's ambient sounds: looped sounds for the whole level and single ones that recur,
// from a schedule file per level, run on the level's game time. The desktop builds it with
// itself, loads the level's schedule when the level starts and updates it every frame with
// whether the level runs; the level's screen data loads the sounds ahead.
#pragma once

#include "zorva/math/Vector2.h"

#include <functional>
#include <string>
#include <vector>

namespace zorva::game::lib {
class ImagesCache;
}

namespace zorva::game::gui {

class GameDesktop;

// One sound of a schedule.
struct AmbientSound {
    std::string file_name; // below "data/sound/game/amb/"
    bool looped = false;   // plays for the whole schedule; else once each time it is due
    math::Vector2<float> interval{60.0f, 60.0f};   // seconds between two plays, min and max
    math::Vector2<float> start_time{60.0f, 60.0f}; // seconds from the start to the first play
    float next_time = 0.0f;                        // game time at which a single sound is due next
    int instance = 0;                              // the instance last started; 0 for none
};

// "data/sound/game/amb/" + the file name.
std::string ambient_sound_path(const std::string& file_name);
// The schedule's sounds in file order: the flat form's "sounds/sound0", "sound1" … up to the
// first without "fname" or "looped", then the "sound" elements under "root/sounds" that have
// both. A file that cannot be opened gives none.
std::vector<AmbientSound> read_ambient_sounds(const std::string& schedule_path);
// Loads every sound of the schedule into the cache; on the level's loader thread.
void preload_ambient_sounds(lib::ImagesCache& cache, const std::string& schedule_path);

class AmbientSoundSchedule {
public:
    enum State { k_new = 0, k_running = 1, k_stopped = 2 };
    using Clock = std::function<float()>;

    // On the desktop's game time.
    explicit AmbientSoundSchedule(GameDesktop& desktop);
    // On a clock of the caller's.
    explicit AmbientSoundSchedule(Clock clock);
    // Stops every sound still playing.
    ~AmbientSoundSchedule();
    AmbientSoundSchedule(const AmbientSoundSchedule&) = delete;
    AmbientSoundSchedule& operator=(const AmbientSoundSchedule&) = delete;

    // The schedule file of the level (empty for none); starts the schedule when it has a sound.
    void load(const std::string& schedule_path);
    // Running starts a new or stopped schedule and plays the single sounds that are due; not
    // running stops every sound.
    void update(bool running);

    State state() const { return m_state; }
    const std::string& schedule_path() const { return m_schedule_path; }
    const std::vector<AmbientSound>& sounds() const { return m_sounds; }

private:
    void start_();
    void stop_all_();
    void play_(AmbientSound& sound);

    Clock m_clock; // the level's game time
    State m_state = k_new;
    std::string m_schedule_path;
    std::vector<AmbientSound> m_sounds; // in file order
};

} // namespace zorva::game::gui

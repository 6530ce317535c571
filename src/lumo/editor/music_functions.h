// The music calls of the editor's units and the application layer, forwarded to the running
// application's music interface; each does nothing without one. load_music hands out the ids.
#pragma once

#include <string>

namespace zorva::lumo {

// The next id of a process-wide counter (from 0) when the track loads under it, else -1 and the
// counter stays.
int load_music(const std::string& path);
void stop_music(int id);
// Stops first.
void unload_music(int id);
bool is_music_playing(int id);
void pause_all_music();
void resume_all_music();
// Speeds are volume changes per music update.
void music_fade_in(int id, int offset, double speed, bool no_loop);
void music_fade_out(int id, bool stop_at_end, double speed);

namespace testing {
// The counter back to 0.
void reset_music_ids();
} // namespace testing

} // namespace zorva::lumo

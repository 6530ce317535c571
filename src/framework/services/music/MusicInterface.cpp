/*
 * Gives each music call except the destructor an empty body, so the class can be used as it stands
 * when there is no sound, and a backend overrides what it supports. Loading and is_playing both
 * answer false here. The one computation is fade_step, a free function that keeps no state of its
 * own.
 */
#include "framework/services/music/MusicInterface.h"

namespace Lumo {

MusicInterface::~MusicInterface() = default;
bool MusicInterface::load_music(int, const std::string&) {
    return false;
}
void MusicInterface::play_music(int, int, bool) {}
void MusicInterface::stop_music(int) {}
void MusicInterface::pause_music(int) {}
void MusicInterface::resume_music(int) {}
void MusicInterface::stop_all_music() {}
void MusicInterface::unload_music(int) {}
void MusicInterface::unload_all_music() {}
void MusicInterface::pause_all_music() {}
void MusicInterface::resume_all_music() {}
void MusicInterface::fade_in(int, int, double, bool) {}
void MusicInterface::fade_out(int, bool, double) {}
void MusicInterface::fade_out_all(bool, double) {}
void MusicInterface::set_song_volume(int, double) {}
void MusicInterface::set_song_max_volume(int, double) {}
bool MusicInterface::is_playing(int) {
    return false;
}
void MusicInterface::set_volume(double) {}
void MusicInterface::set_music_amplify(int, double) {}
void MusicInterface::update() {}

// Ending a fade zeroes the step, so a stop is reported once. Going from 0.5 by -0.25, the second
// call lands on 0 and the third ends the fade.
bool fade_step(double& volume, double& step, double cap, bool stop_when_faded) {
    volume += step;
    if (cap < volume) {
        volume = cap;
        step = 0;
        return false;
    }
    if (volume < 0) {
        volume = 0;
        step = 0;
        return stop_when_faded;
    }
    return false;
}

} // namespace Lumo

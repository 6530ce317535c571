/*
 * Every call looks the music interface up afresh through the global application pointer, so a call
 * made while there is no application falls through quietly. The state kept here is the id counter,
 * which load_music advances and the testing reset rewinds.
 */
#include "lumo/editor/music_functions.h"

#include "framework/app/LumoAppBase.h"
#include "framework/services/music/MusicInterface.h"

namespace zorva::lumo {

namespace {

int g_next_music_id = 0;

Lumo::MusicInterface* music_() {
    return Lumo::g_app ? Lumo::g_app->m_music_interface : nullptr;
}

} // namespace

int load_music(const std::string& path) {
    Lumo::MusicInterface* music = music_();
    // With the counter at 3, a failed load returns -1 and the next attempt tries 3 again.
    if (!music || !music->load_music(g_next_music_id, path))
        return -1;
    return g_next_music_id++;
}

void stop_music(int id) {
    if (Lumo::MusicInterface* music = music_())
        music->stop_music(id);
}

void unload_music(int id) {
    if (Lumo::MusicInterface* music = music_())
        music->unload_music(id);
}

bool is_music_playing(int id) {
    Lumo::MusicInterface* music = music_();
    return music && music->is_playing(id);
}

void pause_all_music() {
    if (Lumo::MusicInterface* music = music_())
        music->pause_all_music();
}

void resume_all_music() {
    if (Lumo::MusicInterface* music = music_())
        music->resume_all_music();
}

void music_fade_in(int id, int offset, double speed, bool no_loop) {
    if (Lumo::MusicInterface* music = music_())
        music->fade_in(id, offset, speed, no_loop);
}

void music_fade_out(int id, bool stop_at_end, double speed) {
    if (Lumo::MusicInterface* music = music_())
        music->fade_out(id, stop_at_end, speed);
}

namespace testing {

void reset_music_ids() {
    // Numbers already handed out come round again, so a track still loaded under 0 would share it
    // with the next load.
    g_next_music_id = 0;
}

} // namespace testing

} // namespace zorva::lumo

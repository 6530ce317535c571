/*
 * Plays a list of tracks by keeping one current music id and moving replaced or stopped ids to a
 * list that is unloaded as they fall silent. start, next and update all choose a track through
 * play_next, which fades out the current one first. update has to be called repeatedly, since it
 * is what notices that a track has ended. The started and paused flags hold back update, but not
 * next.
 */
#include "lumo/sound/MusicPlayer.h"

#include "framework/services/archive/pak.h"
#include "framework/services/sound/SoundManager.h"
#include "lumo/editor/music_functions.h"
#include "lumo/sound/sound_functions.h"
#include "platform/crt/stdlib.h"
#include "zorva/profile/ProfileScope.h"

#include <list>
#include <vector>

namespace zorva::lumo {

// An id moves from current_music_id to finished_music_ids when its track is replaced or stopped,
// and is unloaded only from that list.
struct MusicPlayer::Impl {
    bool started = false;
    bool paused = false;
    int mode = 0;
    std::vector<std::string> playlist;
    int current_music_id = -1;         // -1: none
    int current_index = -1;            // into playlist; -1: none
    std::list<int> finished_music_ids; // faded out or stopped, still to be unloaded
    double fade_in_speed = 0.002;
    double fade_out_speed = 0.002;
    std::string playlist_path;

    void play_next() {
        Lumo::SoundManager* sounds = sound_manager();
        if (!sounds || !sounds->initialized())
            return;
        fade_out_current();
        if (playlist.empty())
            return;
        const int last = static_cast<int>(playlist.size()) - 1;
        // With three entries the index runs -1, 0, 1, 2, 0. The >= also brings it back to 0 when a
        // shorter playlist has been loaded meanwhile.
        if (mode == 0)
            current_index = current_index == -1 || current_index >= last ? 0 : current_index + 1;
        else if (mode == 1)
            current_index = static_cast<int>(static_cast<unsigned>(win::rand()) % playlist.size());
        else
            return;
        current_music_id = load_music(playlist[current_index]);
        music_fade_in(current_music_id, 0, fade_in_speed, true);
    }

    void fade_out_current() {
        if (current_music_id == -1)
            return;
        // A fading track can still be heard, so its id is only queued here; collect_finished
        // unloads it once it no longer plays.
        music_fade_out(current_music_id, true, fade_out_speed);
        finished_music_ids.push_back(current_music_id);
        current_music_id = -1;
    }

    void stop_current() {
        if (current_music_id == -1)
            return;
        stop_music(current_music_id);
        finished_music_ids.push_back(current_music_id);
        current_music_id = -1;
    }

    void collect_finished() {
        for (auto it = finished_music_ids.begin(); it != finished_music_ids.end();) {
            if (is_music_playing(*it)) {
                ++it;
                continue;
            }
            unload_music(*it);
            // erase returns the following element, so the iterator is advanced by hand only for
            // tracks that are kept.
            it = finished_music_ids.erase(it);
        }
    }
};

MusicPlayer::MusicPlayer() : m_impl(std::make_unique<Impl>()) {}

MusicPlayer::~MusicPlayer() {
    // No update will follow to collect a faded track, so this one is stopped outright, which lets
    // the next call unload it if it is already silent.
    m_impl->stop_current();
    m_impl->collect_finished();
}

bool MusicPlayer::load_playlist(const std::string& path) {
    PakFileHandle* file = pak_fopen(path.c_str(), "r");
    if (!file)
        return false;
    m_impl->playlist_path = path;
    // The current track and index stay as they are, so the new list first matters at the next
    // choice: after index 1, playlist order goes on with entry 2.
    m_impl->playlist.clear();
    char line[1024];
    while (pak_fgets(line, sizeof line, file)) {
        std::string entry(line);
        if (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r'))
            entry.pop_back();
        // An empty entry's load would fail and halt the music until the next start.
        if (!entry.empty())
            m_impl->playlist.push_back(entry);
    }
    pak_fclose(file);
    return true;
}

void MusicPlayer::start() {
    m_impl->started = true;
    m_impl->play_next();
}

void MusicPlayer::stop() {
    ProfileScope scope("MusicPlayer::stop()");
    m_impl->started = false;
    m_impl->fade_out_current();
    m_impl->current_index = -1;
}

void MusicPlayer::next() {
    m_impl->play_next();
}

void MusicPlayer::update() {
    ProfileScope scope("MusicPlayer::update()");
    if (!m_impl->started || m_impl->current_music_id == -1 || m_impl->paused)
        return;
    m_impl->collect_finished();
    if (!is_music_playing(m_impl->current_music_id))
        m_impl->play_next();
}

void MusicPlayer::pause() {
    // The flag keeps update from taking a silenced track for one that has ended and starting the
    // next.
    m_impl->paused = true;
    pause_all_music();
}

void MusicPlayer::resume() {
    m_impl->paused = false;
    resume_all_music();
}

bool MusicPlayer::is_started() const {
    return m_impl->started;
}

bool MusicPlayer::is_paused() const {
    return m_impl->paused;
}

int MusicPlayer::mode() const {
    return m_impl->mode;
}

void MusicPlayer::set_mode(int mode) {
    m_impl->mode = mode;
}

const std::string& MusicPlayer::playlist_path() const {
    return m_impl->playlist_path;
}

void MusicPlayer::set_fade_in_speed(double speed) {
    m_impl->fade_in_speed = speed;
}

void MusicPlayer::set_fade_out_speed(double speed) {
    m_impl->fade_out_speed = speed;
}

} // namespace zorva::lumo

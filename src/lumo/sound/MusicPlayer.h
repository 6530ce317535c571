// Plays a playlist of music tracks one after the other through the application's music
// interface, in the playlist's order or at random, fading each in as it starts and out as it is
// replaced or stopped; faded-out tracks are unloaded once silent. The game owns one for the
// whole run and updates it once per framework update.
#pragma once

#include <memory>
#include <string>

namespace zorva::lumo {

class MusicPlayer {
public:
    MusicPlayer();
    // Stops the current track at once and unloads the finished ones that are silent.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // One track path a line (the archive first, then the disk); empty lines are skipped. False,
    // with nothing changed, when the file cannot be opened.
    bool load_playlist(const std::string& path);
    void start();
    // Fades the current track out; the next start begins at the first entry again.
    void stop();
    void next();
    // Starts the next track once the current one has ended; nothing while stopped or paused.
    void update();
    // These act on every music stream, not only the player's.
    void pause();
    void resume();

    bool is_started() const;
    bool is_paused() const;
    // 0: the playlist's order, wrapping round; 1: random; other values choose no track.
    int mode() const;
    void set_mode(int mode);
    const std::string& playlist_path() const;
    // Volume steps per music update.
    void set_fade_in_speed(double speed);
    void set_fade_out_speed(double speed);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zorva::lumo

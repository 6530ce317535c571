// The game's music, addressed by ids the caller chooses. The application base makes one after
// the sound manager (this plain one, which does nothing, when there is no sound; FMOD or BASS
// otherwise), passes it the music volume and updates it once per update; the application
// layer's music player loads tracks, fades them and asks whether they still play.
#pragma once

#include <string>

namespace Lumo {

class MusicInterface {
public:
    virtual ~MusicInterface();
    virtual bool load_music(int id, const std::string& path);
    // Offset: an order for module music, a byte position for streams; -1 for the special cases.
    virtual void play_music(int id, int offset, bool no_loop);
    virtual void stop_music(int id);
    virtual void pause_music(int id);
    virtual void resume_music(int id);
    virtual void stop_all_music();
    virtual void unload_music(int id);
    virtual void unload_all_music();
    virtual void pause_all_music();
    virtual void resume_all_music();
    // Speeds are volume changes per update.
    virtual void fade_in(int id, int offset, double speed, bool no_loop);
    virtual void fade_out(int id, bool stop_when_faded, double speed);
    virtual void fade_out_all(bool stop_when_faded, double speed);
    virtual void set_song_volume(int id, double volume);
    virtual void set_song_max_volume(int id, double volume);
    virtual bool is_playing(int id);
    virtual void set_volume(double volume);
    virtual void set_music_amplify(int id, double value);
    virtual void update();
};

// One update of a fade: the step is added; a volume above the cap is held at the cap and the
// fade ends; one below 0 becomes 0 and the fade ends. True when the music is then to stop.
bool fade_step(double& volume, double& step, double cap, bool stop_when_faded);

} // namespace Lumo

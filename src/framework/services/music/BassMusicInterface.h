// The music interface on the BASS library: "wav", "ogg" and "mp3" files become streams played
// from memory, every other file module music. Fades are stepped here, once per update. The
// application base makes it for its hidden window when sound is on and FMOD is not chosen.
#pragma once

#include "framework/services/music/MusicInterface.h"
#include "platform/core/types.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Lumo {

class BASS_INSTANCE;

struct BassMusicInfo {
    std::uint32_t music = 0;                     // module music handle; 0 for a stream
    std::uint32_t stream = 0;                    // stream handle; 0 for module music
    std::unique_ptr<std::uint8_t[]> stream_data; // the file, which BASS plays from, for its life
    double volume = 0.0;
    double volume_step = 0.0; // the fade speed, negative while fading out
    double volume_cap = 1.0;
    bool stop_when_faded = false;

    std::uint32_t handle() const { return music ? music : stream; }
};

class BassMusicInterface : public MusicInterface {
public:
    explicit BassMusicInterface(win::HWND window);
    ~BassMusicInterface() override;

    bool load_music(int id, const std::string& path) override;
    void play_music(int id, int offset, bool no_loop) override;
    void stop_music(int id) override;
    void pause_music(int id) override;
    void resume_music(int id) override;
    void stop_all_music() override;
    void unload_music(int id) override;
    void unload_all_music() override;
    void pause_all_music() override;
    void resume_all_music() override;
    void fade_in(int id, int offset, double speed, bool no_loop) override;
    void fade_out(int id, bool stop_when_faded, double speed) override;
    void fade_out_all(bool stop_when_faded, double speed) override;
    void set_song_volume(int id, double volume) override;
    void set_song_max_volume(int id, double volume) override;
    bool is_playing(int id) override;
    void set_volume(double volume) override;
    void set_music_amplify(int id, double value) override;
    void update() override;

    // What tests read.
    const std::map<int, BassMusicInfo>& musics() const { return m_musics; }
    int load_flags() const { return m_load_flags; }

private:
    BassMusicInfo* find_(int id);
    void apply_volume_(const BassMusicInfo& info);
    // Stop, move to the order, set the flags, play.
    void start_module_(const BassMusicInfo& info, int offset, std::uint32_t flags);
    void start_stream_(const BassMusicInfo& info, int offset, bool no_loop);
    void free_(BassMusicInfo& info);

    std::map<int, BassMusicInfo> m_musics;
    int m_volume_scale = 40; // the first generation's global volume at full music volume
    int m_load_flags = 516;  // passed to BASS_MusicLoad
    BASS_INSTANCE* m_bass = nullptr;
};

} // namespace Lumo

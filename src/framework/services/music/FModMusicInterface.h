// The music interface on FMOD 3, chosen by the application base when its FMOD setting is on:
// module songs that FMOD loads itself, and samples decoded from Ogg Vorbis files, which are kept
// as plain WAV files under "cached\" so later runs load them directly. FMOD itself is started by
// the sound manager, not here.
#pragma once

#include "framework/services/music/MusicInterface.h"
#include "platform/audio_libs/fmod.h"
#include "platform/core/types.h"

#include <map>

namespace Lumo {

class FMOD_INSTANCE;

struct FModMusicInfo {
    win::fmod::FSOUND_SAMPLE* sample = nullptr; // null for module music
    win::fmod::FMUSIC_MODULE* module = nullptr; // null for sample music
    double volume = 0.0;
    double volume_step = 0.0;
    double volume_cap = 1.0;
    bool stop_when_faded = false;
    bool loop = false; // sample music only
};

class FModMusicInterface : public MusicInterface {
public:
    // The window (the application base's hidden one) is not used.
    explicit FModMusicInterface(win::HWND window);
    ~FModMusicInterface() override;

    bool load_music(int id, const std::string& path) override;
    void play_music(int id, int offset, bool no_loop) override;
    void stop_music(int id) override;
    void pause_music(int id) override;
    void resume_music(int id) override;
    void stop_all_music() override;
    void fade_in(int id, int offset, double speed, bool no_loop) override;
    void fade_out(int id, bool stop_when_faded, double speed) override;
    void fade_out_all(bool stop_when_faded, double speed) override;
    void set_song_volume(int id, double volume) override;
    bool is_playing(int id) override;
    void set_volume(double volume) override;
    void update() override;

    // An intro followed by a loop part as one sample that loops over the second part.
    virtual bool load_looped_music(int id, const std::string& intro_path,
                                   const std::string& loop_path, bool loop);
    // The path names the Ogg Vorbis file without its extension.
    virtual bool load_sample_music(int id, const std::string& path, bool loop);

    // The cache file of the path's name when there is one, else the decoded "path.ogg", which
    // is then written to the cache.
    win::fmod::FSOUND_SAMPLE* load_decoded_sample(const std::string& path);

    const std::map<int, FModMusicInfo>& musics() const { return m_musics; }

private:
    FModMusicInfo* find_(int id);
    void apply_volume_(int id, const FModMusicInfo& info);
    void stop_(int id, const FModMusicInfo& info);
    bool insert_sample_(int id, win::fmod::FSOUND_SAMPLE* sample, bool loop);

    std::map<int, FModMusicInfo> m_musics;
    double m_master_volume = 1.0;
    int m_module_volume_scale = 100;
    int m_sample_volume_scale = 100;
    FMOD_INSTANCE* m_fmod = nullptr;
};

} // namespace Lumo

// The music player over a recording music interface: playlist order and random picks, fades,
// the unloading of faded-out tracks, pauses, empty and CR LF playlists, and the destructor.
#include "lumo/sound_fixture.h"

#include "framework/services/music/MusicInterface.h"
#include "lumo/editor/music_functions.h"
#include "lumo/sound/MusicPlayer.h"
#include "platform/crt/stdlib.h"

#include <algorithm>
#include <map>
#include <set>

namespace lumo_test {
namespace {

using zorva::lumo::MusicPlayer;

// Tracks play from their fade-in until the test ends them or they are stopped.
class FakeMusic : public Lumo::MusicInterface {
public:
    // A path in m_missing fails and leaves no record, so m_loaded and m_loaded_ids hold successful
    // loads only and match index by index. A loaded track is silent until its fade-in.
    bool load_music(int id, const std::string& path) override {
        if (m_missing.count(path))
            return false;
        m_loaded.push_back(path);
        m_loaded_ids.push_back(id);
        m_tracks[id] = false;
        return true;
    }
    // The call is recorded even for an id that is not loaded, but only a loaded one starts to
    // play. Speeds are written with six decimals, so 0.002 appears as "0.002000".
    void fade_in(int id, int offset, double speed, bool no_loop) override {
        m_calls.push_back("fade_in " + std::to_string(id) + " " + std::to_string(offset) + " " +
                          std::to_string(speed) + " " + std::to_string(no_loop));
        if (m_tracks.count(id))
            m_tracks[id] = true;
    }
    // Records the call and leaves the track playing. A fading track thus goes on sounding until
    // the test calls end(), which lets a test choose the moment of silence.
    void fade_out(int id, bool stop, double speed) override {
        m_calls.push_back("fade_out " + std::to_string(id) + " " + std::to_string(stop) + " " +
                          std::to_string(speed));
    }
    void stop_music(int id) override {
        m_calls.push_back("stop " + std::to_string(id));
        m_tracks[id] = false;
    }
    void unload_music(int id) override {
        m_calls.push_back("unload " + std::to_string(id));
        m_tracks.erase(id);
    }
    // Uses find and not the index operator, so that asking about an unloaded id does not add it to
    // the map.
    bool is_playing(int id) override {
        auto found = m_tracks.find(id);
        return found != m_tracks.end() && found->second;
    }
    void pause_all_music() override { m_calls.push_back("pause_all"); }
    void resume_all_music() override { m_calls.push_back("resume_all"); }

    // Makes a track silent without a recorded call, as when it runs out or its fade is over. The
    // track stays loaded.
    void end(int id) { m_tracks[id] = false; }

    std::map<int, bool> m_tracks; // loaded id -> playing
    std::set<std::string> m_missing;
    std::vector<std::string> m_loaded; // paths in load order
    std::vector<int> m_loaded_ids;
    // Fades, stops, unloads and pauses in the order they came. Loads are kept in the two lists
    // above.
    std::vector<std::string> m_calls;
};

class MusicTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The ids start from 0 in each test, which the expected call strings depend on.
        zorva::lumo::testing::reset_music_ids();
        m_app->m_music_interface = &m_music;
    }
    void TearDown() override {
        // The player goes while the interface is still installed, because its destructor stops and
        // unloads tracks through it.
        m_player.reset();
        m_app->m_music_interface = nullptr;
        zorva::lumo::testing::reset_music_ids();
        SoundTest::TearDown();
    }

    // The player is made on first use, after SetUp has installed the interface. Resetting m_player
    // gives the next call a fresh one.
    MusicPlayer& player() {
        if (!m_player)
            m_player = std::make_unique<MusicPlayer>();
        return *m_player;
    }
    // Loads the fixture's three tracks "one", "two", "three".
    void load_fixture_playlist() {
        put("Data/Music/playlist.txt", fixture("playlist.txt"));
        ASSERT_TRUE(player().load_playlist("Data/Music/playlist.txt"));
    }
    // Ends the current (last loaded) track and lets the player move on.
    void end_current() {
        // Needs at least one successful load, since back() on an empty list is undefined. After a
        // failed load it would end the older track again.
        m_music.end(m_music.m_loaded_ids.back());
        player().update();
    }
    // Compares whole strings and says nothing about order or number of calls.
    bool has_call(const std::string& call) const {
        return std::find(m_music.m_calls.begin(), m_music.m_calls.end(), call) !=
               m_music.m_calls.end();
    }

    // Declared before the player, so it is destroyed after it.
    FakeMusic m_music;
    std::unique_ptr<MusicPlayer> m_player;
};

const std::string k_one = "Data/Music/one.ogg";
const std::string k_two = "Data/Music/two.ogg";
const std::string k_three = "Data/Music/three.ogg";

// The start and four ended tracks make five loads: one, two, three, then round to one and two. The
// last argument of the fade-in asks for no looping, for a looping track would never end and let
// the next one in.
TEST_F(MusicTest, APlaylistPlaysInOrderAndStartsOverAfterStop) {
    load_fixture_playlist();
    EXPECT_EQ(player().playlist_path(), "Data/Music/playlist.txt");
    player().start();
    for (int i = 0; i < 4; ++i)
        end_current();
    EXPECT_EQ(m_music.m_loaded, (std::vector<std::string>{k_one, k_two, k_three, k_one, k_two}));
    // Every start loads again under a new id, also for a repeated file.
    EXPECT_EQ(m_music.m_loaded_ids, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(has_call("fade_in 0 0 0.002000 1"));

    player().stop();
    EXPECT_FALSE(player().is_started());
    EXPECT_EQ(m_music.m_calls.back(), "fade_out 4 1 0.002000");
    // Track three would be next in the round; loading one shows that stop puts the playlist back
    // to its beginning.
    player().start();
    EXPECT_EQ(m_music.m_loaded.back(), k_one);
}

TEST_F(MusicTest, AStoppedTrackFadesOutAndIsUnloadedOnceSilent) {
    load_fixture_playlist();
    player().set_fade_in_speed(0.01);
    player().set_fade_out_speed(0.02);
    player().start();
    EXPECT_EQ(m_music.m_calls.back(), "fade_in 0 0 0.010000 1");
    player().stop();
    EXPECT_EQ(m_music.m_calls.back(), "fade_out 0 1 0.020000");
    // The track falls silent while the player is stopped, so nobody unloads it yet. The clean-up
    // waits for the first update after the new start.
    m_music.end(0);
    player().update(); // a stopped player does nothing
    EXPECT_FALSE(has_call("unload 0"));

    player().start(); // track 1 plays
    player().update();
    EXPECT_TRUE(has_call("unload 0"));
    EXPECT_EQ(m_music.m_loaded.size(), 2u); // track 1 still plays: nothing new
}

// Going to the next track does not free the old one. Unloading it at once would cut off its fade,
// so update checks for silence first.
TEST_F(MusicTest, AFadingTrackStaysLoadedUntilItIsSilent) {
    load_fixture_playlist();
    player().start();
    player().next(); // track 0 fades out but still sounds
    player().update();
    EXPECT_FALSE(has_call("unload 0"));
    m_music.end(0);
    player().update();
    EXPECT_TRUE(has_call("unload 0"));
}

// Each case plays one full round and one track more. In "a.ogg\r\r\n" one CR goes with the line
// end and the other stays part of the name.
TEST_F(MusicTest, PlaylistLines) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> tracks; // the tracks in their playing order, one round
    } cases[] = {
        {"empty lines are skipped", "a.ogg\n\n\nb.ogg\n", {"a.ogg", "b.ogg"}},
        {"CR LF arrives as LF", "a.ogg\r\nb.ogg\r\n", {"a.ogg", "b.ogg"}},
        {"one end removed only", "a.ogg\r\r\n", {"a.ogg\r"}},
        {"no end at the end", "a.ogg\nb.ogg", {"a.ogg", "b.ogg"}},
    };
    for (const Case& c : cases) {
        // A new player starts each case without the last one's playlist. The lists are cleared
        // after it is gone; the ids run on, which end_current allows for by taking the last one.
        m_player.reset();
        m_music.m_loaded.clear();
        m_music.m_loaded_ids.clear();
        put("list.txt", c.file);
        ASSERT_TRUE(player().load_playlist("list.txt")) << c.name;
        player().start();
        // The start loads the first track, so as many ends as there are tracks bring the first one
        // round again. A single track gives two loads of the same file.
        for (std::size_t i = 1; i < c.tracks.size() + 1; ++i)
            end_current();
        std::vector<std::string> expected = c.tracks;
        expected.push_back(c.tracks.front()); // round again
        EXPECT_EQ(m_music.m_loaded, expected) << c.name;
    }
}

// An empty file is a valid playlist. The player counts as started, and neither start nor update
// may try to pick from no tracks.
TEST_F(MusicTest, AnEmptyPlaylistStartsNothing) {
    put("empty.txt", "");
    ASSERT_TRUE(player().load_playlist("empty.txt"));
    player().start();
    player().update();
    EXPECT_TRUE(player().is_started());
    EXPECT_TRUE(m_music.m_loaded.empty());
}

// A failed load must leave both the old path and the old tracks in use.
TEST_F(MusicTest, AMissingPlaylistChangesNothing) {
    load_fixture_playlist();
    EXPECT_FALSE(player().load_playlist("nowhere.txt"));
    EXPECT_EQ(player().playlist_path(), "Data/Music/playlist.txt");
    player().start();
    EXPECT_EQ(m_music.m_loaded.back(), k_one);
}

TEST_F(MusicTest, RandomModePicksRandModuloTheSize) {
    load_fixture_playlist();
    const std::string tracks[] = {k_one, k_two, k_three};
    win::srand(7);
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back(tracks[static_cast<unsigned>(win::rand()) % 3]);
    // The same seed is set again so that the player draws the numbers just used for the expected
    // list. This holds only while each pick takes one draw and nothing else draws in between.
    // Repeats of a track are allowed.
    win::srand(7);
    player().set_mode(1);
    EXPECT_EQ(player().mode(), 1);
    player().start();
    for (int i = 0; i < 5; ++i)
        end_current();
    EXPECT_EQ(m_music.m_loaded, expected);
}

TEST_F(MusicTest, OtherModesAndNoDeviceChooseNoTrack) {
    load_fixture_playlist();
    player().set_mode(2);
    player().start();
    EXPECT_TRUE(m_music.m_loaded.empty());
    // Back to a mode that does choose tracks, so that the missing device alone explains the second
    // empty result.
    player().set_mode(0);
    m_sounds.m_device = false;
    player().next();
    EXPECT_TRUE(player().is_started());
    EXPECT_TRUE(m_music.m_loaded.empty());
}

// The failed track is not tried again by update. The position has already moved past it, so next()
// gives three and not two.
TEST_F(MusicTest, AFailedLoadHaltsTheMusicUntilNext) {
    load_fixture_playlist();
    m_music.m_missing.insert(k_two);
    player().start();
    end_current(); // two fails
    EXPECT_EQ(m_music.m_loaded, std::vector<std::string>{k_one});
    player().update();
    EXPECT_EQ(m_music.m_loaded.size(), 1u);
    player().next();
    EXPECT_EQ(m_music.m_loaded.back(), k_three);
}

TEST_F(MusicTest, PauseHoldsTheUpdatesAndActsOnAllMusic) {
    load_fixture_playlist();
    player().start();
    player().pause();
    EXPECT_TRUE(player().is_paused());
    EXPECT_EQ(m_music.m_calls.back(), "pause_all");
    // Ends the track and calls update, which a paused player ignores. The move to track two comes
    // with the first update after resume.
    end_current();
    EXPECT_EQ(m_music.m_loaded.size(), 1u);
    player().resume();
    EXPECT_EQ(m_music.m_calls.back(), "resume_all");
    player().update();
    EXPECT_EQ(m_music.m_loaded.back(), k_two);
}

TEST_F(MusicTest, TheDestructorStopsAtOnceAndUnloadsTheSilentTracks) {
    load_fixture_playlist();
    player().start();
    player().next(); // track 0 still fading
    player().next(); // track 1 fading too
    m_music.end(0);
    // Leaves only the destructor's calls to compare. It stops track 2 first, which makes that
    // track silent, and then unloads the silent ones in order of id: 0 and 2.
    m_music.m_calls.clear();
    m_player.reset();
    // Track 2 stops at once; track 1 still sounds and stays with the interface.
    EXPECT_EQ(m_music.m_calls, (std::vector<std::string>{"stop 2", "unload 0", "unload 2"}));
}

} // namespace
} // namespace lumo_test

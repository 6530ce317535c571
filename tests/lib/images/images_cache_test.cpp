/*
 * Checks a cache that keeps images, animations and sounds by path: what a repeated request
 * returns, which failures are remembered, what is logged and when sound ids are given back. The
 * first fixture is for sounds alone, the second adds pictures and animations. m_sounds lists the
 * paths asked for and the ids released, and the tests compare those lists with what the cache
 * returned. Some tests set the app's sound manager to null to make a load fail, and have to put it
 * back before they need a new valid id.
 */
#include "lib/images_fixture.h"
#include "lumo/sound_fixture.h"
#include "zorva/log_count.h"

#include "framework/display/directdraw/DDImage.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/Animation.h"
#include "zorva/io/paths/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using zorva::game::lib::ImagesCache;

class ImagesCacheSounds : public lumo_test::SoundTest {
protected:
    std::size_t count_logged(const std::string& line) const {
        return zorva::testing::count_logged(m_log, line);
    }

    zorva::testing::LogCapture m_log;
};

TEST_F(ImagesCacheSounds, APathIsLoadedOnceAndGivenBackOnce) {
    put_wav("sounds/door.wav");
    // Declared outside the block so that it outlives the cache, whose end is what is being tested.
    int id = -1;
    {
        ImagesCache cache;
        id = cache.load_sound("sounds/door", false, ImagesCache::check_none);
        EXPECT_NE(id, -1);
        EXPECT_EQ(cache.load_sound("sounds/door", false, ImagesCache::check_none), id);
        // Two loads but one request: the second answer came from the cache. The request carries a
        // backslash and no extension, though the cache was given a forward slash.
        EXPECT_EQ(m_sounds.m_asked, (std::vector<std::string>{"sounds\\door"}));
        EXPECT_TRUE(m_sounds.m_released.empty());
    }
    // The destructor gives the one reference back.
    EXPECT_EQ(m_sounds.m_released, (std::vector<int>{id}));
}

TEST_F(ImagesCacheSounds, AMissingPathIsNotKeptAndReportedOnlyWhenAsked) {
    ImagesCache cache;
    for (ImagesCache::CheckType check : {ImagesCache::check_none, ImagesCache::check_none})
        EXPECT_EQ(cache.load_sound("sounds/none", false, check), -1);
    EXPECT_EQ(cache.sounds_count(), 0u);
    EXPECT_EQ(count_logged("EXPECT: Could not load sound"), 0u) << m_log.messages();

    // Each call tries the load again because the -1 was not stored, hence two reports. With the
    // second argument true a failure is stored instead, as the later tests show.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(cache.load_sound("sounds/none", false, ImagesCache::check_existance), -1);
    EXPECT_EQ(cache.sounds_count(), 0u);
    EXPECT_EQ(count_logged("EXPECT: Could not load sound: file_path = \"sounds/none\" "
                           "create_empty_wav = false\n"),
              2u)
        << m_log.messages();

    cache.release_sounds();
    EXPECT_TRUE(m_sounds.m_released.empty());
}

TEST_F(ImagesCacheSounds, ReleaseGivesBackEveryValidIdAndForgetsThem) {
    put_wav("a.wav");
    put_wav("b.wav");
    ImagesCache cache;
    const int a = cache.load_sound("a", false, ImagesCache::check_none);
    const int b = cache.load_sound("b", false, ImagesCache::check_none);
    cache.load_sound("missing", false, ImagesCache::check_none);
    cache.release_sounds();
    // Sorted because the test does not fix the order of release; the missing path adds no id, so
    // just two come back.
    std::vector<int> released = m_sounds.m_released;
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int>{std::min(a, b), std::max(a, b)}));
    EXPECT_EQ(cache.sounds_count(), 0u);
    // Asked again, the path loads again.
    EXPECT_NE(cache.load_sound("a", false, ImagesCache::check_none), -1);
}

TEST_F(ImagesCacheSounds, TwoThreadsLoadEveryPathOnce) {
    std::vector<std::string> paths;
    for (int i = 0; i < 100; ++i) {
        paths.push_back("many/s" + std::to_string(i));
        put_wav(paths.back() + ".wav");
    }
    ImagesCache cache;
    std::vector<int> ids[2];
    // Each side writes its own vector, so the threads meet only inside the cache's calls.
    auto ask = [&](int side) {
        for (const std::string& path : paths)
            ids[side].push_back(cache.load_sound(path, false, ImagesCache::check_none));
    };
    std::thread loader(ask, 0);
    ask(1);
    // Joined before anything is compared, as the other thread may write ids[0] until then.
    loader.join();
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(std::count(ids[0].begin(), ids[0].end(), -1), 0);
    // 200 requests must give 100 loads: two threads that miss the same path at once may not both
    // load it, and the later one has to get the first one's id.
    EXPECT_EQ(m_sounds.m_asked.size(), 100u);
    EXPECT_EQ(std::set<std::string>(m_sounds.m_asked.begin(), m_sounds.m_asked.end()).size(), 100u);
    cache.release_sounds();
    EXPECT_EQ(m_sounds.m_released.size(), 100u);
}

class ImagesCacheTest : public lib_test::ImagesTest {
protected:
    std::size_t count_logged(const std::string& line) const {
        return zorva::testing::count_logged(m_log, line);
    }
};

TEST_F(ImagesCacheTest, AFailedImageIsAskedForOnceUnlessNotCached) {
    ImagesCache cache;
    EXPECT_FALSE(cache.load_image("data/none"));
    // Measured, not assumed, since one failed load may raise the count by more than one. It must
    // be above zero, or the comparisons that follow would hold for a cache that never asks.
    const std::size_t one_lookup = image_loads();
    ASSERT_GT(one_lookup, 0u);
    EXPECT_TRUE(cache.contains_image("data/none"));
    // The kept failure answers, silently even when asked to check.
    EXPECT_FALSE(cache.load_image("data/none", false, ImagesCache::check_existance));
    EXPECT_EQ(image_loads(), one_lookup);
    EXPECT_TRUE(zorva::testing::soft_checks(m_log).empty());
    EXPECT_EQ(count_logged("current_directory"), 0u);

    // With the second argument true nothing is kept, so each call costs a full lookup: the total
    // is twice one_lookup after the first and three times after the second.
    for (int call = 1; call <= 2; ++call) {
        EXPECT_FALSE(cache.load_image("data/other", true));
        EXPECT_EQ(image_loads(), one_lookup * (1 + call));
    }
    EXPECT_FALSE(cache.contains_image("data/other"));

    put_png("data/pic.png");
    const auto image = cache.load_image("data/pic.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_width(), 2);
    // Same pointer for the same text; the backslash spelling is another key and gets an object of
    // its own.
    EXPECT_EQ(cache.load_image("data/pic.png"), image);
    // Keys are the texts as given.
    EXPECT_NE(cache.load_image("data\\pic.png"), image);
}

TEST_F(ImagesCacheTest, ACheckedMissingImageWritesThreeLinesInOrder) {
    ImagesCache cache;
    EXPECT_FALSE(cache.load_image("data/none", false, ImagesCache::check_existance));
    zorva::PathBuffer current;
    ASSERT_GT(zorva::get_current_folder(current), 0u);
    // Three lines, one after the other.
    const std::string text = m_log.text();
    // Where the previous line ended; 0 while none has been found, so the first line may have other
    // text before it.
    std::size_t at = 0;
    for (const std::string& line : {"current_directory = \"" + current.str() + "\")\n",
                                    std::string("p_FileExists(data/none.png) = 0\n"),
                                    std::string("EXPECT: Could not load image: data/none\n")}) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << text;
        if (at != 0) { // the very next line
            // The first newline after the previous line has to be the one that ends this line. A
            // line in between would bring an earlier newline and fail here.
            EXPECT_EQ(text.find('\n', at), found + line.size() - 1) << line;
        }
        at = found + line.size();
    }

    // A picture that is there but does not load.
    lumo_test::LumoTest::put("data/broken.png", "not a picture");
    EXPECT_FALSE(cache.load_image("data/broken", false, ImagesCache::check_existance));
    EXPECT_EQ(count_logged("p_FileExists(data/broken.png) = 1\n"), 1u) << m_log.messages();
}

TEST_F(ImagesCacheTest, AnAnimationIsRetriedWithItsExtensionAndKeptUnderThePathAsGiven) {
    put_a3d("anim.a3d");
    put_a3d("other.A3D.a3d");
    ImagesCache cache;
    const auto animation = cache.load_a3d("anim");
    ASSERT_TRUE(animation);
    EXPECT_EQ(cache.load_a3d("anim"), animation);
    EXPECT_TRUE(cache.load_a3d("ANIM.A3D")); // the disk matches the name in any case

    // A path that names the extension in either case gets no retry.
    EXPECT_FALSE(cache.load_a3d("other.A3D", false, ImagesCache::check_existance));
    // The file other.A3D.a3d is on disk, so a retry would have found it; the failure shows that
    // none was made.
    EXPECT_EQ(count_logged("EXPECT: Could not load a3d: other.A3D\n"), 1u) << m_log.messages();
    EXPECT_FALSE(cache.load_a3d("missing"));
    EXPECT_EQ(count_logged("EXPECT: Could not load a3d"), 1u);
}

TEST_F(ImagesCacheTest, SoundsAreKeptWhenValidOrWhenTheSilentFileWasAsked) {
    const lumo_test::DesignerRun designer;
    ImagesCache cache;
    EXPECT_EQ(cache.load_sound("sounds/none", false, ImagesCache::check_none), -1);
    EXPECT_EQ(cache.sounds_count(), 0u);
    EXPECT_EQ(m_log.text(), "");
    // No such file exists beforehand; the second argument has it written to disk, and the id is
    // valid. A later request without the flag gets the kept id.
    const int silent = cache.load_sound("sounds/quiet", true, ImagesCache::check_none);
    EXPECT_NE(silent, -1);
    EXPECT_TRUE(has("sounds/quiet.wav"));
    EXPECT_EQ(cache.sounds_count(), 1u);
    EXPECT_EQ(cache.load_sound("sounds/quiet", false, ImagesCache::check_none), silent);
    EXPECT_EQ(m_log.text(), "");
}

TEST_F(ImagesCacheTest, SoundSourcesOfANumberedSet) {
    put_sound("sfx/pair_0.ogg");
    put_sound("sfx/pair_1.wav");
    put_sound("sfx/gap_0.wav");
    put_sound("sfx/gap_2.wav");
    ImagesCache cache;
    const std::vector<int> pair =
        cache.sound_sources("sfx/pair", false, ImagesCache::check_existance);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_NE(pair[0], pair[1]);
    // Members are stored as ordinary sounds under their numbered path without the extension, so
    // both ways in give one id.
    EXPECT_EQ(pair[0], cache.load_sound("sfx/pair_0", false, ImagesCache::check_none));
    // Counting starts at 0 and stops at the first missing number: gap_1 is absent, so gap_2 is not
    // reached.
    EXPECT_EQ(cache.sound_sources("sfx/gap", false, ImagesCache::check_none).size(), 1u);
    EXPECT_EQ(m_log.text(), "");

    EXPECT_TRUE(cache.sound_sources("sfx/none", false, ImagesCache::check_none).empty());
    EXPECT_EQ(m_log.text(), "");
    EXPECT_TRUE(cache.sound_sources("sfx/none", true, ImagesCache::check_existance).empty());
    EXPECT_EQ(
        zorva::testing::soft_checks(m_log),
        (std::vector<std::string>{"EXPECT: !files.empty() || !create_empty_wav",
                                  "EXPECT: !files.empty() || check_type != check_existance"}));

    // Members that exist but do not load.
    m_app->m_sound_manager = nullptr;
    zorva::testing::LogCapture log;
    // Ids found earlier still answer with no sound manager, as they come from the cache. A new set
    // has to load its member, fails, and logs twice: once for the member and once for the set left
    // empty.
    EXPECT_TRUE(cache.sound_sources("sfx/gap", false, ImagesCache::check_none).size() == 1u);
    EXPECT_TRUE(cache.sound_sources("sfx/pair", false, ImagesCache::check_existance).size() == 2u);
    put_sound("sfx/fresh_0.wav");
    EXPECT_TRUE(cache.sound_sources("sfx/fresh", false, ImagesCache::check_existance).empty());
    EXPECT_EQ(
        zorva::testing::soft_checks(log),
        (std::vector<std::string>{
            "EXPECT: Could not load sound: file_path = \"sfx/fresh_0\" create_empty_wav = false",
            "EXPECT: !sound_sources_ids.empty() || files.empty() || "
            "check_type != check_existance"}));
}

TEST_F(ImagesCacheTest, MergeKeepsThisCachesEntriesAndTakesItsOwnSoundReferences) {
    put_png("data/both.png");
    put_png("data/theirs.png");
    put_sound("sfx/shared.wav");
    put_sound("sfx/theirs.wav");
    ImagesCache mine;
    ImagesCache theirs;
    const auto my_image = mine.load_image("data/both.png");
    ASSERT_TRUE(my_image);
    const auto their_image = theirs.load_image("data/both.png");
    ASSERT_TRUE(their_image);
    ASSERT_NE(my_image, their_image); // two loads, the skin's cache bypassed
    const auto their_only = theirs.load_image("data/theirs.png");
    put_a3d("anim.a3d");
    const auto their_animation = theirs.load_a3d("anim");

    // A sound the other cache kept as a failure, while this one holds it.
    m_app->m_sound_manager = nullptr;
    // The true flag makes this cache keep the -1, which sets up the conflict that merge meets
    // below.
    EXPECT_EQ(theirs.load_sound("sfx/shared", true, ImagesCache::check_none), -1);
    m_app->m_sound_manager = &m_sounds;
    const int shared = mine.load_sound("sfx/shared", false, ImagesCache::check_none);
    ASSERT_NE(shared, -1);
    const int their_sound = theirs.load_sound("sfx/theirs", false, ImagesCache::check_none);
    ASSERT_NE(their_sound, -1);

    zorva::testing::LogCapture log;
    // For sfx/shared the two sides disagree, a valid id against -1, which is logged and leaves
    // this cache's id in place. For data/both.png they also differ, yet no check is logged and the
    // own image stays.
    mine.merge(theirs);
    EXPECT_EQ(zorva::testing::soft_checks(log),
              (std::vector<std::string>{"EXPECT: m_sounds.find(file_path) == m_sounds.end() || "
                                        "m_sounds[file_path] == sound_source_id"}));
    EXPECT_EQ(mine.load_image("data/both.png"), my_image);
    EXPECT_EQ(mine.load_image("data/theirs.png"), their_only);
    EXPECT_EQ(mine.load_a3d("anim"), their_animation);
    EXPECT_EQ(mine.load_sound("sfx/shared", false, ImagesCache::check_none), shared);
    EXPECT_EQ(mine.load_sound("sfx/theirs", false, ImagesCache::check_none), their_sound);

    theirs.clear();
    EXPECT_TRUE(m_sounds.m_released.empty()); // this cache's references hold the sounds
    EXPECT_FALSE(theirs.contains_image("data/theirs.png"));
    mine.clear();
    std::vector<int> released = m_sounds.m_released;
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released,
              (std::vector<int>{std::min(shared, their_sound), std::max(shared, their_sound)}));
}

TEST_F(ImagesCacheTest, InvariantsOfTheImageTableAndTheSoundRelease) {
    ImagesCache cache;
    m_app->m_sound_manager = nullptr;
    EXPECT_EQ(cache.load_sound("sfx/failed", true, ImagesCache::check_none), -1);
    m_app->m_sound_manager = &m_sounds;
    put_sound("sfx/valid.wav");
    const int valid = cache.load_sound("sfx/valid", false, ImagesCache::check_none);
    ASSERT_NE(valid, -1);
    // The failure counts too: it was stored as -1 because of the true flag. Release has to skip
    // it, so a single id is given back.
    ASSERT_EQ(cache.sounds_count(), 2u);
    cache.release_sounds();
    EXPECT_EQ(m_sounds.m_released, std::vector<int>{valid});
    EXPECT_EQ(cache.sounds_count(), 0u);

    zorva::testing::LogCapture log;
    // Erasing an absent path or adding null is reported and does not stop the run; the test goes
    // on with the same cache.
    cache.erase_image("data/absent");
    cache.add_image(nullptr);
    EXPECT_EQ(zorva::testing::soft_checks(log),
              (std::vector<std::string>{"EXPECT: n == 1", "EXPECT: image"}));

    put_png("data/pic.png");
    std::shared_ptr<Lumo::Image> image = zorva::lumo::skin().shared_image("data/pic.png", true);
    ASSERT_TRUE(image);
    EXPECT_FALSE(cache.load_image("data/pic.png", false) == image); // a load of its own
    // No path is passed: the key comes from the image, and the entry made by the load above is
    // replaced without a report.
    cache.add_image(image);
    EXPECT_EQ(cache.load_image("data/pic.png"), image); // replaced under its own path
    cache.erase_image("data/pic.png");
    EXPECT_FALSE(cache.contains_image("data/pic.png"));
    EXPECT_EQ(zorva::testing::soft_checks(log).size(), 2u);
}

} // namespace

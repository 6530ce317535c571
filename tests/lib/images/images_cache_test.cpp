#include "lumo/sound_fixture.h"
#include "zorva/log_count.h"

#include "lib/images/ImagesCache.h"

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
    int id = -1;
    {
        ImagesCache cache;
        id = cache.load_sound("sounds/door", false, ImagesCache::check_none);
        EXPECT_NE(id, -1);
        EXPECT_EQ(cache.load_sound("sounds/door", false, ImagesCache::check_none), id);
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
    auto ask = [&](int side) {
        for (const std::string& path : paths)
            ids[side].push_back(cache.load_sound(path, false, ImagesCache::check_none));
    };
    std::thread loader(ask, 0);
    ask(1);
    loader.join();
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(std::count(ids[0].begin(), ids[0].end(), -1), 0);
    EXPECT_EQ(m_sounds.m_asked.size(), 100u);
    EXPECT_EQ(std::set<std::string>(m_sounds.m_asked.begin(), m_sounds.m_asked.end()).size(), 100u);
    cache.release_sounds();
    EXPECT_EQ(m_sounds.m_released.size(), 100u);
}

} // namespace

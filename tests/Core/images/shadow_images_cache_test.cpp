// The shadow pictures beside the images cache's own tables.
#include "lib/images_fixture.h"
#include "zorva/log_count.h"

#include "Core/images/ShadowImagesCache.h"
#include "framework/display/directdraw/DDImage.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using zorva::game::core::ShadowImagesCache;

class ShadowImagesCacheTest : public lib_test::ImagesTest {
protected:
    // The objects' folder is a setting: the start-up pass gives it its default.
    void SetUp() override {
        ImagesTest::SetUp();
        zorva::lumo::app_config().sync_values();
    }
    // Counts exact matches, so slashes and the left-out extension must be written just as the
    // cache passes them on.
    std::size_t loads_of(const std::string& path) const {
        return static_cast<std::size_t>(
            std::count(m_counting->m_image_loads.begin(), m_counting->m_image_loads.end(), path));
    }
};

TEST_F(ShadowImagesCacheTest, AShadowIsLoadedOnceFromTheObjectsFolder) {
    put_png("data/Gui/Objects/shadows/spot.png");
    ShadowImagesCache cache;
    const auto shadow = cache.shadow_image("spot");
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->get_width(), 2);
    // The folder setting keeps its backslashes and the rest is added with forward slashes, which
    // explains the mixed path.
    EXPECT_EQ(loads_of("data\\Gui\\Objects/shadows/spot"), 1u)
        << testing::PrintToString(m_counting->m_image_loads);
    // The second call returns the same picture, and the load count below stays at 1.
    EXPECT_EQ(cache.shadow_image("spot"), shadow);
    EXPECT_EQ(loads_of("data\\Gui\\Objects/shadows/spot"), 1u);
    EXPECT_FALSE(cache.contains_image("spot")); // a table of its own
    EXPECT_TRUE(zorva::testing::soft_checks(m_log).empty());
}

TEST_F(ShadowImagesCacheTest, AMissingShadowIsReportedOnceAndKeptEmpty) {
    ShadowImagesCache cache;
    for (int call = 0; call < 2; ++call)
        EXPECT_FALSE(cache.shadow_image("gone"));
    EXPECT_EQ(zorva::testing::soft_checks(m_log),
              std::vector<std::string>{
                  "EXPECT: Не получилось загрузить картинку тени для shadow_data_id = gone"});
    // The failure is remembered as an empty entry: the second call neither tries the file again
    // nor repeats the report.
    EXPECT_EQ(loads_of("data\\Gui\\Objects/shadows/gone"), 1u);
}

// One clear has to reach both the shadows and the pictures loaded by path, which are kept in
// separate tables.
TEST_F(ShadowImagesCacheTest, ClearEmptiesBothTables) {
    put_png("data/Gui/Objects/shadows/spot.png");
    put_png("data/pic.png");
    ShadowImagesCache cache;
    const auto shadow = cache.shadow_image("spot");
    ASSERT_TRUE(cache.load_image("data/pic.png"));
    cache.clear();
    EXPECT_FALSE(cache.contains_image("data/pic.png"));
    // Taken after the clear, so the difference is exactly the load caused by the next call.
    const std::size_t before = loads_of("data\\Gui\\Objects/shadows/spot");
    const auto again = cache.shadow_image("spot");
    ASSERT_TRUE(again);
    EXPECT_NE(again, shadow); // loaded anew
    EXPECT_EQ(loads_of("data\\Gui\\Objects/shadows/spot"), before + 1);
}

} // namespace

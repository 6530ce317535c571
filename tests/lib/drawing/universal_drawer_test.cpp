#include "framework/graphics/drawing/recording_image.h"
#include "lumo/gui/skin_fixture.h"
#include "zorva/log_capture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/Image.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lib/drawing/system_cursor.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/render/AnimationRender.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using zorva::game::lib::ImagesCache;
using zorva::game::lib::UniversalDrawer;

class DrawerTest : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        language_skin();
    }
    // A w × h PNG of one colour below the current folder.
    void put_png(const std::string& relative, int width, int height) const {
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        auto image = ImageLib::Image::create(width, height);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[i] = 0xFF336699;
        ASSERT_TRUE(ImageLib::write_png(native(relative), *image));
    }
    // One of the committed a3d files below the current folder.
    void put_a3d(const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        std::filesystem::copy_file(std::string(LUMO_FIXTURES_DIR) + "/a3d/anim_v4.a3d",
                                   native(relative),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    zorva::testing::LogCapture m_log;
};

TEST_F(DrawerTest, AnImageIsPreferredToAnAnimationOfThePath) {
    put_png("data/pics/both.png", 2, 2);
    put_a3d("data/pics/both.a3d");
    for (bool with_cache : {true, false}) {
        SCOPED_TRACE(with_cache);
        ImagesCache cache;
        UniversalDrawer drawer;
        EXPECT_TRUE(drawer.load("data/pics/both.png", with_cache ? &cache : nullptr, true));
        ASSERT_TRUE(drawer.image());
        EXPECT_EQ(drawer.image()->get_cel_width(), 2);
        EXPECT_FALSE(drawer.animation_render());
    }
}

TEST_F(DrawerTest, AnAnimationIsFoundThroughTheA3dRetry) {
    put_a3d("data/pics/x.a3d");
    for (bool with_cache : {true, false}) {
        SCOPED_TRACE(with_cache);
        ImagesCache cache;
        UniversalDrawer drawer;
        EXPECT_TRUE(drawer.load("data/pics/x", with_cache ? &cache : nullptr, true));
        EXPECT_FALSE(drawer.image());
        ASSERT_TRUE(drawer.animation_render());
        EXPECT_TRUE(drawer.animation_render()->animation());
    }
    // The cache keeps it under the path as given.
    ImagesCache cache;
    const auto animation = cache.load_a3d("data/pics/x");
    ASSERT_TRUE(animation);
    std::filesystem::remove(native("data/pics/x.a3d"));
    EXPECT_EQ(cache.load_a3d("data/pics/x"), animation);
    EXPECT_FALSE(cache.load_a3d("data/pics/x.a3d"));
}

TEST_F(DrawerTest, AStillImageUsesTheIntegerDrawOnlyAtWholePositions) {
    put_png("data/pics/dot.png", 2, 2);
    UniversalDrawer drawer;
    ASSERT_TRUE(drawer.load("data/pics/dot.png", nullptr, false));
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics graphics(&target);

    drawer.set_position_f({10.5f, 3.0f});
    drawer.draw(graphics);
    drawer.set_position({10, 3});
    drawer.draw(graphics);
    const std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("blit_f data/pics/dot.png at 10.5,3 ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("blit data/pics/dot.png at 10,3 ", 0), 0u) << calls[1];
}

TEST_F(DrawerTest, AColourOtherThanWhiteTintsTheImageAndTheContextIsRestored) {
    put_png("data/pics/dot.png", 2, 2);
    UniversalDrawer drawer;
    ASSERT_TRUE(drawer.load("data/pics/dot.png", nullptr, false));
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics graphics(&target);
    graphics.set_color(Lumo::Color(1, 2, 3));

    drawer.draw(graphics);
    drawer.set_color(Lumo::Color(255, 255, 255, 128));
    drawer.draw(graphics);
    const std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find(" c255.255.255.255 "), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find(" c255.255.255.128 "), std::string::npos) << calls[1];
    EXPECT_EQ(graphics.get_color(), Lumo::Color(1, 2, 3));
    EXPECT_FALSE(graphics.get_colorize_images());
}

TEST_F(DrawerTest, FindingNothingIsReportedOnlyWhenAsked) {
    ImagesCache cache;
    UniversalDrawer drawer;
    EXPECT_FALSE(drawer.load("data/pics/none", &cache, false));
    EXPECT_EQ(m_log.messages().find("EXPECT"), std::string::npos) << m_log.messages();
    EXPECT_FALSE(drawer.load("data/pics/none", &cache, true));
    EXPECT_NE(m_log.messages().find("EXPECT: UniversalDrawer не смог загрузить ни m_a3d, ни "
                                    "m_image по пути = \"data/pics/none\"\n"),
              std::string::npos)
        << m_log.messages();
}

TEST_F(DrawerTest, TheCacheAnswersAPathItHoldsWithoutLoadingAgain) {
    put_png("data/pics/dot.png", 2, 2);
    ImagesCache cache;
    const auto image = cache.load_image("data/pics/dot.png");
    ASSERT_TRUE(image);
    std::filesystem::remove(native("data/pics/dot.png"));
    EXPECT_EQ(cache.load_image("data/pics/dot.png"), image);
    // A failed load is kept as well, unless asked not to.
    EXPECT_FALSE(cache.load_image("data/pics/late.png"));
    EXPECT_FALSE(cache.load_image("data/pics/later.png", true));
    put_png("data/pics/late.png", 2, 2);
    put_png("data/pics/later.png", 2, 2);
    EXPECT_FALSE(cache.load_image("data/pics/late.png"));
    EXPECT_TRUE(cache.load_image("data/pics/later.png"));
}

TEST(SystemCursorOf, FrameworkNumbersAsCursorTypes) {
    struct Case {
        int number;
        int type;
        bool reported;
    };
    const Case cases[] = {{0, 0, false},   {1, 1, false}, {2, 2, false}, {3, 3, false},
                          {11, -1, false}, {4, 0, true},  {7, 0, true},  {-1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        zorva::testing::LogCapture log;
        EXPECT_EQ(zorva::game::lib::system_cursor_of(c.number), c.type);
        EXPECT_EQ(log.messages() == "EXPECT: false\n", c.reported) << log.messages();
    }
}

} // namespace

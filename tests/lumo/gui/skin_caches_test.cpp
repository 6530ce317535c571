// The skin's caches of images, a3d animations and frame data, the image fonts, and two loading
// threads asking for one group and one image at once.
#include "lumo/gui/skin_fixture.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak_writer.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/outside_services.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/a3d/textures/TextureCache.h"
#include "lumo/resources/AnimationData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>

namespace {

using lumo_test::SkinTest;
using zorva::lumo::AnimationData;
using zorva::lumo::AnimationOptimizedData;
using zorva::lumo::Skin;
using Size = zorva::math::Dimensions2<int>;

// GetBits is called on a non-const image, hence the cast. The mask drops the top byte, so alpha
// plays no part in the comparison.
std::uint32_t first_pixel(const Lumo::DDImage& image) {
    return const_cast<Lumo::DDImage&>(image).GetBits()[0] & 0xFFFFFFu;
}

TEST_F(SkinTest, OnePathGivesOneImageUnlessTheFirstAskedForNoCache) {
    Skin& skin = language_skin();
    // The uncached load leaves nothing behind, so the next request loads again and gets a second
    // object; that one is cached and is what shared_image returns.
    std::shared_ptr<Lumo::DDImage> uncached = skin.get_image("data/gfx/x.png", true);
    ASSERT_TRUE(uncached);
    std::shared_ptr<Lumo::DDImage> cached = skin.get_image("data/gfx/x.png");
    EXPECT_NE(uncached, cached);
    EXPECT_EQ(skin.shared_image("data/gfx/x.png", true), cached);
    EXPECT_EQ(cached->m_file_path, "data/gfx/x.png");
    // Both skins' caches are their own.
    EXPECT_NE(common_skin().get_image("data/gfx/x.png"), cached);
}

TEST_F(SkinTest, AMissingImageStaysMissingUntilTheCacheIsCleared) {
    Skin& skin = language_skin();
    EXPECT_FALSE(skin.get_image("data/gfx/late.png"));
    std::filesystem::copy_file(native("data/gfx/x.png"), native("data/gfx/late.png"));
    // The failed lookup itself is cached: the file exists by now, but the skin does not look at
    // the disk again until the cache is cleared.
    EXPECT_FALSE(skin.get_image("data/gfx/late.png"));
    skin.clear_image_cache();
    EXPECT_TRUE(skin.get_image("data/gfx/late.png"));
}

TEST_F(SkinTest, TheLocalisedImageWinsAndIsKeptUnderTheCallersPath) {
    Skin& skin = language_skin();
    std::shared_ptr<Lumo::DDImage> image = skin.get_image("data/gfx/cels.png");
    ASSERT_TRUE(image);
    // m_file_path names the file really read, while the cache key stays the path asked for. That
    // is why the repeated request and the skin's menu/picture node both reach this same object.
    EXPECT_EQ(image->m_file_path, "data/en/gfx/cels.png");
    EXPECT_EQ(first_pixel(*image), 0x00FFFFu); // the localised copy's first colour
    EXPECT_EQ(skin.get_image("data/gfx/cels.png"), image);
    EXPECT_EQ(skin.image_at("menu/picture"), image);
}

TEST_F(SkinTest, FrameDataComeFromTheAnimDatFileBesideTheImageElseFromItsGrid) {
    Skin& skin = language_skin();
    std::shared_ptr<Lumo::DDImage> strip = skin.get_image("data/gfx/x.png");
    std::shared_ptr<AnimationData> frames = skin.animation_data(strip.get());
    // The cast tells the two sources apart: data read from a frame file have the optimized type,
    // data worked out from a grid do not.
    ASSERT_TRUE(std::dynamic_pointer_cast<AnimationOptimizedData>(frames));
    ASSERT_EQ(frames->frame_count(), 3u);
    EXPECT_EQ(frames->frame_size(), Size(3, 3));
    // A stored frame may be smaller than the full frame: these 2 x 2 pixels, placed at offset (0,
    // 1), fill the lower left of a 3 x 3 frame.
    EXPECT_EQ(frames->frame(1).source, Lumo::Rect(2, 0, 2, 2));
    EXPECT_EQ(frames->frame(1).offset, zorva::math::Point2<int>(0, 1));
    // Asking by image and asking by path share one cache entry.
    EXPECT_EQ(skin.animation_data(strip.get()), frames);
    EXPECT_EQ(skin.animation_data_by_path("data/gfx/x.png"), frames);

    // The manifest's 4 x 2 grid, read column by column.
    skin.load_resources("Init");
    // With two rows of 2 x 2 cells, frame i starts at x = (i / 2) * 2 and y = (i % 2) * 2. Frame 1
    // is therefore below frame 0 at (0, 2), and frame 2 opens the second column at (2, 0).
    std::shared_ptr<AnimationData> grid = skin.animation_data(skin.image("IMG_cels"));
    EXPECT_FALSE(std::dynamic_pointer_cast<AnimationOptimizedData>(grid));
    ASSERT_EQ(grid->frame_count(), 8u);
    EXPECT_EQ(grid->frame_size(), Size(2, 2));
    EXPECT_EQ(grid->frame(1).source, Lumo::Rect(0, 2, 2, 2));
    EXPECT_EQ(grid->frame(2).source, Lumo::Rect(2, 0, 2, 2));

    // An image made in memory has no file: regular frames, never cached.
    Lumo::DDImage made(nullptr);
    // The frame size follows from the grid: 8 / 4 columns by 4 / 2 rows gives 2 x 2.
    made.Create(8, 4);
    made.m_columns = 4;
    made.m_rows = 2;
    std::shared_ptr<AnimationData> in_memory = skin.animation_data(&made);
    EXPECT_EQ(in_memory->frame_size(), Size(2, 2));
    // in_memory is still held here, so a different pointer really means a second object.
    EXPECT_NE(skin.animation_data(&made), in_memory);

    // Neither frame file nor image: empty, and nothing remembered.
    EXPECT_FALSE(skin.animation_data_by_path("data/gfx/later.png"));
    std::filesystem::copy_file(native("data/gfx/cels.png"), native("data/gfx/later.png"));
    // Unlike a missing image in get_image, this miss is not kept, so the new file is found without
    // clearing a cache.
    std::shared_ptr<AnimationData> later = skin.animation_data_by_path("data/gfx/later.png");
    ASSERT_TRUE(later);
    // The file is a copy of the cels image, but the 4 x 2 grid belongs to the manifest's entry and
    // not to the pixels, so the whole image is one frame.
    EXPECT_EQ(later->frame_count(), 1u);
}

TEST_F(SkinTest, ImageFontsAreLookedForOnTheDiskOnly) {
    Skin& skin = language_skin();
    EXPECT_FALSE(skin.load_image_font(""));
    copy_font();
    std::shared_ptr<Lumo::ImageFont> font = skin.load_image_font("data/fonts/dejavu_sans_16.txt");
    ASSERT_TRUE(font);
    EXPECT_GT(font->string_width(L"Skin"), 0);

    // A font that only the archive holds is not found.
    std::vector<Lumo::PakWriteEntry> entries;
    // The font needs both its description and its glyph image, so both are packed; a missing half
    // cannot be the reason the lookup fails.
    for (const char* name : {"dejavu_sans_16.txt", "dejavu_sans_16.png"})
        entries.push_back(
            {std::string("data\\packed\\") + name, get(std::string("data/fonts/") + name)});
    std::string error;
    ASSERT_TRUE(Lumo::pak_write_archive(native("main.pak"), entries, &error)) << error;
    PakInterface archive;
    ASSERT_TRUE(archive.add_pak_file("main.pak"));
    EXPECT_FALSE(skin.load_image_font("data/packed/dejavu_sans_16.txt"));
}

TEST_F(SkinTest, A3dAnimationsAreCachedAndRendersAlwaysMade) {
    std::filesystem::create_directories(native("data/anim"));
    std::filesystem::copy_file(std::string(LUMO_FIXTURES_DIR) + "/a3d/anim_v4.a3d",
                               native("data/anim/a.a3d"));
    // The skin file has to be written before language_skin() loads it. The second node has no
    // path, for the render without an animation.
    put("skin_en.xml", "<menu><effect path=\"anim/a.a3d\"/><none/></menu>");
    Skin& skin = language_skin();
    std::shared_ptr<zorva::lumo::a3d::Animation> animation =
        skin.get_a3d_animation("data/anim/a.a3d");
    ASSERT_TRUE(animation);
    EXPECT_EQ(skin.shared_a3d_animation("data/anim/a.a3d"), animation);
    EXPECT_FALSE(skin.get_a3d_animation("data/anim/none.a3d"));
    skin.clear_a3d_cache();
    // The old animation is still held, so the new one cannot reuse its address and the comparison
    // is dependable.
    EXPECT_NE(skin.get_a3d_animation("data/anim/a.a3d"), animation);

    std::shared_ptr<zorva::lumo::a3d::AnimationRender> render =
        skin.animation_render_at("menu/effect");
    ASSERT_TRUE(render);
    EXPECT_TRUE(render->has_animation());
    std::shared_ptr<zorva::lumo::a3d::AnimationRender> empty =
        skin.animation_render_at("menu/none");
    ASSERT_TRUE(empty);
    // A node without an animation gives an empty render, not null, so callers have to ask
    // has_animation().
    EXPECT_FALSE(empty->has_animation());
    // The texture cache is static and outlives the skin, so it is emptied for the tests that
    // follow.
    zorva::lumo::a3d::TextureCache::clear_for_testing();
}

TEST_F(SkinTest, TheA3dTexturesComeFromTheLanguageSkinUncached) {
    Skin& skin = language_skin();
    EXPECT_EQ(zorva::lumo::a3d::language_skin(), &skin);
    std::shared_ptr<Lumo::DDImage> texture =
        zorva::lumo::a3d::shared_skin_image(&skin, "data/gfx/x");
    ASSERT_TRUE(texture);
    // The texture was not entered in the skin's image cache, so get_image loads its own copy.
    EXPECT_NE(skin.get_image("data/gfx/x"), texture);
    EXPECT_FALSE(zorva::lumo::a3d::shared_skin_image(nullptr, "data/gfx/x"));
    // The reference skin dangles from here on; only the a3d layer's own lookup may be asked, and
    // it must report null.
    zorva::lumo::destroy_skin();
    EXPECT_EQ(zorva::lumo::a3d::language_skin(), nullptr);
}

// The loading screen's thread and the main thread ask for one group, one image and one image's
// frame data together.
class CountingResources : public zorva::lumo::ResourceManager {
public:
    using zorva::lumo::ResourceManager::ResourceManager;
    // Counts before delegating, so a failed attempt would count as well. The counter is atomic
    // because either thread may do the load.
    bool do_load_image(ImageRes* res) override {
        ++m_image_loads;
        return zorva::lumo::ResourceManager::do_load_image(res);
    }
    std::atomic<int> m_image_loads{0};
};

TEST_F(SkinTest, TwoThreadsLoadOneGroupOneImageAndOneFrameDataOnce) {
    CountingResources resources(m_app.get());
    zorva::lumo::create_skin(&resources);
    Skin& skin = zorva::lumo::skin();
    // A latch opens only once, so each contested stage has its own: the first lines the threads up
    // before the group, the second before the image and the frame data.
    std::latch group_start(2);
    std::latch image_start(2);
    std::shared_ptr<Lumo::DDImage> images[2];
    std::shared_ptr<AnimationData> frames[2];
    Lumo::Image* group_images[2] = {};
    auto load = [&](int which) {
        group_start.arrive_and_wait();
        skin.load_resources("Init");
        // Each thread writes only its own slot, and the slots are read after the join, so they
        // need no lock.
        group_images[which] = skin.image("IMG_cels");
        image_start.arrive_and_wait();
        images[which] = skin.get_image("data/gfx/x.png");
        frames[which] = skin.animation_data_by_path("data/gfx/cels.png");
    };
    // The second thread must be running before load(1): arrive_and_wait blocks the main thread
    // until both have arrived.
    std::thread loader(load, 0);
    load(1);
    loader.join();
    // Two requests for the group led to a single load. The equal pointers below show the same for
    // the image and the frame data, which this counter does not cover.
    EXPECT_EQ(resources.m_image_loads.load(), 1);
    ASSERT_TRUE(images[0]);
    EXPECT_EQ(images[0], images[1]);
    ASSERT_TRUE(frames[0]);
    EXPECT_EQ(frames[0], frames[1]);
    ASSERT_TRUE(group_images[0]);
    EXPECT_EQ(group_images[0], group_images[1]);
    // The skin was created over the local resources, so it must go before they do.
    zorva::lumo::destroy_skin();
}

} // namespace

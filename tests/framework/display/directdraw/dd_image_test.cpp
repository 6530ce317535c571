/*
 * Checks where an image keeps its pixels, in memory bits, on a DirectDraw surface or in both, and
 * what moves it from one state to another. It also covers the choice of the colour key that stands
 * for transparent pixels. Tests that need a particular desktop format set it before init(), since
 * the display takes its format from the desktop there. Results are read from the image's own
 * members, from a locked surface and from the log of DirectDraw calls.
 */
#include "framework/display/display_fixture.h"

#include <string>
#include <vector>

namespace {

using namespace win;
using Lumo::DDImage;

class SurfaceImage : public DisplayTest {
protected:
    // The height follows from the number of pixels, so the count must be a multiple of the width:
    // 16 pixels at width 4 give 4 rows.
    std::unique_ptr<DDImage> image_(std::vector<std::uint32_t> pixels, int width) {
        auto image = std::make_unique<DDImage>(&display());
        image->set_bits(pixels.data(), width, static_cast<int>(pixels.size()) / width, true);
        return image;
    }
    // The keys the layer was given, in order.
    static std::vector<std::string> keys_() {
        std::vector<std::string> keys;
        // The key is the text after the first space of the logged detail. With no space, find
        // gives npos, npos + 1 wraps to 0, and the whole text is kept.
        for (const DDrawCall& call : ddraw_calls())
            if (call.name == "IDirectDrawSurface::SetColorKey")
                keys.push_back(call.detail.substr(call.detail.find(' ') + 1));
        return keys;
    }
    // The index runs from the start of the surface and ignores the pitch, so it is valid within
    // the first row. The images read through it here are one row high.
    static std::uint32_t surface_pixel_(DDImage& image, int index) {
        EXPECT_TRUE(image.lock_surface());
        std::uint32_t value =
            image.m_lock_desc.ddpfPixelFormat.dwRGBBitCount == 16
                ? static_cast<const std::uint16_t*>(image.m_lock_desc.lpSurface)[index]
                : static_cast<const std::uint32_t*>(image.m_lock_desc.lpSurface)[index];
        image.unlock_surface();
        return value;
    }
};

TEST_F(SurfaceImage, ColourKeyChoice) {
    // A transparent pixel's own colour is the first choice of key. If an opaque pixel has that
    // surface value, the search goes on from 0. In "collision 16" 0xF800 is taken by opaque red
    // and 0 by opaque black, so the key becomes 1 and is written in place of the transparent
    // pixel.
    const struct {
        const char* what;
        int bits;
        std::vector<std::uint32_t> pixels;
        std::vector<std::string> keys;
        std::uint32_t transparent_written; // surface value at the first transparent pixel
    } cases[] = {
        {"opaque 16", 16, {0xFFFF0000, 0xFF00FF00}, {}, 0},
        {"one transparent 16", 16, {0xFFFF0000, 0x000000FF}, {"31"}, 0x1F},
        {"collision 16", 16, {0xFFFF0000, 0x00FF0000, 0xFF000000, 0xFF000001}, {"1"}, 1},
        {"opaque 32", 32, {0xFFFF0000}, {}, 0},
        {"one transparent 32",
         32,
         {0xFFFF0000, 0x00123456},
         {std::to_string(0x00123456)},
         0x00123456},
        {"collision 32", 32, {0xFF123456, 0x00123456, 0xFF000000}, {"1"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh display for each row, because the desktop depth has to be set before init().
        TearDown();
        SetUp();
        set_desktop_format(static_cast<DWORD>(c.bits));
        ASSERT_EQ(init(), 0);
        auto image = image_(c.pixels, static_cast<int>(c.pixels.size()));
        clear_ddraw_calls();
        ASSERT_TRUE(image->generate_surface());
        EXPECT_EQ(keys_(), c.keys);
        // Looks for the first pixel with alpha below 255; the rows use just alpha 0 and 255.
        // Opaque rows find none, so their last column is not used.
        for (std::size_t i = 0; i < c.pixels.size(); ++i)
            if (c.pixels[i] < 0xFF000000u) {
                EXPECT_EQ(surface_pixel_(*image, static_cast<int>(i)), c.transparent_written);
                break;
            }
    }
}

TEST_F(SurfaceImage, ThirtyTwoBitCollisionIsFoundInTheSurfacesChannelOrder) {
    // Red and blue swap places on this desktop, so a comparison made in the image's own channel
    // order would miss the clash.
    desktop().red_mask = 0xFF;
    desktop().blue_mask = 0xFF0000;
    ASSERT_EQ(init(), 0);
    EXPECT_FALSE(Lumo::g_screen_rgb_order);
    // The opaque pixel lands on the surface as 0x123456, the transparent one's raw key.
    auto image = image_({0xFF563412, 0x00123456}, 2);
    clear_ddraw_calls();
    ASSERT_TRUE(image->generate_surface());
    // 0x123456 is taken by the opaque pixel and nothing on the surface is 0, so the search stops
    // at its first candidate.
    EXPECT_EQ(keys_(), std::vector<std::string>{"0"});
    EXPECT_EQ(surface_pixel_(*image, 0), 0x123456u);
    EXPECT_EQ(surface_pixel_(*image, 1), 0u);
}

TEST_F(SurfaceImage, FirstPixelKeyKeepsEveryPixel) {
    set_desktop_format(16);
    ASSERT_EQ(init(), 0);
    auto image = image_({0x00FF0000, 0xFFFF0000, 0xFF0000FF}, 3);
    image->m_first_pixel_transparent = true;
    clear_ddraw_calls();
    image->generate_surface_first_pixel_key();
    // 63488 is 0xF800, the first pixel's red. The second pixel is opaque with the same value, yet
    // no other key is searched for: this path takes the first pixel as it is.
    EXPECT_EQ(keys_(), (std::vector<std::string>{"63488", "63488"}));
    EXPECT_EQ(surface_pixel_(*image, 0), 0xF800u);
    EXPECT_EQ(surface_pixel_(*image, 2), 0x1Fu);
}

TEST_F(SurfaceImage, PartialAlphaStaysInMemory) {
    // A colour key can only show or hide a pixel, so alpha 0x80 has no form on a keyed surface and
    // the bits must stay.
    ASSERT_EQ(init(), 0);
    auto image = image_({0xFFFFFFFF, 0x80FFFFFF}, 2);
    EXPECT_FALSE(image->generate_surface());
    EXPECT_EQ(image->get_surface(), nullptr);
    EXPECT_NE(image->m_bits, nullptr);
}

TEST_F(SurfaceImage, ReadBackAfterASurfaceFillKeepsTheTopBits) {
    set_desktop_format(16);
    ASSERT_EQ(init(), 0);
    auto image = image_(std::vector<std::uint32_t>(16, 0xFFFFFFFF), 4);
    ASSERT_TRUE(image->generate_surface());
    image->fill_rect(Lumo::Rect(0, 0, 4, 4), Lumo::Color(255, 0, 0), 0);
    // The fill was done on the surface, which left the bits out of date. GetBits below has to read
    // them back.
    EXPECT_EQ(image->m_bits, nullptr);
    const std::uint32_t* bits = image->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(Lumo::Color(bits[5]).m_red, 248);
    // Red 255 is stored as 31 in five bits and comes back as 31 << 3 = 248, or 0xF8. The low bits
    // are not filled in, and alpha is restored as 255.
    EXPECT_EQ(bits[5], 0xFFF80000u);
    // One past the 16 pixels: the buffer made for the read-back must carry the guard word too.
    EXPECT_EQ(bits[16], Lumo::MemoryImage::k_guard_word);
}

TEST_F(SurfaceImage, VideoMemoryScreenImageHasNoBits) {
    ASSERT_EQ(init(), 0);
    // Has to come before the screen image is fetched, so that the image belongs to the new
    // setting.
    display().set_video_memory(true);
    DDImage* screen = display().get_screen_image();
    ASSERT_NE(screen->m_surface, nullptr);
    EXPECT_EQ(screen->GetBits(), nullptr);
}

TEST_F(SurfaceImage, StateTransitions) {
    ASSERT_EQ(init(), 0);
    auto image = image_({0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, 2);
    // Memory only → both.
    EXPECT_EQ(image->m_surface, nullptr);
    ASSERT_TRUE(image->generate_surface());
    EXPECT_NE(image->m_bits, nullptr);
    EXPECT_NE(image->m_surface, nullptr);
    // Both → surface only, and back.
    image->drop_memory_copies();
    EXPECT_EQ(image->m_bits, nullptr);
    ASSERT_NE(image->GetBits(), nullptr);
    EXPECT_EQ(image->GetBits()[3], 0xFFA0B0C0u);
    EXPECT_NE(image->m_surface, nullptr);
    // Bits changed → memory only.
    image->bits_changed();
    EXPECT_EQ(image->m_surface, nullptr);
    // Delete keeps the pixels when the surface is the only copy.
    ASSERT_TRUE(image->generate_surface());
    image->drop_memory_copies();
    // At this point the surface is the sole copy, so the pixels must be read back before it is
    // released.
    image->delete_surface();
    EXPECT_EQ(image->m_surface, nullptr);
    ASSERT_NE(image->m_bits, nullptr);
    EXPECT_EQ(image->m_bits[0], 0xFF102030u);
    // Purge with a wanted surface keeps only the surface; reinit makes it again after a delete.
    image->purge_bits();
    EXPECT_EQ(image->m_bits, nullptr);
    EXPECT_NE(image->m_surface, nullptr);
    image->delete_native_data();
    EXPECT_EQ(image->m_surface, nullptr);
    image->apply_deferred();
    EXPECT_NE(image->m_surface, nullptr);
    // The other memory on the next generation.
    image->set_video_memory(true);
    EXPECT_EQ(image->m_surface, nullptr);
    clear_ddraw_calls();
    ASSERT_TRUE(image->generate_surface());
    // The first call logged after the clear is the creation, and its detail tells which memory was
    // asked for.
    EXPECT_EQ(ddraw_calls().front().detail, "video");
    // Create frees the bits and the surface.
    image->Create(8, 8);
    EXPECT_EQ(image->m_bits, nullptr);
    EXPECT_EQ(image->m_surface, nullptr);
    EXPECT_EQ(image->m_width, 8);
}

TEST_F(SurfaceImage, AdoptedSurfacesAndNestedLocks) {
    ASSERT_EQ(init(), 0);
    DDImage* screen = display().get_screen_image();
    // Marks a surface that was handed to the image and not made by it, which is why the
    // bookkeeping calls further down must not release it.
    EXPECT_TRUE(screen->m_surface_set);
    EXPECT_EQ(screen->m_width, 1024);
    clear_ddraw_calls();
    ASSERT_TRUE(screen->lock_surface());
    // The second lock merely raises the count. DirectDraw sees one Lock, and one Unlock when the
    // count returns to 0, hence two surface calls in total.
    ASSERT_TRUE(screen->lock_surface());
    EXPECT_TRUE(screen->unlock_surface());
    EXPECT_TRUE(ddraw_call_names("IDirectDrawSurface::Unlock").empty());
    EXPECT_TRUE(screen->unlock_surface());
    EXPECT_EQ(ddraw_call_names("IDirectDrawSurface::").size(), 2u);
    // Bookkeeping leaves the display's surface alone.
    screen->delete_native_data();
    screen->purge_bits();
    screen->bits_changed();
    EXPECT_NE(screen->m_surface, nullptr);
    // The display keeps track of every live image.
    const std::size_t before = display().m_images.size();
    {
        DDImage extra(&display());
        EXPECT_EQ(display().m_images.size(), before + 1);
    }
    EXPECT_EQ(display().m_images.size(), before);
}

} // namespace

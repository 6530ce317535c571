// Loading each kind of record, the alpha files, and the lookups by id.
#include "framework/services/resources/resource_fixture.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/imagefiles/get_image.h"
#include "framework/graphics/images/MemoryImage.h"

#include <fstream>
#include <sstream>

namespace {

using Lumo::ImageAnimation;
using lumo_test::ResourceTest;

// Loads images, sounds and fonts from small manifests and checks the objects that come out. Most
// tests write their files, read one group, load it and then look at the record or at what the
// getters return. Tests that go through failures make a new manager for each case, because the
// first error stays until a start clears it. Loaded images are shared through the host and can
// outlive a manager, so such tests may have to clean them as well.
class ResourceLoadingTest : public ResourceTest {
protected:
    // Parses one group and loads it; the load's result.
    bool load(const std::string& elements) {
        // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
        // A false answer from here is the load's own.
        EXPECT_TRUE(parse(group(elements))) << manager().get_error_text();
        return manager().load_group("Main");
    }
    // The id must be defined. A defined record that is not loaded gives null.
    Lumo::MemoryImage* loaded(const std::string& id) { return image_res(id)->m_image.get(); }
    // GetBits brings back pixels that were dropped, so this also works on a purged image. Pixels
    // lie row by row: in an image 6 wide, x 1, y 2 is index 13.
    static std::uint32_t alpha_at(Lumo::MemoryImage* image, int x, int y) {
        return image->GetBits()[y * image->get_width() + x] >> 24;
    }
    // The shipped descriptor font and its glyph strip, copied into the current folder.
    void copy_dejavu() {
        for (const char* name : {"dejavu_sans_16.txt", "dejavu_sans_16.png"}) {
            // Read as binary so that the bytes of the PNG arrive unchanged.
            std::ifstream in(std::string(LUMO_DATA_DIR) + "/fonts/" + name, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            write(std::string("fonts/") + name, bytes.str());
        }
    }
};

TEST_F(ResourceLoadingTest, AnImageCarriesItsCelsTextureFlagsAndAnimation) {
    write_opaque_image("strip.png", 6, 4);
    write_opaque_image("still.png", 2, 2);
    ASSERT_TRUE(load("<Image path=\"strip.png\" rows=\"2\" cols=\"3\" anim=\"loop\" nopal "
                     "a4r4g4b4 minsubdivide />\n<Image path=\"still.png\" anim=\"none\"/>"));
    Lumo::MemoryImage* strip = loaded("strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->get_width(), 6);
    EXPECT_EQ(strip->m_rows, 2);
    EXPECT_EQ(strip->m_columns, 3);
    // 8 is every image's own flag; 4 and 1 come from the attributes.
    EXPECT_EQ(strip->m_renderer_flags, 8u | 4u | 1u);
    ASSERT_NE(strip->m_animation, nullptr);
    EXPECT_EQ(strip->m_animation->m_type, ImageAnimation::k_loop);
    // The animation runs over the 3 columns, not over all 6 cels of the strip.
    EXPECT_EQ(strip->m_animation->m_cel_count, 3);
    // The image has its own copy of the record's animation and does not point into the record.
    EXPECT_NE(strip->m_animation, &image_res("strip")->m_animation);
    // Without an animation the image gets none.
    EXPECT_EQ(loaded("still")->m_animation, nullptr);
    EXPECT_EQ(loaded("still")->m_renderer_flags, 8u);
    EXPECT_EQ(ImageLib::alpha_only_color, 0xFFFFFFu);
}

TEST_F(ResourceLoadingTest, AnAlphaImageOfTheSameSizeGivesEveryPixelItsLowByte) {
    // Each pixel has its own colour, so a mixed-up position shows: x 2, y 1 is 0xFF122031.
    write_image("ship.png", 3, 2, [](int x, int y) { return 0xFF102030u + x * 0x10000 + y; });
    // Only the low byte counts; the other channels are noise.
    write_image("ship_mask.png", 3, 2, [](int x, int y) {
        return 0xFFA0B000u | static_cast<std::uint32_t>(x * 40 + y * 100 + 5);
    });
    ASSERT_TRUE(load("<Image path=\"ship.png\" alphaimage=\"ship_mask.png\" nopal />"));
    Lumo::MemoryImage* ship = loaded("ship");
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const std::uint32_t pixel = ship->GetBits()[y * 3 + x];
            // At x 2, y 1 the mask's low byte is 80 + 100 + 5 = 185, so the pixel becomes
            // 0xB9122031: new alpha, old colour.
            EXPECT_EQ(pixel >> 24, static_cast<std::uint32_t>(x * 40 + y * 100 + 5));
            EXPECT_EQ(pixel & 0xFFFFFF, 0x102030u + x * 0x10000 + y);
        }
    }
    // The partial alpha was seen.
    EXPECT_TRUE(ship->m_has_alpha);
}

TEST_F(ResourceLoadingTest, AnAlphaGridGivesEveryCelTheSameAlpha) {
    write_opaque_image("walk.png", 6, 4);
    // The four alpha values are 10, 20, 30 and 40, one for each pixel of the 2 by 2 cel. The image
    // pixel at x 5, y 3 takes the last of them.
    write_image("walk_cel.png", 2, 2, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(10 + x * 10 + y * 20);
    });
    ASSERT_TRUE(load("<Image path=\"walk.png\" rows=\"2\" cols=\"3\" alphagrid=\"walk_cel.png\" "
                     "nopal anim=\"pingpong\"/>"));
    Lumo::MemoryImage* walk = loaded("walk");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(alpha_at(walk, x, y),
                      static_cast<std::uint32_t>(10 + x % 2 * 10 + y % 2 * 20))
                << x << "," << y;
    ASSERT_NE(walk->m_animation, nullptr);
    // Three cels go forward and then back, without showing either end twice: 0, 1, 2, 1.
    EXPECT_EQ(walk->m_animation->m_frame_map, (std::vector<std::int32_t>{0, 1, 2, 1}));
}

TEST_F(ResourceLoadingTest, AlphaFilesThatDoNotFitOrDoNotExistFailTheLoad) {
    write_opaque_image("ship.png", 3, 2);
    write_opaque_image("big_mask.png", 4, 2);
    write_opaque_image("walk.png", 6, 4);
    // An alpha image must match the whole picture and an alpha grid a single cel. The mask of 4 by
    // 2 fits neither the ship of 3 by 2 nor the walk cel of 2 by 2.
    struct Case {
        const char* element;
        const char* message;
    } cases[] = {
        {"<Image path=\"ship.png\" alphaimage=\"big_mask.png\"/>",
         "AlphaImage size mismatch between ship.png and big_mask.png"},
        {"<Image path=\"walk.png\" rows=\"2\" cols=\"3\" alphagrid=\"big_mask.png\"/>",
         "GridAlphaImage size mismatch between walk.png and big_mask.png"},
        {"<Image path=\"ship.png\" alphaimage=\"gone.png\"/>", "Failed to load image: gone.png"},
        {"<Image path=\"walk.png\" alphagrid=\"gone.png\"/>", "Failed to load image: gone.png"},
        {"<Image path=\"nothing.png\"/>", "Failed to load image: nothing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        // Each case reads its image afresh.
        m_host->m_shared_images_changed = true;
        // An image still shared from an earlier case would count as processed and its alpha file
        // would not be read, so the expected error would not come. The old manager is replaced
        // first, so that its records no longer hold the image.
        m_host->clean_shared_images();
        EXPECT_FALSE(load(c.element));
        EXPECT_EQ(manager().get_error_text(), c.message);
        // The new manager has just this one record, so begin() finds it whatever its id; the type
        // is checked before the cast below.
        EXPECT_EQ(manager().m_images.begin()->second->m_type, Lumo::ResourceManager::k_image);
        EXPECT_EQ(static_cast<Lumo::ResourceManager::ImageRes*>(manager().m_images.begin()->second)
                      ->m_image.get(),
                  nullptr);
    }
}

// The second record of a path and variant shares the image: its alpha file is not read (it
// does not even exist), but its own flags apply.
TEST_F(ResourceLoadingTest, ASharedImageIsPostProcessedOnceAndTakesEveryRecordsFlags) {
    write_image("hero.png", 2, 2, [](int, int) { return 0xFF00FF00u; });
    write_image("hero_mask.png", 2, 2, [](int x, int) { return 0xFF000000u | (x ? 200u : 100u); });
    // "A" loads first and applies the mask. "B" names the same file in other letter case and still
    // finds that image. "C" asks for a variant and gets its own.
    ASSERT_TRUE(load("<Image path=\"hero.png\" id=\"A\" alphaimage=\"hero_mask.png\" nopal />\n"
                     "<Image path=\"HERO.png\" id=\"B\" alphaimage=\"none.png\" a4r4g4b4 "
                     "rows=\"2\" nopal />\n"
                     "<Image path=\"hero.png\" id=\"C\" variant=\"gray\" nopal />"));
    EXPECT_EQ(loaded("A"), loaded("B"));
    EXPECT_EQ(alpha_at(loaded("B"), 1, 0), 200u);
    // The image is one object, so what "B" sets is seen through "A" as well.
    EXPECT_EQ(loaded("B")->m_renderer_flags & 4u, 4u);
    EXPECT_EQ(loaded("B")->m_rows, 2);
    // Another variant is an image of its own, read from the same file.
    ASSERT_NE(loaded("C"), nullptr);
    EXPECT_NE(loaded("C"), loaded("A"));
    // "C" names no alpha file, so it keeps the full alpha of hero.png.
    EXPECT_EQ(alpha_at(loaded("C"), 1, 0), 255u);
}

TEST_F(ResourceLoadingTest, ASurfaceIsWantedOnlyWithoutPartialAlpha) {
    write_opaque_image("solid.png", 4, 4);
    // The first column is opaque and the rest half transparent, which is enough to count as
    // partial alpha.
    write_image("soft.png", 4, 4, [](int x, int) { return (x ? 0x80u : 0xFFu) << 24; });
    ASSERT_TRUE(load("<Image path=\"solid.png\" ddsurface nopal />\n"
                     "<Image path=\"soft.png\" ddsurface nopal />\n"));
    auto* solid = dynamic_cast<Lumo::DDImage*>(loaded("solid"));
    auto* soft = dynamic_cast<Lumo::DDImage*>(loaded("soft"));
    // The casts give null for any other image class, and the test stops before using them.
    ASSERT_TRUE(solid && soft);
    EXPECT_TRUE(solid->m_want_surface);
    EXPECT_TRUE(solid->m_purge_pending);
    // Purged now: in 2D the surface stands in for the bits.
    EXPECT_NE(solid->m_surface, nullptr);
    EXPECT_EQ(solid->m_bits, nullptr);
    EXPECT_FALSE(soft->m_want_surface);
    EXPECT_FALSE(soft->m_purge_pending);
    EXPECT_NE(soft->m_bits, nullptr);
}

TEST_F(ResourceLoadingTest, NoBitsDropsThePixelsOnceLoaded) {
    write_opaque_image("big.png", 4, 4);
    ASSERT_TRUE(load("<Image path=\"big.png\" nobits nopal />"));
    EXPECT_TRUE(loaded("big")->m_purge_pending);
    // Looks at the member itself: GetBits would read the pixels again and hide that they were
    // dropped. This is also why it comes before the line below.
    EXPECT_EQ(loaded("big")->m_bits, nullptr);
    // The pixels come back when asked for.
    EXPECT_NE(loaded("big")->GetBits(), nullptr);
}

TEST_F(ResourceLoadingTest, PalettizingWaitsWhileTheImageHasASurface) {
    // Two colours only, so a palette can hold them.
    write_image("few.png", 4, 2, [](int x, int) { return x < 2 ? 0xFFFF0000u : 0xFF0000FFu; });
    ASSERT_TRUE(load("<Image path=\"few.png\" id=\"Now\"/>"));
    EXPECT_NE(loaded("Now")->m_palette, nullptr);

    write_image("kept.png", 4, 2, [](int x, int) { return x < 2 ? 0xFFFF0000u : 0xFF0000FFu; });
    ASSERT_TRUE(parse(group("<Image path=\"kept.png\" id=\"Plain\" nopal />\n"
                            "<Image path=\"kept.png\" id=\"Later\"/>",
                            "Kept"),
                      "kept.xml"));
    // Loading by id takes one record without its group, which leaves room to give the image a
    // surface before "Later" is loaded.
    ASSERT_NE(manager().load_image_by_id("Plain").get(), nullptr);
    auto* kept = dynamic_cast<Lumo::DDImage*>(image_res("Plain")->m_image.get());
    // This must come before the second record is loaded: the surface is what makes palettizing
    // wait.
    ASSERT_TRUE(kept && kept->generate_surface());
    // Same path and no variant, so the second record gets the image that already has the surface.
    EXPECT_EQ(manager().load_image_by_id("Later").get(), kept);
    EXPECT_TRUE(kept->m_palettize_pending);
    EXPECT_EQ(kept->m_palette, nullptr);
}

// A missing image whose alpha companion exists takes the record's colour for its shape, and the
// colour is white again after the load.
TEST_F(ResourceLoadingTest, AnAlphaOnlyImageTakesTheRecordsColour) {
    // The companion is the file name with an underscore in front, and shape.png itself is left
    // unwritten on purpose. The low byte of each companion pixel becomes alpha: 0x40 on the left,
    // 0xC0 on the right.
    write_image("_shape.png", 2, 1, [](int x, int) { return 0xFF000000u | (x ? 0xC0u : 0x40u); });
    ASSERT_TRUE(load("<Image path=\"shape.png\" alphacolor=\"FF8000\" nopal />"));
    Lumo::MemoryImage* shape = loaded("shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetBits()[0], 0x40FF8000u);
    EXPECT_EQ(shape->GetBits()[1], 0xC0FF8000u);
    // This colour is a global, so a value left behind would tint the next alpha-only image.
    EXPECT_EQ(ImageLib::alpha_only_color, 0xFFFFFFu);
}

TEST_F(ResourceLoadingTest, ASoundTakesTheLowestFreeIdWithItsBaseSettings) {
    // Marks id 0 as taken, so the first sound must get 1.
    sounds().m_loaded.insert(0);
    ASSERT_TRUE(load("<Sound path=\"hit.wav\" volume=\"0.5\" pan=\"-300\"/>\n"
                     "<Sound path=\"step.ogg\"/>"));
    // Volume and pan follow the load, for the id just filled. The second sound sets neither, so
    // only its load is noted.
    EXPECT_EQ(sounds().m_calls, (std::vector<std::string>{"load 1 hit.wav", "volume 1 0.500000",
                                                          "pan 1 -300", "load 2 step.ogg"}));
    EXPECT_EQ(sound_res("hit")->m_sound_id, 1);
    EXPECT_EQ(manager().get_sound("step"), 2);
    sound_res("hit")->delete_resource();
    EXPECT_EQ(sounds().m_calls.back(), "release 1");
    EXPECT_EQ(sound_res("hit")->m_sound_id, -1);
}

TEST_F(ResourceLoadingTest, SoundFailures) {
    struct Case {
        int ids;
        bool manager;
        // With no ids, and with no sound manager at all, the message is the same; only the middle
        // case gets as far as trying the file.
        const char* message;
    } cases[] = {{0, true, "Out of free sound ids"},
                 {4, true, "Failed to load sound: missing.wav"},
                 {4, false, "Out of free sound ids"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        // The resource manager was replaced above, so no old record can still reach this object.
        // Deleting null in the first round does nothing.
        delete m_host->m_sound_manager;
        m_host->m_sound_manager = nullptr;
        // The last case must not call sounds(), since that would create the very manager it wants
        // absent.
        if (c.manager)
            sounds().m_id_count = c.ids;
        EXPECT_FALSE(load("<Sound path=\"missing.wav\"/>"));
        EXPECT_EQ(manager().get_error_text(), c.message);
        EXPECT_EQ(sound_res("missing")->m_sound_id, -1);
    }
}

TEST_F(ResourceLoadingTest, ASystemFontTakesItsSizeAndStyle) {
    ASSERT_TRUE(load("<Font path=\"!sys:Tahoma\" id=\"Bold\" size=\"12\" bold />\n"
                     "<Font path=\"!sys:Tahoma\" id=\"Slant\" size=\"9\" italic underline />"));
    struct Case {
        const char* id;
        win::LONG weight;
        bool italic;
        bool underline;
    } cases[] = {{"Bold", win::FW_BOLD, false, false}, {"Slant", win::FW_NORMAL, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* font = dynamic_cast<Lumo::SysFont*>(manager().get_font(c.id));
        ASSERT_NE(font, nullptr);
        win::LOGFONTA description;
        // GetObjectA fills the structure from the font handle and returns 0 on failure, so the
        // fields are read only after this check.
        ASSERT_GT(win::GetObjectA(font->m_font, sizeof description, &description), 0);
        EXPECT_EQ(description.lfWeight, c.weight);
        EXPECT_EQ(description.lfItalic != 0, c.italic);
        EXPECT_EQ(description.lfUnderline != 0, c.underline);
        EXPECT_GT(font->m_height, 0);
    }
}

TEST_F(ResourceLoadingTest, ADescriptorFontTakesItsTagsTokenByToken) {
    copy_dejavu();
    ASSERT_TRUE(load("<Font path=\"fonts/dejavu_sans_16.txt\" id=\"Body\" "
                     "tags=\" big,Red\tshadow\r\n,,x \"/>"));
    auto* font = dynamic_cast<Lumo::ImageFont*>(manager().get_font("Body"));
    ASSERT_NE(font, nullptr);
    // Commas, spaces, tabs and line ends all separate tags, empty pieces are dropped and the rest
    // is put in upper case, which leaves four.
    EXPECT_EQ(font->m_tags, (std::vector<std::wstring>{L"BIG", L"RED", L"SHADOW", L"X"}));
    // Checked before anything is measured, so the layers were made ready by the load and not by
    // string_width.
    EXPECT_TRUE(font->m_active_layers_valid);
    EXPECT_GT(font->string_width(L"Hello"), 0);
}

TEST_F(ResourceLoadingTest, AReferenceFontCopiesALoadedFontOnly) {
    copy_dejavu();
    // "Early" stands before its target on purpose: the group loads in manifest order, so "Body" is
    // not loaded when it is asked for.
    ASSERT_TRUE(parse(group("<Font path=\"!ref:Body\" id=\"Early\"/>\n"
                            "<Font path=\"fonts/dejavu_sans_16.txt\" id=\"Body\"/>\n"
                            "<Font path=\"!ref:Body\" id=\"Copy\" tags=\"Big\"/>")));
    // Its target is defined, but not loaded: it is not loaded on demand.
    EXPECT_FALSE(manager().load_group("Main"));
    EXPECT_EQ(manager().get_error_text(), "Ref font not found: Body");
    // The walk stopped at the first record and never came to "Body".
    EXPECT_EQ(font_res("Body")->m_font, nullptr);

    // Loading by id works although the failed group load has left its error standing.
    ASSERT_NE(manager().load_font_by_id("Body"), nullptr);
    auto* copy = dynamic_cast<Lumo::ImageFont*>(manager().load_font_by_id("Copy"));
    ASSERT_NE(copy, nullptr);
    // The copy is a font of its own over the same font data, so its tags do not appear on the
    // original.
    EXPECT_NE(copy, manager().find_font("Body"));
    EXPECT_EQ(copy->m_font_data,
              static_cast<Lumo::ImageFont*>(manager().find_font("Body"))->m_font_data);
    EXPECT_EQ(copy->m_tags, (std::vector<std::wstring>{L"BIG"}));
    EXPECT_TRUE(static_cast<Lumo::ImageFont*>(manager().find_font("Body"))->m_tags.empty());
}

TEST_F(ResourceLoadingTest, AFontWithAnImageReadsItsMetricsBesideIt) {
    write_image("fonts/digits.png", 6, 5, [](int, int) { return 0xFFFFFFFFu; });
    // Space width, ascent, then each character with its width along the strip.
    write("fonts/digits.txt", "3 4\n1 2\n2 4\n");
    ASSERT_TRUE(load("<Font path=\"fonts/digits.txt\" image=\"fonts/digits.png\"/>"));
    Lumo::ResourceManager::FontRes* res = font_res("digits");
    ASSERT_NE(res->m_image, nullptr);
    EXPECT_EQ(res->m_image->get_width(), 6);
    auto* font = dynamic_cast<Lumo::ImageFont*>(res->m_font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->string_width(L"12"), 6);
    // The record owns the strip as well as the font and lets both go.
    res->delete_resource();
    EXPECT_EQ(res->m_font, nullptr);
    EXPECT_EQ(res->m_image, nullptr);
}

TEST_F(ResourceLoadingTest, FontFailures) {
    write_image("fonts/lonely.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    // The image is read before the metrics: when both are absent, the message names the image.
    struct Case {
        const char* element;
        const char* message;
    } cases[] = {
        // The descriptor's own load answers true for a missing file: its data tell.
        {"<Font path=\"fonts/none.txt\"/>", "Failed to load font: fonts/none.txt"},
        {"<Font path=\"fonts/none.txt\" image=\"fonts/gone.png\"/>",
         "Failed to load image: fonts/gone.png"},
        {"<Font path=\"fonts/none.txt\" image=\"fonts/lonely.png\"/>",
         "Failed to load font: fonts/none.txt"},
        {"<Font path=\"!ref:Nobody\" id=\"Ref\"/>", "Ref font not found: Nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        EXPECT_FALSE(load(c.element));
        EXPECT_EQ(manager().get_error_text(), c.message);
        Lumo::ResourceManager::FontRes* res =
            static_cast<Lumo::ResourceManager::FontRes*>(manager().m_fonts.begin()->second);
        EXPECT_EQ(res->m_font, nullptr);
        // In the third case the strip had been loaded before the metrics failed, and the record
        // gives it up too.
        EXPECT_EQ(res->m_image, nullptr);
    }
}

TEST_F(ResourceLoadingTest, GettersServeLoadedObjectsAndThrowTheErrorText) {
    copy_dejavu();
    sounds();
    write_opaque_image("pic.png", 2, 2);
    ASSERT_TRUE(load("<Image path=\"pic.png\"/>\n<Sound path=\"s.wav\"/>\n"
                     "<Font path=\"fonts/dejavu_sans_16.txt\" id=\"F\"/>\n"
                     "<Image path=\"!program\" id=\"ProgImage\"/>\n"
                     "<Sound path=\"!program\" id=\"ProgSound\"/>\n"
                     "<Font path=\"!program\" id=\"ProgFont\"/>"));
    EXPECT_EQ(manager().get_image("pic").get(), loaded("pic"));
    EXPECT_EQ(manager().get_sound("s"), 0);
    EXPECT_EQ(manager().get_font("F"), font_res("F")->m_font);

    // With this set, an empty program record gives null or -1 and records no error.
    manager().m_allow_missing_program_resources = true;
    EXPECT_EQ(manager().get_image("ProgImage").get(), nullptr);
    EXPECT_EQ(manager().get_sound("ProgSound"), -1);
    EXPECT_EQ(manager().get_font("ProgFont"), nullptr);
    EXPECT_FALSE(manager().had_error());

    // "Nope" is not defined at all, while the other three are defined but hold nothing. Both kinds
    // end in the same message.
    struct Case {
        std::function<void()> get;
        const char* message;
    } cases[] = {
        {[&] { manager().get_font("Nope"); }, "Font resource not found: Nope"},
        {[&] { manager().get_image("ProgImage"); }, "Image resource not found: ProgImage"},
        {[&] { manager().get_sound("ProgSound"); }, "Sound resource not found: ProgSound"},
        {[&] { manager().get_font("ProgFont"); }, "Font resource not found: ProgFont"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        manager().m_allow_missing_program_resources = false;
        // Clears the error of the case before. The first error is kept, so without this each later
        // case would throw the text of the first.
        manager().start_load_resources("Main");
        try {
            c.get();
            ADD_FAILURE() << "nothing thrown";
        } catch (const Lumo::ResourceManagerException& error) {
            EXPECT_EQ(error.m_message, c.message);
            // The text is carried in m_message only; what() gives no more than the base class
            // does.
            EXPECT_STREQ(error.what(), std::exception().what());
        }
    }
    // The message is the first error since the last clearing, not the getter's own.
    manager().start_load_resources("Main");
    // Puts an error in place before the getter fails, so the exception carries this text.
    manager().fail("Earlier trouble");
    try {
        manager().get_image("Nope");
        ADD_FAILURE() << "nothing thrown";
    } catch (const Lumo::ResourceManagerException& error) {
        EXPECT_EQ(error.m_message, "Earlier trouble");
    }
}

TEST_F(ResourceLoadingTest, FindersNeverLoadAndByIdLoadersLoadOnce) {
    copy_dejavu();
    write_opaque_image("pic.png", 2, 2);
    ASSERT_TRUE(parse(group("<Image path=\"pic.png\"/>\n"
                            "<Font path=\"fonts/dejavu_sans_16.txt\" id=\"F\"/>\n"
                            "<Image path=\"!program\" id=\"Prog\"/>")));
    // Reading the manifest only defines records, so the finders give null until something loads
    // them.
    EXPECT_EQ(manager().find_image("pic").get(), nullptr);
    EXPECT_EQ(manager().find_font("F"), nullptr);
    EXPECT_EQ(manager().find_image("none").get(), nullptr);

    Lumo::MemoryImage* image = manager().load_image_by_id("pic").get();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(manager().find_image("pic").get(), image);
    // The second call returns the same object, so nothing is loaded twice.
    EXPECT_EQ(manager().load_image_by_id("pic").get(), image);
    Lumo::Font* font = manager().load_font_by_id("F");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(manager().load_font_by_id("F"), font);
    EXPECT_EQ(manager().find_font("F"), font);
    // Program records and unknown ids give nothing.
    EXPECT_EQ(manager().load_image_by_id("Prog").get(), nullptr);
    EXPECT_EQ(manager().load_image_by_id("none").get(), nullptr);
    EXPECT_EQ(manager().load_font_by_id("none"), nullptr);
    // None of these misses counts as an error, unlike a failed get_image or get_font.
    EXPECT_FALSE(manager().had_error());
}

} // namespace

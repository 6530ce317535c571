/*
 * Checks the spots by what they leave behind: logged notifications, the calls that reach a
 * recording image, and pixels of a real frame. The basic spot is tested through a subclass that
 * logs its hooks. String and image spots draw through a Graphics onto a RecordingImage, whose
 * take() hands over the calls so far and empties the log, so the order of draw and take matters. A
 * font with fixed character sizes makes the expected coordinates computable by hand. The last test
 * uses a system font and also writes a picture.
 */
#include "lumo/lumo_fixture.h"
#include "lumo/picture.h"

#include "lumo/spots/BasicSpot.h"
#include "lumo/spots/ImageSpot.h"
#include "lumo/spots/StringSpot.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/test_services.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Lumo::testing::RecordingImage;
using zorva::lumo::BasicSpot;
using zorva::lumo::ImageSpot;
using zorva::lumo::StringSpot;
using Box = zorva::math::Box2<int>;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

// Writes down its notifications.
class LoggingSpot : public BasicSpot {
public:
    // Kept in order of arrival, so a test can check the sequence as well as the set of
    // notifications.
    Calls calls;

protected:
    void on_draw(Lumo::Graphics&) override { calls.push_back("draw"); }
    bool on_update(float) override {
        calls.push_back("update");
        // True, not the usual false of an empty hook, so a test can see that update() passes this
        // result on.
        return true;
    }
    void on_position_changed() override { calls.push_back("position"); }
    void on_dimensions_changed() override { calls.push_back("dimensions"); }
};

TEST(BasicSpot, NotificationsFollowWhatChanged) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(BasicSpot&);
        Calls calls;
        Box rect;
    };
    // The start is (10,20) to (40,60), so 30 by 40. set_position notifies even for an equal
    // position, while set_dimensions and set_rect report only what differs: moving to
    // (11,21,41,61) keeps 30 by 40 and gives "position" alone. When both change, position comes
    // first.
    const Row rows[] = {
        {"same position",
         [](BasicSpot& s) { s.set_position(Point(10, 20)); },
         {"position"},
         Box(10, 20, 40, 60)},
        {"new position",
         [](BasicSpot& s) { s.set_position(Point(0, 0)); },
         {"position"},
         Box(0, 0, 30, 40)},
        {"same size",
         [](BasicSpot& s) { s.set_dimensions(Size(30, 40)); },
         {},
         Box(10, 20, 40, 60)},
        {"new size",
         [](BasicSpot& s) { s.set_dimensions(Size(5, 5)); },
         {"dimensions"},
         Box(10, 20, 15, 25)},
        {"equal rect",
         [](BasicSpot& s) { s.set_rect(Box(10, 20, 40, 60)); },
         {},
         Box(10, 20, 40, 60)},
        {"moved rect",
         [](BasicSpot& s) { s.set_rect(Box(11, 21, 41, 61)); },
         {"position"},
         Box(11, 21, 41, 61)},
        {"resized rect",
         [](BasicSpot& s) { s.set_rect(Box(10, 20, 50, 60)); },
         {"dimensions"},
         Box(10, 20, 50, 60)},
        {"both",
         [](BasicSpot& s) { s.set_rect(Box(0, 0, 1, 1)); },
         {"position", "dimensions"},
         Box(0, 0, 1, 1)},
    };
    for (const Row& row : rows) {
        LoggingSpot spot;
        spot.set_rect(Box(10, 20, 40, 60));
        // Placing the spot already notifies, so the log is emptied before the change under test.
        spot.calls.clear();
        row.change(spot);
        EXPECT_EQ(spot.calls, row.calls) << row.name;
        EXPECT_EQ(spot.rect(), row.rect) << row.name;
    }
}

TEST(BasicSpot, AHiddenSpotDrawsNothingButStillUpdates) {
    RecordingImage dest(10, 10);
    Lumo::Graphics g(&dest);
    LoggingSpot spot;
    spot.hide();
    EXPECT_FALSE(spot.visible());
    spot.draw(g);
    // The hook's true must come through although the spot is hidden.
    EXPECT_TRUE(spot.update(0.1f));
    spot.set_visible(true);
    spot.draw(g);
    // One "draw" only, from after the spot was shown again; hiding and showing add no entries of
    // their own.
    EXPECT_EQ(spot.calls, (Calls{"update", "draw"}));
}

// Six pixels a character, 16 high with the baseline at 12; each character drawn as a box.
class BoxFont : public Lumo::Font {
public:
    BoxFont() {
        m_height = 16;
        m_ascent = 12;
    }
    std::int32_t string_width(const std::wstring& text) override {
        // The width depends on the length alone: "abcd" is 24 pixels.
        return 6 * static_cast<std::int32_t>(text.size());
    }
    // y is the baseline, so a box starts 12 above it. Boxes are 5 wide in steps of 6, which leaves
    // a gap of one pixel. The clip rectangle is ignored.
    void draw_string(Lumo::Graphics* g, std::int32_t x, std::int32_t y, const std::wstring& text,
                     const Lumo::Color& color, const Lumo::Rect&) override {
        ++draws;
        g->set_color(color);
        for (std::size_t i = 0; i < text.size(); ++i)
            g->fill_rect(x + 6 * static_cast<std::int32_t>(i), y - m_ascent, 5, m_height);
    }
    // The copy is a new heap object and takes the current draw count with it.
    Font* duplicate() override { return new BoxFont(*this); }

    // Counts calls, not characters, which shows whether a spot rendered its text again or reused
    // its cache.
    int draws = 0;
};

// The order of the members matters: the image comes before the Graphics that is given its address,
// and is destroyed after it.
class StringSpotTest : public ::testing::Test {
protected:
    Lumo::testing::TestServices m_services;
    BoxFont m_font;
    RecordingImage m_dest{400, 300};
    Lumo::Graphics m_g{&m_dest};
};

TEST_F(StringSpotTest, TextSizeHasTheMarginAndNeedsAFontAndAText) {
    StringSpot spot;
    spot.set_text(L"abcd"); // 24 pixels
    EXPECT_EQ(spot.text_size(), Size(0, 0));
    spot.set_font(&m_font);
    // 24 pixels of text plus 20 of margin, by the font's height of 16. The margin is in the width
    // only.
    EXPECT_EQ(spot.text_size(), Size(44, 16));
    spot.set_text(L"");
    EXPECT_EQ(spot.text_size(), Size(0, 0));
    // The spot gets a real size here, so that the missing output can come only from the empty
    // text.
    spot.set_dimensions(Size(100, 20));
    spot.draw(m_g);
    EXPECT_TRUE(m_dest.take().empty());
    EXPECT_EQ(m_font.draws, 0);
}

TEST_F(StringSpotTest, TheCacheIsKeptForTheSameTextAndDroppedByEveryColour) {
    StringSpot spot;
    spot.set_font(&m_font);
    spot.set_text(L"abcd");
    spot.set_dimensions(Size(100, 20));
    // Setting font, text and size builds nothing; the cache appears with the first draw.
    EXPECT_EQ(spot.cache(), nullptr);
    spot.draw(m_g);
    const Lumo::MemoryImage* cache = spot.cache();
    ASSERT_NE(cache, nullptr);
    // The cache is as wide as the text with its margin, 24 + 20, and not as wide as the spot,
    // which is 100.
    EXPECT_EQ(cache->get_width(), 44);
    // None of these three calls changes the rendered line: the text and the font are the same, and
    // the angle matters only when the cache is put on the target.
    spot.set_text(L"abcd");
    spot.set_angle(0.5f);
    spot.set_font(&m_font);
    EXPECT_EQ(spot.cache(), cache);
    // Even an equal colour drops the cache, unlike an equal text.
    spot.set_color(spot.color());
    EXPECT_EQ(spot.cache(), nullptr);
    spot.draw(m_g);
    spot.draw(m_g);
    // The first cache took one call and the one after the colour change another; the third draw
    // found a cache and added none.
    EXPECT_EQ(m_font.draws, 2); // once per cache
}

TEST_F(StringSpotTest, PlacementCentringAndRotation) {
    StringSpot spot;
    spot.set_font(&m_font);
    spot.set_text(std::wstring(100 / 6 + 1, L'x')); // 17 characters: 102 + 20 wide
    spot.set_rect(Box(200, 50, 300, 70));           // 100 wide
    spot.draw(m_g);
    spot.set_centered();
    spot.draw(m_g);
    // Upright text is cut to the spot's 100 pixels of the 122. Centring moves it left by half of
    // that, 200 - 50 = 150, and leaves y alone. The two blanks after "blit" enclose the image's
    // name, which is empty for a cache.
    EXPECT_EQ(m_dest.take(), (Calls{"blit  at 200,50 from (0,0,100,16) c255.255.255.255 m0",
                                    "blit  at 150,50 from (0,0,100,16) c255.255.255.255 m0"}));

    // A spot without width shows nothing upright but the whole line rotated.
    spot.set_dimensions(Size(0, 20));
    spot.draw(m_g);
    EXPECT_TRUE(m_dest.take().empty());
    spot.set_angle(0.25f);
    spot.draw(m_g);
    // The source is the full 122 by 16 and the turning centre is its middle, 61,8. Neither the
    // zero width nor the centring set earlier has a say here.
    EXPECT_EQ(m_dest.take(),
              (Calls{"rotated  at 200,50 from (0,0,122,16) angle 0.25 centre 61,8"}));
}

class ImageSpotTest : public ::testing::Test {
protected:
    ImageSpotTest() {
        m_image.m_width = 100;
        m_image.m_height = 50;
        // The recorded calls name an image by this path, hence "img" in the expected lines.
        m_image.m_file_path = "img";
    }

    Lumo::testing::TestServices m_services;
    RecordingImage m_dest{400, 300};
    Lumo::Graphics m_g{&m_dest};
    Lumo::Image m_image;
};

TEST_F(ImageSpotTest, ScaleAboutTheImagesCentreClipAndCentre) {
    ImageSpot spot;
    // Drawing without an image is allowed and leaves no entry, as the three calls expected below
    // show.
    spot.draw(m_g);
    EXPECT_EQ(spot.image_size(), Size(0, 0));
    spot.set_image(&m_image);
    EXPECT_EQ(spot.image_size(), Size(100, 50));
    spot.set_rect(Box(200, 100, 500, 400));
    spot.set_scale(2.0f);
    spot.set_mirror(true);
    spot.draw(m_g);
    spot.set_scale(1.0f);
    spot.set_mirror(false);
    spot.set_dimensions(Size(60, 30)); // clips at the top-left corner
    spot.draw(m_g);
    // Centring moves only the target point; the source stays the top-left 60 by 30 of the image.
    spot.set_centered(true);
    spot.draw(m_g); // (60 - 100) / 2 = -20, (30 - 50) / 2 = -10
    // At scale 2 the image is 200 by 100. Its corner is expected at 151,76, one pixel past 200 -
    // 50 and 100 - 25. The spot's own 300 by 300 does not enter into it.
    EXPECT_EQ(m_dest.take(), (Calls{"stretched_mirror img to (151,76,200,100) from (0,0,100,50)",
                                    "blit img at 200,100 from (0,0,60,30) c255.255.255.255 m0",
                                    "blit img at 180,90 from (0,0,60,30) c255.255.255.255 m0"}));
    spot.set_dimensions(Size(0, 0));
    spot.draw(m_g);
    EXPECT_TRUE(m_dest.take().empty());
}

TEST_F(ImageSpotTest, OnlyAColourOtherThanOpaqueWhiteColourisesAndTheStateComesBack) {
    ImageSpot spot;
    spot.set_image(&m_image);
    spot.set_dimensions(Size(100, 50));
    // A colour that neither spot colour matches, so that a missing restore would show at the end.
    m_g.set_color(Lumo::Color(1, 2, 3, 4));
    // White with alpha 128 is not opaque white, so it has to reach the blit.
    spot.set_color(Lumo::Color(255, 255, 255, 128));
    spot.draw(m_g);
    spot.set_color(Lumo::Color(255, 255, 255, 255));
    spot.draw(m_g);
    EXPECT_EQ(m_dest.take(), (Calls{"blit img at 0,0 from (0,0,100,50) c255.255.255.128 m0",
                                    "blit img at 0,0 from (0,0,100,50) c255.255.255.255 m0"}));
    EXPECT_EQ(m_g.get_color(), Lumo::Color(1, 2, 3, 4));
    EXPECT_FALSE(m_g.get_colorize_images());
}

TEST_F(ImageSpotTest, OnlyASharedImageIsHeld) {
    auto shared = std::make_shared<Lumo::Image>();
    // The weak pointer sees whether the spot still holds the image without keeping it alive
    // itself.
    std::weak_ptr<Lumo::Image> watch = shared;
    ImageSpot spot;
    spot.set_image(shared);
    shared.reset();
    EXPECT_FALSE(watch.expired());
    // A plain pointer replaces the shared one and releases it. The fixture owns this image, so the
    // spot may only borrow it.
    spot.set_image(&m_image);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(spot.image(), &m_image);
}

class SpotPictureTest : public lumo_test::LumoTest {};

// Written beside the test build; look at it when the drawing changes.
TEST_F(SpotPictureTest, StringAndImageSpotsDrawIntoAFrame) {
    Lumo::LumoAppBase app;
    Lumo::SysFont font(&app, "Arial", 14, win::ANSI_CHARSET, false, false, false);
    Lumo::MemoryImage frame;
    frame.Create(320, 160);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(40, 40, 60));
    g.fill_rect(0, 0, 320, 160);

    Lumo::MemoryImage chequer;
    lumo_test::fill_chequer(chequer, 40, 20, 5, 0xFFFFFFFFu, 0xFF3060C0u);

    StringSpot plain;
    plain.set_font(&font);
    plain.set_color(Lumo::Color(255, 220, 120));
    plain.set_text(L"String spot");
    plain.set_rect(Box(10, 10, 310, 40));
    plain.draw(g);
    StringSpot turned;
    turned.set_font(&font);
    turned.set_color(Lumo::Color(120, 255, 160));
    turned.set_text(L"rotated");
    turned.set_rect(Box(200, 40, 300, 70));
    turned.set_angle(0.5f);
    turned.draw(g);

    ImageSpot image;
    image.set_image(&chequer);
    // Exactly the image's 40 by 20, so nothing is cut off.
    image.set_rect(Box(20, 80, 60, 100));
    image.set_color(Lumo::Color(255, 120, 120, 255)); // tinted red
    image.draw(g);
    image.set_color(Lumo::Color(255, 255, 255, 255));
    image.set_rect(Box(110, 100, 150, 120));
    image.set_scale(2.0f); // about its centre: 80 by 40 around (130, 110)
    image.draw(g);

    // One value per pixel, row after row, so the pixel at (x, y) is at y * 320 + x. The background
    // (40, 40, 60) reads as 0xFF28283C.
    std::uint32_t* pixels = frame.GetBits();
    EXPECT_NE(pixels[85 * 320 + 21], 0xFF28283Cu);  // the chequer
    // The enlarged image covers y from 90 to 130 but its spot starts at 100, so row 91 can be
    // coloured only if the scaling goes beyond the spot.
    EXPECT_NE(pixels[91 * 320 + 131], 0xFF28283Cu); // the enlarged one, above its spot
    EXPECT_EQ(pixels[150 * 320 + 5], 0xFF28283Cu);  // background
    EXPECT_TRUE(lumo_test::write_picture("spots.png", frame));
}

} // namespace

// The inactive drawer: when a screen gets one, when it counts as covered, the grey picture and
// its fade, the screen control's background beneath it, and a picture of a dialog over a grey
// screen for a person to look at.
#include "lumo/gui/screen_fixture.h"

#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/controls/InactiveScreenDrawer.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/graphics/screen_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using zorva::lumo::BasicScreen;
using zorva::lumo::InactiveScreenDrawer_BlackAndWhite;
using zorva::lumo::ScreenControl;

constexpr std::uint32_t k_quarters[4] = {0xFFE03020, 0xFF20C040, 0xFF3050E0, 0xFFF0F0F0};

class InactiveScreenDrawerTest : public lumo_test::ScreenTest {
protected:
    // The screen "menu/main" with a background of four colours over the whole logical screen,
    // and the drawer's settings.
    void main_skin(const std::string& drawer_attributes) {
        write_quarters("data/gfx/main.png", 320, 240, k_quarters);
        write_quarters("data/gfx/dialog.png", 160, 100,
                       {0xFFFFD040, 0xFFFFD040, 0xFF805020, 0xFF805020});
        skins(R"(<menu><main><background-image path="gfx/main.png"/></main>
<dialog><background-image path="gfx/dialog.png"/></dialog></menu>)",
              "<menu><main><InactiveScreenDrawer><BlackAndWhite " + drawer_attributes +
                  "/></InactiveScreenDrawer></main></menu>");
        put(m_lang, "menu/main", "dimensions", "0; 0");
        put(m_lang, "menu/dialog", "dimensions", "0; 0");
    }
    // The drawer among the control's children, made by its first update.
    static InactiveScreenDrawer_BlackAndWhite* drawer_of(BasicScreen& screen) {
        for (Lumo::Widget* widget : screen.control().widget()->m_widgets)
            if (auto* child = dynamic_cast<zorva::lumo::Control_Impl_*>(widget))
                if (auto* drawer =
                        dynamic_cast<InactiveScreenDrawer_BlackAndWhite*>(child->owner()))
                    return drawer;
        return nullptr;
    }
    static std::uint32_t pixel(Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[y * image.get_width() + x];
    }
    static bool near(std::uint32_t got, int r, int g, int b) {
        return std::abs(int(got >> 16 & 0xFF) - r) <= 2 &&
               std::abs(int(got >> 8 & 0xFF) - g) <= 2 && std::abs(int(got & 0xFF) - b) <= 2;
    }
};

TEST_F(InactiveScreenDrawerTest, OnlyAnEnabledSkinSettingMakesADrawer) {
    skins("<menu/>", R"(<menu>
  <silent><InactiveScreenDrawer><BlackAndWhite alpha_inc_time="2"/></InactiveScreenDrawer></silent>
  <off><InactiveScreenDrawer><BlackAndWhite enabled="false"/></InactiveScreenDrawer></off>
  <on><InactiveScreenDrawer><BlackAndWhite enabled="true"/></InactiveScreenDrawer></on>
</menu>)");
    const struct {
        const char* path;
        bool drawer;
    } cases[] = {{"menu/silent", false}, {"menu/off", false}, {"menu/on", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        put(m_lang, c.path, "dimensions", "30; 20");
        BasicScreen screen(*m_screens, c.path);
        screen.control().set_position({3, 4});
        const std::shared_ptr<zorva::lumo::Control> made =
            zorva::lumo::create_inactive_screen_drawer(&screen);
        ASSERT_EQ(made != nullptr, c.drawer);
        if (made) {
            EXPECT_EQ(made->parent(), &screen.control());
            EXPECT_EQ(made->position(), zorva::math::Point2<int>(3, 4));
            EXPECT_EQ(made->dimensions(), zorva::math::Dimensions2<int>(30, 20));
        }
        // The screen control makes it at its first update, or gives up for good.
        screen.control().update(0.01f);
        EXPECT_EQ(drawer_of(screen) != nullptr, c.drawer);
    }
}

TEST_F(InactiveScreenDrawerTest, DialogsAloneCoverTheScreenAndThePictureFadesIn) {
    main_skin("enabled=\"true\" alpha_inc_time=\"0.5\"");
    BasicScreen main(*m_screens, "menu/main");
    m_screens->push_screen(&main);
    step();
    main.control().update(0.01f);
    InactiveScreenDrawer_BlackAndWhite* drawer = drawer_of(main);
    ASSERT_NE(drawer, nullptr);
    drawer->update(0.25f);
    EXPECT_FALSE(drawer->grey_image()); // on top: nothing to show

    BasicScreen dialog(*m_screens, "menu/dialog");
    m_screens->push_modal_screen(&dialog);
    step();
    drawer->update(0.25f);
    ASSERT_TRUE(drawer->grey_image());
    const Lumo::MemoryImage* first = drawer->grey_image().get();
    EXPECT_FLOAT_EQ(drawer->alpha(), 127.5f);
    EXPECT_FALSE(drawer->covers_screen());
    drawer->update(0.25f);
    EXPECT_FLOAT_EQ(drawer->alpha(), 255.0f);
    EXPECT_TRUE(drawer->covers_screen());
    drawer->update(0.25f);
    EXPECT_FLOAT_EQ(drawer->alpha(), 255.0f);

    // A dialog over the dialog still covers; the picture is the one taken first.
    BasicScreen second(*m_screens, "menu/dialog");
    m_screens->push_modal_screen(&second);
    step();
    drawer->update(0.01f);
    EXPECT_EQ(drawer->grey_image().get(), first);

    // A normal screen anywhere above does not.
    BasicScreen normal(*m_screens, "");
    m_screens->push_screen(&normal);
    step();
    drawer->update(0.01f);
    EXPECT_FALSE(drawer->grey_image());
    EXPECT_FLOAT_EQ(drawer->alpha(), 255.0f); // kept until the next picture

    // Covered again: a new picture, faded in from 0.
    m_screens->pop_screen();
    step();
    drawer->update(0.1f);
    ASSERT_TRUE(drawer->grey_image());
    EXPECT_FLOAT_EQ(drawer->alpha(), 51.0f);
}

TEST_F(InactiveScreenDrawerTest, ThePictureIsGreyAndTheBackgroundGoesOnlyOnceItIsCovered) {
    main_skin("enabled=\"true\" alpha_inc_time=\"0.5\"");
    BasicScreen main(*m_screens, "menu/main");
    m_screens->push_screen(&main);
    step();
    main.control().update(0.01f);
    BasicScreen dialog(*m_screens, "menu/dialog");
    m_screens->push_modal_screen(&dialog);
    step();
    InactiveScreenDrawer_BlackAndWhite* drawer = drawer_of(main);
    ASSERT_NE(drawer, nullptr);
    drawer->update(0.25f);
    // The picture shows the background, in grey.
    Lumo::MemoryImage& grey = *drawer->grey_image();
    ASSERT_EQ(grey.get_width(), 320);
    EXPECT_TRUE(near(pixel(grey, 10, 10), 101, 101, 101)); // (224 + 48 + 32) / 3
    EXPECT_TRUE(near(pixel(grey, 300, 230), 0xF0, 0xF0, 0xF0));
    EXPECT_TRUE(near(pixel(grey, 10, 230), 117, 117, 117)); // (48 + 80 + 224) / 3

    Lumo::testing::RecordingImage frame(320, 240);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(9, 8, 7, 6));
    main.control().draw_into(g, 0, 0);
    std::vector<std::string> calls = frame.take();
    ASSERT_EQ(calls.size(), 2u); // the background, then the picture half faded in
    EXPECT_EQ(calls[0].rfind("blit data/gfx/main.png", 0), 0u) << calls[0];
    EXPECT_NE(calls[1].find(" c255.255.255.127 "), std::string::npos) << calls[1];
    EXPECT_EQ(g.get_color(), Lumo::Color(9, 8, 7, 6));
    drawer->update(0.25f);
    main.control().draw_into(g, 0, 0);
    calls = frame.take();
    ASSERT_EQ(calls.size(), 1u); // the picture alone
    EXPECT_NE(calls[0].find(" c255.255.255.255 "), std::string::npos) << calls[0];

    // A screen that must not show the drawer draws its background again.
    dynamic_cast<ScreenControl&>(main.control()).hide_inactive_drawer();
    EXPECT_FALSE(drawer->visible());
    EXPECT_FALSE(drawer->enabled());
    main.control().draw_into(g, 0, 0);
    calls = frame.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("blit data/gfx/main.png", 0), 0u) << calls[0];
}

TEST_F(InactiveScreenDrawerTest, GreyIsTheMeanOfTheChannelsAndAlphaStays) {
    Lumo::MemoryImage image;
    image.Create(3, 1);
    image.GetBits()[0] = 0x801E3C5B; // (30, 60, 91) alpha 128
    image.GetBits()[1] = 0x00FFFFFE;
    image.GetBits()[2] = 0xFF000002;
    zorva::lumo::convert_to_grey(&image);
    EXPECT_EQ(image.GetBits()[0], 0x803C3C3Cu);
    EXPECT_EQ(image.GetBits()[1], 0x00FEFEFEu);
    EXPECT_EQ(image.GetBits()[2], 0xFF000000u);
}

TEST_F(InactiveScreenDrawerTest, AScreenImageOfAHiddenControlIsDrawnAndTheControlStaysHidden) {
    main_skin("");
    BasicScreen main(*m_screens, "menu/main");
    main.control().hide();
    std::unique_ptr<Lumo::MemoryImage> picture(zorva::lumo::create_screen_image(&main));
    ASSERT_EQ(picture->get_width(), 320);
    ASSERT_EQ(picture->get_height(), 240);
    EXPECT_TRUE(near(pixel(*picture, 10, 10), 0xE0, 0x30, 0x20));
    EXPECT_TRUE(near(pixel(*picture, 300, 230), 0xF0, 0xF0, 0xF0));
    EXPECT_FALSE(main.control().visible());
}

TEST_F(InactiveScreenDrawerTest, PictureOfADialogOverAGreyScreen) {
    main_skin("enabled=\"true\" alpha_inc_time=\"0.01\"");
    // Bands of colour over the screen, and a dialog with a dark frame round a light face.
    write_image("data/gfx/main.png", 320, 240, [](int x, int y) {
        static const std::uint32_t bands[] = {0xE03020, 0xF0A020, 0x40B040, 0x3070E0, 0x9040C0};
        const std::uint32_t band = bands[x * 5 / 320];
        const int shade = 255 - y / 2;
        auto channel = [&](int shift) { return ((band >> shift & 0xFF) * shade / 255) << shift; };
        return 0xFF000000u | channel(16) | channel(8) | channel(0);
    });
    write_image("data/gfx/dialog.png", 160, 100, [](int x, int y) {
        const bool frame = x < 6 || y < 6 || x >= 154 || y >= 94;
        return frame ? 0xFF604020u : 0xFFFFE8B0u;
    });
    BasicScreen main(*m_screens, "menu/main");
    m_screens->push_screen(&main);
    step();
    m_widgets->update_widgets(); // the drawer is made
    const std::shared_ptr<Lumo::MemoryImage> before = zorva::lumo::render_screen_to_memory_image();
    ASSERT_TRUE(lumo_test::write_picture("screen_before_dialog.png", *before));
    // The screen in its colours: the first band, a little shaded at the top.
    EXPECT_TRUE(near(pixel(*before, 10, 10), 219, 47, 31)) << std::hex << pixel(*before, 10, 10);
    BasicScreen dialog(*m_screens, "menu/dialog");
    m_screens->push_modal_screen(&dialog);
    step();
    m_widgets->update_widgets(); // the picture is taken and fully faded in
    ASSERT_NE(drawer_of(main), nullptr);
    ASSERT_TRUE(drawer_of(main)->covers_screen());

    const std::shared_ptr<Lumo::MemoryImage> frame = zorva::lumo::render_screen_to_memory_image();
    ASSERT_EQ(frame->get_width(), 320);
    ASSERT_TRUE(lumo_test::write_picture("inactive_screen_under_dialog.png", *frame));
    // The grey picture, dimmed by half by the dialog's background, and the dialog centred in
    // its colours.
    auto dimmed = [&](int x, int y) {
        const std::uint32_t was = pixel(*before, x, y);
        const int grey =
            static_cast<int>((was >> 16 & 0xFF) + (was >> 8 & 0xFF) + (was & 0xFF)) / 3;
        return grey * 127 / 255;
    };
    for (const auto& [x, y] : {std::pair{10, 10}, {300, 230}, {79, 69}, {200, 20}}) {
        const int grey = dimmed(x, y);
        EXPECT_TRUE(near(pixel(*frame, x, y), grey, grey, grey))
            << x << "," << y << ": " << std::hex << pixel(*frame, x, y);
    }
    EXPECT_TRUE(near(pixel(*frame, 120, 100), 0xFF, 0xE8, 0xB0))
        << std::hex << pixel(*frame, 120, 100);
    EXPECT_TRUE(near(pixel(*frame, 82, 72), 0x60, 0x40, 0x20)) << std::hex << pixel(*frame, 82, 72);
}

} // namespace

// Buttons driven through the screen system's dispatch: the hover and press states with their
// sounds and the click rule, a control above taking the cursor, the alpha mask and the cursor
// the button shows itself, tooltips while hovered, the check button's toggling and images, and
// the image-text button's templates, fitting, captions and animation hits; with a picture of
// the four states.
#include "lumo/controls/button_dispatch_fixture.h"

#include "framework/rasterizer/triangle_drawers.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/gui/Skin.h"
#include "lumo/input/events.h"
#include "lumo/picture.h"

#include "framework/app/cursor_numbers.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "platform/win32/window.h"
#include "zorva/io/files/FStream.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zorva::lumo;
using Lumo::testing::RecordingImage;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

// The images of tests/fixtures/buttons under ids of the skin paths that use them, and the
// shipped image font as the captions' font.
const char* const k_manifest = R"(<?xml version="1.0" encoding="utf-8"?>
<ResourceManifest>
  <Resources id="Buttons">
    <Image path="data/buttons/push/normal.png" id="menu/push/normal"/>
    <Image path="data/buttons/push/active.png" id="menu/push/active"/>
    <Image path="data/buttons/push/selected.png" id="menu/push/selected"/>
    <Image path="data/buttons/push/disabled.png" id="menu/push/disabled"/>
    <Image path="data/buttons/push/normal.png" id="menu/masked/input_mask"/>
    <Image path="data/buttons/check/normal.png" id="menu/check/normal"/>
    <Image path="data/buttons/check/active.png" id="menu/check/active"/>
    <Image path="data/buttons/check/selected.png" id="menu/check/selected"/>
    <Image path="data/buttons/check/disabled.png" id="menu/check/disabled"/>
    <Image path="data/buttons/check/checked-normal.png" id="menu/check/checked-normal"/>
    <Image path="data/buttons/check/checked-active.png" id="menu/check/checked-active"/>
    <Image path="data/buttons/check/checked-selected.png" id="menu/check/checked-selected"/>
    <Image path="data/buttons/check/checked-disabled.png" id="menu/check/checked-disabled"/>
    <Image path="data/buttons/push/normal.png" id="menu/buttons/menu/normal"/>
    <Image path="data/buttons/push/active.png" id="menu/buttons/menu/active"/>
    <Image path="data/buttons/push/selected.png" id="menu/buttons/menu/selected"/>
    <Image path="data/buttons/push/disabled.png" id="menu/buttons/menu/disabled"/>
    <Font path="data/fonts/dejavu_sans_16.txt" id="menu/buttons/menu/font"/>
    <Image path="data/buttons/push/normal.png" id="menu/own/normal"/>
  </Resources>
</ResourceManifest>
)";

const char* const k_skin = R"(<menu>
  <plain><sound path="snd/%state%.wav"/></plain>
  <push/>
  <masked/>
  <check/>
  <buttons>
    <menu sound_path="snd/%state%_%state%.wav">
      <normal color="250;250;255"/>
      <active color="40;30;0"/>
      <selected color="200;220;255"/>
      <disabled color="70;70;70"/>
    </menu>
    <sized dimensions="150;50"><normal animation_3d_path="anims/glow.a3d"/></sized>
    <bare/>
  </buttons>
  <start type="menu" text_path="start"/>
  <options type="menu" text_path="options"/>
  <quit type="menu" text_path="quit"/>
  <back type="menu" text_path="back"/>
  <own text_path="own"/>
  <silent type="bare" text_path="start"/>
  <hit type="sized"/>
</menu>
)";

const char* const k_texts = R"(<menu><buttons><start>Start</start><own>Own</own>
<options>Options</options><quit>Quit</quit><back>Back</back></buttons></menu>)";

class ButtonTest : public lumo_test::ButtonDispatchTest {
protected:
    void SetUp() override {
        ButtonDispatchTest::SetUp();
        std::filesystem::copy(std::string(LUMO_FIXTURES_DIR) + "/buttons", native("data/buttons"),
                              std::filesystem::copy_options::recursive);
        copy_font();
        for (const char* state : {"activated", "deactivated", "selected", "deselected"})
            put(std::string("data/snd/") + state + ".wav", "RIFF");
        put("properties/resources.xml", k_manifest);
        skin_with(k_skin, k_texts).load_resources("Buttons");
        start_dispatch();
    }
    // What drawing the control alone records.
    static std::vector<std::string> drawn(Control& control) {
        RecordingImage target(640, 480);
        Lumo::Graphics g(&target);
        control.draw_into(g, 0, 0);
        return target.take();
    }
};

// Takes every cursor event it is given while it is visible.
class Cover : public Control {
public:
    bool accepts(const events::Event& event) override {
        return dynamic_cast<const CursorEvent*>(&event) != nullptr;
    }
    bool handle(const events::Event&) override { return true; }
};

TEST_F(ButtonTest, HoverPressAndReleaseMakeTheSoundsAndOnlyACompleteClickCounts) {
    struct Case {
        const char* name;
        const char* steps; // m: move in, o: move out, p: press, r: release, c: a cover comes
        std::vector<std::string> sounds;
        int clicks;
    } const cases[] = {
        {"click", "mpr", {"activated", "selected", "deselected"}, 1},
        {"drag out", "mpor", {"activated", "selected", "deactivated", "deselected"}, 0},
        {"drag in", "opmr", {"activated"}, 0},
        {"covered", "mcm", {"activated", "deactivated"}, 0},
        {"press under a cover", "cmpr", {}, 0},
        // A press seen here always ends, even when a control above took the release.
        {"release under a cover", "mpcr", {"activated", "selected", "deselected"}, 1},
        // The release was missed: the next press ends the press without a click.
        {"pressed twice", "mpp", {"activated", "selected", "deselected"}, 0},
    };
    for (const Case& row : cases) {
        int clicks = 0;
        BasicButton button(&m_root, "menu/plain");
        button.set_position(Point(100, 100));
        button.set_dimensions(Size(100, 40));
        button.set_on_activated([&] {
            ++clicks;
            // After the release's sound.
            EXPECT_EQ(m_sounds.m_asked.back().substr(m_sounds.m_asked.back().rfind('\\') + 1),
                      "deselected");
        });
        Cover cover;
        cover.set_position(Point(0, 0));
        cover.set_dimensions(Size(640, 480));
        move(0, 0);
        sounds();
        for (const char* step = row.steps; *step; ++step) {
            switch (*step) {
            case 'm':
                move(150, 120);
                break;
            case 'o':
                move(10, 10);
                break;
            case 'p':
                press();
                break;
            case 'r':
                release();
                break;
            case 'c':
                m_root.add_control(&cover);
                break;
            }
        }
        EXPECT_EQ(sounds(), row.sounds) << row.name;
        EXPECT_EQ(clicks, row.clicks) << row.name;
    }
}

TEST_F(ButtonTest, StatesAndTheSoundPathFromTheSkin) {
    BasicButton button(&m_root, "menu/plain");
    EXPECT_EQ(button.sound_path(), "data/snd/%state%.wav");
    button.set_position(Point(0, 0));
    button.set_dimensions(Size(50, 50));
    EXPECT_EQ(button.state(), BasicButton::k_normal);
    move(10, 10);
    EXPECT_EQ(button.state(), BasicButton::k_active);
    press();
    EXPECT_EQ(button.state(), BasicButton::k_selected);
    move(100, 100);
    EXPECT_EQ(button.state(), BasicButton::k_selected); // pressed, the cursor gone
    button.disable();
    EXPECT_EQ(button.state(), BasicButton::k_disabled);
    release(); // a disabled button hears nothing
    button.set_enabled(true);
    EXPECT_EQ(button.state(), BasicButton::k_selected);

    // Every "%state%" becomes the event's name; without one, one file for all four events. A
    // missing file is asked for again once its silent stand-in is written.
    const lumo_test::DesignerRun designer;
    sounds();
    button.set_sound_path("data/snd/%state%-%state%.wav");
    move(10, 10);
    button.set_sound_path("data/snd/activated.wav");
    move(100, 100);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"activated-activated", "activated-activated",
                                                  "activated"}));
    EXPECT_TRUE(has("data/snd/activated-activated.wav"));
}

TEST_F(ButtonTest, AMaskHitsOnlyItsOpaquePixelsAndTheButtonThenShowsTheHandItself) {
    // From the skin: pixel-exact, but the widget's hand cursor stays in charge.
    m_app->set_cursor(Lumo::cursor_number::arrow);
    BasicButton skinned(&m_root, "menu/masked");
    EXPECT_EQ(m_app->get_cursor(), Lumo::cursor_number::arrow); // only once the mouse is over
    skinned.set_position(Point(100, 100));
    skinned.set_dimensions(Size(100, 40));
    EXPECT_TRUE(skinned.widget()->m_hand_cursor);
    EXPECT_TRUE(skinned.contains(Point(150, 120)));
    EXPECT_FALSE(skinned.contains(Point(100, 100))); // a transparent corner
    m_app->set_cursor(Lumo::cursor_number::arrow);
    move(150, 120);
    EXPECT_EQ(m_app->get_cursor(), Lumo::cursor_number::arrow);
    move(100, 100);
    press();
    EXPECT_EQ(skinned.state(), BasicButton::k_normal); // the corner was not hit
    release();
    skinned.hide();

    BasicButton button(&m_root, "menu/plain");
    button.set_position(Point(100, 100));
    button.set_dimensions(Size(100, 40));
    std::shared_ptr<Lumo::Image> mask = std::make_shared<Lumo::MemoryImage>();
    mask->Create(100, 40); // transparent but for one column
    for (int y = 0; y < 40; ++y)
        static_cast<Lumo::MemoryImage*>(mask.get())->GetBits()[y * 100 + 50] = 0xFF000000u;
    button.set_input_mask(mask);
    EXPECT_FALSE(button.widget()->m_hand_cursor);
    move(150, 120);
    EXPECT_EQ(m_app->get_cursor(), Lumo::cursor_number::hand);
    move(151, 120);
    EXPECT_EQ(m_app->get_cursor(), Lumo::cursor_number::arrow);
    move(150, 120);
    button.hide(); // hidden under the cursor: the arrow comes back
    EXPECT_EQ(m_app->get_cursor(), Lumo::cursor_number::arrow);
    button.set_visible(true);
    move(150, 121);
    EXPECT_EQ(m_app->get_cursor(), Lumo::cursor_number::hand);
    button.disable();
    EXPECT_EQ(m_app->get_cursor(), Lumo::cursor_number::arrow);
    button.set_input_mask(nullptr);
    EXPECT_TRUE(button.widget()->m_hand_cursor);
    EXPECT_TRUE(button.contains(Point(101, 101)));
}

TEST_F(ButtonTest, TheTooltipShowsOnlyWhileTheCursorIsOver) {
    BasicButton button(&m_root, "menu/plain");
    button.set_dimensions(Size(50, 50));
    auto tip = std::make_shared<Control>();
    button.set_tooltip(tip);
    EXPECT_EQ(button.tooltip(), nullptr);
    move(10, 10);
    EXPECT_EQ(button.tooltip(), tip);
    move(100, 100);
    EXPECT_EQ(button.tooltip(), nullptr);
}

TEST_F(ButtonTest, APushButtonDrawsItsStateImageStretchedAndItsDisabledImageWhileDisabled) {
    ImagePushButton button(&m_root, "menu/push");
    EXPECT_TRUE(button.is_visually_editable());
    button.set_position(Point(0, 0));
    button.set_dimensions(Size(120, 30));
    auto image_of = [&] {
        std::vector<std::string> calls = drawn(button);
        return calls.size() == 1 ? calls[0].substr(0, calls[0].find(" from")) : "?";
    };
    EXPECT_EQ(image_of(), "stretched data/buttons/push/normal.png to (0,0,120,30)");
    move(10, 10);
    EXPECT_EQ(image_of(), "stretched data/buttons/push/active.png to (0,0,120,30)");
    press();
    EXPECT_EQ(image_of(), "stretched data/buttons/push/selected.png to (0,0,120,30)");
    move(300, 300); // still pressed, but shown as left
    EXPECT_EQ(image_of(), "stretched data/buttons/push/normal.png to (0,0,120,30)");
    move(10, 10);
    EXPECT_EQ(image_of(), "stretched data/buttons/push/selected.png to (0,0,120,30)");
    release();
    EXPECT_EQ(image_of(), "stretched data/buttons/push/active.png to (0,0,120,30)");
    button.disable();
    EXPECT_EQ(image_of(), "stretched data/buttons/push/disabled.png to (0,0,120,30)");
    ImagePushButton bare(&m_root, "menu/none");
    EXPECT_TRUE(drawn(bare).empty());
}

TEST_F(ButtonTest, ACheckButtonTogglesOncePerCompleteClick) {
    ImageCheckButton check(&m_root, "menu/check");
    check.set_position(Point(0, 0));
    check.set_dimensions(Size(24, 24));
    std::vector<bool> told;
    check.set_listener([&](bool checked) { told.push_back(checked); });
    auto image_of = [&] {
        std::vector<std::string> calls = drawn(check);
        return calls.size() == 1 ? calls[0].substr(0, calls[0].find(" at")) : "?";
    };
    click_at(10, 10);
    EXPECT_TRUE(check.checked());
    EXPECT_EQ(image_of(), "blit data/buttons/check/checked-active.png");
    press();
    EXPECT_EQ(image_of(), "blit data/buttons/check/checked-selected.png");
    move(100, 100); // dragged off: no toggle
    release();
    EXPECT_TRUE(check.checked());
    EXPECT_EQ(image_of(), "blit data/buttons/check/checked-normal.png");
    click_at(10, 10);
    EXPECT_FALSE(check.checked());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    check.set_checked(false);
    EXPECT_EQ(told.size(), 2u);

    check.set_checked(true);
    check.disable();
    EXPECT_EQ(image_of(), "blit data/buttons/check/checked-disabled.png");
    // Without a disabled image the current one shows.
    ImageCheckButton plain(&m_root, "menu/push");
    plain.set_checked(true);
    plain.disable();
    EXPECT_TRUE(drawn(plain).empty());
}

// --- ImageTextPushButton

TEST_F(ButtonTest, ATypeTakesTheTemplatesLookWhileTheCaptionKeyIsTheNodesOwn) {
    put(m_lang, "menu/start", "position", "200; 300");
    ImageTextPushButton start(&m_root, "menu/start");
    EXPECT_EQ(text_path("menu/start"), "menu/buttons/start");
    EXPECT_EQ(start.text(), L"Start");
    EXPECT_EQ(start.state_image(0), skin().find_image("menu/buttons/menu/normal"));
    EXPECT_EQ(start.state_image(3), skin().find_image("menu/buttons/menu/disabled"));
    EXPECT_EQ(start.sound_path(), "snd/%state%_%state%.wav");
    EXPECT_TRUE(start.is_visually_editable());

    // No "dimensions" in the template: as large as the normal image, centred on its place.
    EXPECT_EQ(start.dimensions(), Size(100, 40));
    EXPECT_EQ(start.position(), Point(200, 300));
    move(250, 320);
    EXPECT_EQ(start.state(), BasicButton::k_active);
    drawn(start);
    EXPECT_EQ(start.dimensions(), Size(110, 44));
    EXPECT_EQ(start.position(), Point(195, 298));
    move(0, 0);
    drawn(start);
    EXPECT_EQ(start.position(), Point(200, 300));
    // Moved by hand, it stays centred on the new place.
    start.set_position(Point(10, 20));
    move(60, 40);
    drawn(start);
    EXPECT_EQ(start.position(), Point(5, 18));

    start.set_state_image(nullptr, 4);
    EXPECT_EQ(start.state_image(4), nullptr);
    EXPECT_EQ(start.state_image(0), skin().find_image("menu/buttons/menu/normal"));

    // Without a type the node is its own template.
    ImageTextPushButton own(&m_root, "menu/own");
    EXPECT_EQ(own.state_image(0), skin().find_image("menu/own/normal"));
    EXPECT_EQ(own.state_image(1), nullptr);
    EXPECT_EQ(own.text(), L"Own");
}

TEST_F(ButtonTest, TheCaptionIsCentredInTheStatesFontAndColour) {
    ImageTextPushButton start(&m_root, "menu/start");
    ASSERT_EQ(start.position(), Point(0, 0));
    Lumo::Font* font = skin().find_font("menu/buttons/menu/font");
    ASSERT_NE(font, nullptr);
    const int width = font->string_width(L"Start");
    RecordingImage expected(640, 480);
    Lumo::Graphics g(&expected);
    font->draw_string(&g, (100 - width) / 2, (40 - font->get_height()) / 2 + font->m_ascent,
                      L"Start", Lumo::Color(250, 250, 255, 255), Lumo::Rect());
    std::vector<std::string> calls = drawn(start);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].substr(0, calls[0].find(" from")),
              "stretched data/buttons/push/normal.png to (0,0,100,40)");
    calls.erase(calls.begin());
    EXPECT_EQ(calls, expected.take());

    // Without images the caption alone is the content.
    for (int state = 0; state < 4; ++state)
        start.set_state_image(nullptr, state);
    drawn(start);
    EXPECT_EQ(start.dimensions(), Size(width, font->get_height()));
}

TEST_F(ButtonTest, AMissingFontIsLoggedPerStateAndOnceMoreWhenACaptionNeedsIt) {
    zorva::testing::LogCapture capture;
    ImageTextPushButton silent(&m_root, "menu/silent");
    for (const char* state : {"normal", "active", "selected", "disabled"})
        EXPECT_NE(capture.text().find(std::string("No ") + state + ".font for menu/silent"),
                  std::string::npos)
            << capture.text();
    // Neither image nor font: nothing to fit to.
    EXPECT_EQ(silent.dimensions(), Size(0, 0));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(drawn(silent).empty());
    const std::string text = capture.text();
    const std::string line = "!m->state_curr().font, base = menu/silent";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << text;
}

// The render's pixel answers for the hit test, the image rectangle does not: an animation whose
// only opaque pixels are a column at x 200 to 210, from the top down to 400.
TEST_F(ButtonTest, AnAnimatedStateIsHitThroughItsAnimationsPixels) {
    // The pixel test's image belongs to the application, which goes at the end of the test.
    struct ReleaseTarget {
        ~ReleaseTarget() { a3d::release_pixel_test_target(); }
    } release_target;
    Lumo::init_triangle_drawers();
    std::filesystem::create_directories(native("anims"));
    {
        std::unique_ptr<ImageLib::Image> texel = ImageLib::Image::create(2, 1);
        texel->m_bits[0] = texel->m_bits[1] = 0xFF000000u;
        ASSERT_TRUE(ImageLib::write_png(native("anims/t.png"), *texel));
        a3d::Animation column;
        a3d::Animation::Mesh& mesh = a3d_test::add_mesh(column, a3d_test::make_texture(2, 1));
        a3d_test::add_square(mesh, 200, 0, 210, -400);
        zorva::io::OFStream file;
        ASSERT_TRUE(file.open("anims/glow.a3d", 0x12, 13));
        column.write(file);
    }
    ImageTextPushButton hit(&m_root, "menu/hit");
    hit.set_position(Point(0, 0));
    EXPECT_EQ(hit.dimensions(), Size(150, 50));
    EXPECT_FALSE(hit.contains(Point(20, 20)));  // inside the rectangle, no animation pixel
    EXPECT_TRUE(hit.contains(Point(205, 300))); // outside it, on an animation pixel
    move(20, 20);
    EXPECT_EQ(hit.state(), BasicButton::k_normal);
    EXPECT_FALSE(hit.contains(Point(305, 0)));
    // Another state without an animation goes back to the rectangle.
    hit.disable();
    EXPECT_TRUE(hit.contains(Point(20, 20)));
    EXPECT_FALSE(hit.contains(Point(205, 300)));
}

// For a look: one templated button in each state, with its caption.
TEST_F(ButtonTest, ImageTextButtonStatesPicture) {
    Lumo::MemoryImage frame;
    frame.Create(560, 100);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(235, 230, 215, 255));
    g.fill_rect(0, 0, 560, 100);
    const char* const captions[] = {"start", "options", "quit", "back"};
    std::vector<std::unique_ptr<ImageTextPushButton>> buttons;
    for (int i = 0; i < 4; ++i) {
        const std::string path = std::string("menu/") + captions[i];
        put(m_lang, path, "position", std::to_string(20 + i * 135) + "; 30");
        buttons.push_back(std::make_unique<ImageTextPushButton>(&m_root, path));
    }
    // Pressed, then the cursor moves on to the next one.
    move(buttons[2]->screen_position().x + 50, 50);
    press();
    move(buttons[1]->screen_position().x + 50, 50);
    buttons[3]->disable();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->state(), i);
    for (auto& button : buttons)
        drawn(*button); // fitted to the state before the frame is drawn
    m_root.draw_into(g, 0, 0);
    // Each button shows its state's plate and its caption in its state's colour.
    const std::uint32_t captions_colours[] = {0xFFFAFAFFu, 0xFF281E00u, 0xFFC8DCFFu, 0xFF464646u};
    std::uint32_t plates[4];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(captions[i]);
        const int x = 20 + i * 135;
        EXPECT_GT(lumo_test::count_near(frame, x, 30, 100, 40, captions_colours[i], 24), 15);
        plates[i] = lumo_test::pixel_at(frame, x + 8, 50);
        EXPECT_NE(plates[i], 0xFFEBE6D7u); // the plate, not the page
        // The page left of it, past the hovered button's glow.
        EXPECT_EQ(lumo_test::pixel_at(frame, x - 10, 50), 0xFFEBE6D7u);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(plates[i], plates[j]) << i << " " << j;
    EXPECT_TRUE(lumo_test::write_picture("image_text_buttons.png", frame));
}

} // namespace

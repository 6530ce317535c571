// The screen control: where its background comes from, how it is drawn, the screen commands it
// turns input into, and the input it swallows for the screens below.
#include "lumo/gui/screen_fixture.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/a3d/textures/TextureCache.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/gui/Skin.h"
#include "lumo/input/events.h"

#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using lumo_test::Log;
using lumo_test::LogScreen;
using zorva::lumo::ScreenControl;
using Size = zorva::math::Dimensions2<int>;

// Adds two things to the common screen fixture: a way to lay out a3d animations on the disk, and
// the clearing of the texture cache they fill. The tests build LogScreens, whose callbacks write
// to m_log, so a command or a draw is checked by comparing that log with the lines expected.
class ScreenControlTest : public lumo_test::ScreenTest {
protected:
    void TearDown() override {
        // Emptied while this test's fixture still stands, so that textures read from one test's
        // files do not carry over into the next.
        zorva::lumo::a3d::TextureCache::clear_for_testing();
        ScreenTest::TearDown();
    }
    // An a3d animation with its textures at the path.
    void put_animation(const std::string& relative) const {
        // copy_file makes no directories, so they are made first. Overwriting is needed because
        // three animations go into "screens/" and each brings the same two texture names; without
        // it the second copy would throw.
        const std::filesystem::path at(native(relative));
        std::filesystem::create_directories(at.parent_path());
        const std::string fixtures = std::string(LUMO_FIXTURES_DIR) + "/a3d/";
        std::filesystem::copy_file(fixtures + "anim_v4.a3d", at,
                                   std::filesystem::copy_options::overwrite_existing);
        // Both names get the contents of quad.png, so the two textures look alike.
        for (const char* texture : {"quad.png", "b.png"})
            std::filesystem::copy_file(fixtures + "quad.png", at.parent_path() / texture,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // The cast is to a reference, so a screen whose control is of another type ends the test with
    // std::bad_cast instead of handing on a null pointer.
    static ScreenControl& root_of(zorva::lumo::BasicScreen& screen) {
        return dynamic_cast<ScreenControl&>(screen.control());
    }
};

// Each row builds one screen and checks which source won. In "menu/both" the skin names an
// animation and an image; the animation is taken and the image stays null.
TEST_F(ScreenControlTest, TheBackgroundComesFromTheAnimationNodeFirstThenTheImageNodes) {
    // The skin writes this one as "anim/bg.a3d", without "data/", while the files in "screens/"
    // are named there with their directory. Both ways of writing a path are thus covered.
    put_animation("data/anim/bg.a3d");
    put_animation("screens/bare.a3d");
    put_animation("screens/written.a3d");
    put_animation("screens/caps.A3D");
    write_quarters("screens/image.png", 64, 32, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    write_quarters("data/gfx/lang.png", 40, 20, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
    put("properties/resources.xml", R"(<ResourceManifest>
  <Resources id="menu/res"><Image path="data/gfx/lang.png" id="menu/res/background"/></Resources>
</ResourceManifest>)");
    // The first text holds the image nodes and the second the animation nodes. "both" and "empty"
    // stand in the two of them, which is what puts the order of the sources to the test.
    skins(R"(<menu>
  <both><background-image path="gfx/lang.png"/></both>
  <lang><background-image path="gfx/lang.png"/></lang>
  <sized><background-image path="gfx/lang.png"/></sized>
  <empty><background-image path="gfx/lang.png"/></empty>
</menu>)",
          R"(<menu>
  <both><backgroundA3D-image path="anim/bg.a3d"/></both>
  <bare><backgroundA3D-image path="screens/bare"/></bare>
  <written><backgroundA3D-image path="screens/written.a3d"/></written>
  <caps><backgroundA3D-image path="screens/caps.A3D"/></caps>
  <image><backgroundA3D-image path="screens/image.png"/></image>
  <empty><backgroundA3D-image path=""/></empty>
</menu>)");
    // The controls' stored sizes: 0 by 0 takes the image's size.
    const struct {
        const char* path;
        bool animation;
        Size image; // (0, 0) for none
        // Written to the language settings as the control's "dimensions".
        const char* stored;
        // The size the control must have once built. A stored size other than 0 by 0 wins over the
        // image: "menu/sized" stays 50 by 45 with an image of 40 by 20.
        Size control;
    } cases[] = {
        {"menu/both", true, {}, "0; 0", {}},
        {"menu/bare", true, {}, "0; 0", {}},    // no file of that name, but one with ".a3d"
        {"menu/written", true, {}, "0; 0", {}}, // the name as the skin writes it, on the disk
        {"menu/caps", false, {}, "0; 0", {}},   // ".A3D" is no animation: tried as an image
        {"menu/image", false, {64, 32}, "0; 0", {64, 32}},
        {"menu/lang", false, {40, 20}, "0; 0", {40, 20}},
        {"menu/sized", false, {40, 20}, "50; 45", {50, 45}},
        {"menu/empty", false, {40, 20}, "0; 0", {40, 20}}, // an empty animation path is none
        {"menu/res", false, {40, 20}, "0; 0", {40, 20}},   // the skin group's "background"
        {"menu/none", false, {}, "0; 0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Must come before the screen is built, because the size is checked straight after
        // construction, with no update in between.
        put(m_lang, c.path, "dimensions", c.stored);
        LogScreen screen(*m_screens, c.path, &m_log);
        ScreenControl& root = root_of(screen);
        // The animation object is dereferenced in every row, so it has to exist even for a screen
        // without an animation; has_animation() tells the two apart.
        EXPECT_EQ(root.background_animation()->has_animation(), c.animation);
        Lumo::Image* image = root.background_image();
        EXPECT_EQ(image ? Size(image->get_width(), image->get_height()) : Size(), c.image);
        EXPECT_EQ(root.dimensions(), c.control);
    }
}

// The same 40 by 20 image goes under two controls: one of 50 by 45, which needs stretching, and
// one that took the image's own size and can be blitted as it is.
TEST_F(ScreenControlTest, TheImageIsStretchedToASizedControlAndTheScreenDrawsOnTop) {
    write_quarters("data/gfx/bg.png", 40, 20, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
    skins(R"(<menu><sized><background-image path="gfx/bg.png"/></sized>
<fit><background-image path="gfx/bg.png"/></fit></menu>)");
    put(m_lang, "menu/sized", "dimensions", "50; 45");
    put(m_lang, "menu/fit", "dimensions", "0; 0");
    LogScreen sized(*m_screens, "menu/sized", &m_log);
    LogScreen fit(*m_screens, "menu/fit", &m_log);
    Lumo::testing::RecordingImage frame(320, 240);
    Lumo::Graphics g(&frame);
    root_of(sized).draw_into(g, 0, 0);
    // take() hands over the calls recorded so far and starts afresh, so each check sees only the
    // draw just before it.
    std::vector<std::string> calls = frame.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("stretched ", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find(" to (0,0,50,45) from (0,0,40,20)"), std::string::npos) << calls[0];
    root_of(fit).draw_into(g, 0, 0);
    calls = frame.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("blit ", 0), 0u) << calls[0];
    // One entry for each draw_into so far: the screen's own drawing runs whether the background
    // was stretched or blitted.
    EXPECT_EQ(m_log, (Log{"control draw", "control draw"}));

    // The debug view fills the control's rectangle first, and leaves the colour as it was.
    m_app->m_collect_3d_stats = true;
    // An unusual colour, so that a draw which left the fill's grey behind would show in the check
    // below.
    g.set_color(Lumo::Color(1, 2, 3, 4));
    root_of(sized).draw_into(g, 0, 0);
    calls = frame.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "fill (0,0,50,45) c100.100.100.255 m0");
    EXPECT_EQ(g.get_color(), Lumo::Color(1, 2, 3, 4));
    // Switched off again so that the next draw is recorded without the debug fill.
    m_app->m_collect_3d_stats = false;

    // A background set by hand replaces the skin's.
    root_of(fit).set_background_image(nullptr);
    root_of(fit).draw_into(g, 0, 0);
    EXPECT_EQ(frame.take(), std::vector<std::string>{});
}

// Every event is sent to both screens. The modal one on top returns true each time, even when no
// command results, while the normal one below returns false and logs nothing.
TEST_F(ScreenControlTest, CommandsOnTheTopScreenOnlyAndOnlyForUnhandledEvents) {
    skins("<menu/>");
    LogScreen below(*m_screens, "", &m_log);
    LogScreen top(*m_screens, "", &m_log);
    m_screens->push_screen(&below);
    m_screens->push_modal_screen(&top);
    step();
    const zorva::lumo::Input& input = m_screens->input();
    // Needed only for its address, as the control that has already handled an event.
    zorva::lumo::StaticFillRect other{std::string()};
    const struct {
        const char* what;
        std::function<bool(ScreenControl&)> send;
        bool handled;
        Log log;
    } cases[] = {
        {"enter",
         [&](ScreenControl& c) { return c.handle(zorva::lumo::KeyPressEvent(input, 13, false)); },
         true,
         {"forward"}},
        {"escape",
         [&](ScreenControl& c) { return c.handle(zorva::lumo::KeyPressEvent(input, 27, false)); },
         true,
         {"back"}},
        {"another key",
         [&](ScreenControl& c) { return c.handle(zorva::lumo::KeyPressEvent(input, 32, false)); },
         true,
         {}},
        {"select press",
         [&](ScreenControl& c) { return c.handle(zorva::lumo::SelectPressEvent(input)); },
         true,
         {"any input"}},
        {"select release",
         [&](ScreenControl& c) { return c.handle(zorva::lumo::SelectReleaseEvent(input)); },
         true,
         {}},
        {"enter handled by a child",
         [&](ScreenControl& c) {
             // Built as a named, changeable object because it has to be marked as handled before
             // it is sent. The top screen still returns true, but "forward" must not run a second
             // action for the same key.
             zorva::lumo::KeyPressEvent event(input, 13, false);
             event.set_handled(&other);
             return c.handle(event);
         },
         true,
         {}},
        {"select handled by a child",
         [&](ScreenControl& c) {
             zorva::lumo::SelectPressEvent event(input);
             event.set_handled(&other);
             return c.handle(event);
         },
         true,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        EXPECT_EQ(c.send(root_of(top)), c.handled);
        EXPECT_EQ(m_log, c.log);
        EXPECT_TRUE(root_of(top).accepts(zorva::lumo::SelectPressEvent(input)));
        // The normal screen below the dialog is not on top: nothing is its business.
        m_log.clear();
        // False means the event was not taken, even for Enter, which makes the top screen run
        // "forward".
        EXPECT_FALSE(c.send(root_of(below)));
        EXPECT_EQ(m_log, Log{});
    }

    // A modal screen below another modal one swallows everything and runs nothing.
    LogScreen upper(*m_screens, "", &m_log);
    // The dialog that was on top is now covered. It still returns true, unlike the normal screen
    // above, because it is modal, but Enter no longer logs "forward".
    m_screens->push_modal_screen(&upper);
    step();
    m_log.clear();
    EXPECT_TRUE(root_of(top).handle(zorva::lumo::KeyPressEvent(input, 13, false)));
    EXPECT_TRUE(root_of(top).handle(zorva::lumo::SelectPressEvent(input)));
    EXPECT_EQ(m_log, Log{});
}

// Accepts every event; handles them when told to.
class Child : public zorva::lumo::Control {
public:
    bool accepts(const zorva::lumo::events::Event&) override { return true; }
    bool handle(const zorva::lumo::events::Event&) override { return m_handles; }
    // False at first, so that the first key gets past the child to the screen; the test switches
    // it on for the second.
    bool m_handles = false;
};

// Here the keys come in as window messages through the screen manager, not by a direct call of
// handle(), so the order of child before screen is tested too.
TEST_F(ScreenControlTest, EnterThroughTheDispatchRunsForwardUnlessAChildHandledItFirst) {
    skins("<menu/>");
    LogScreen screen(*m_screens, "", &m_log);
    Child child;
    screen.control().add_control(&child);
    m_screens->push_screen(&screen);
    step();
    m_screens->translate(win::WM_KEYDOWN, 13, 0);
    EXPECT_EQ(m_log, Log{"forward"});
    m_log.clear();
    child.m_handles = true;
    // Escape would log "back" if it reached the screen's command; the empty log shows that the
    // child's answer stopped it.
    m_screens->translate(win::WM_KEYDOWN, 27, 0);
    EXPECT_EQ(m_log, Log{});
}

TEST_F(ScreenControlTest, MouseMovesReachTheScreenAndModalControlsAreCentred) {
    skins("<menu/>");
    LogScreen screen(*m_screens, "", &m_log);
    root_of(screen).widget()->mouse_move(3, 4);
    EXPECT_EQ(m_log, Log{"mouse 3,4"});
    // Odd sizes, to show the rounding on the 320 by 240 screen: (320 - 21) / 2 is 149.5 and gives
    // 150, (240 - 11) / 2 is 114.5 and gives 115.
    root_of(screen).set_dimensions({21, 11});
    root_of(screen).set_centred(false);
    EXPECT_EQ(root_of(screen).position(), zorva::math::Point2<int>(0, 0));
    root_of(screen).set_centred(true);
    EXPECT_EQ(root_of(screen).position(), zorva::math::Point2<int>(150, 115));
}

} // namespace

// The 3D-animation screen over prepared animation data: its captions and their typing, the
// animation's play time, what a press or the close button does at each moment, and the ways
// out, each of which pops the screen once and reports once.
#include "gui/screen_data/level_fixture.h"
#include "gui/screen_data/screen_data_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/screen_data/AnimationScreenData.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/story/AnimationA3D_Screen.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/spots/TextSpot.h"
#include "platform/sys/virtual_clock.h"
#include "zorva/io/files/FStream.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;

constexpr float k_scene_duration = 12.0f; // of every animation written here
constexpr float k_scene_step = 0.032f;

// Three captions of 2, 3 and 4 s in each scene, which is named after what it shows.
const char* const k_three_captions = R"(
  <text_fragment_0 life_time="2" position="100; 600" dimensions="400; 40"/>
  <text_fragment_1 life_time="3" position="120; 620" dimensions="300; 30"/>
  <text_fragment_2 life_time="4" position="140; 640" dimensions="200; 20"/>)";

// Notes the sounds the animation starts; plays nothing.
class ScenePlays : public zorva::lumo::a3d::PlaybackSounds {
public:
    ScenePlays() : m_previous(zorva::lumo::a3d::set_playback_sounds(this)) {}
    ~ScenePlays() override { zorva::lumo::a3d::set_playback_sounds(m_previous); }
    int play(int sound_id, bool) override {
        played.push_back(sound_id);
        return static_cast<int>(played.size());
    }
    void stop(int) override {}
    void set_position(int, float) override {}
    void fade_in(int, double) override {}
    void fade_out(int, double) override {}
    double length(int) override { return 10.0; }
    bool is_playing(int) override { return true; }

    std::vector<int> played;

private:
    zorva::lumo::a3d::PlaybackSounds* m_previous;
};

class AnimationA3D_ScreenTest : public gui_test::ScreenDataAppTest {
protected:
    void SetUp() override {
        ScreenDataAppTest::SetUp();
        add_to_skin(R"(<AnimationA3D_Screen>
  <close type="default" position="960; 10" dimensions="50; 30"/>
  <text position="0; 0" dimensions="400; 40"/>
</AnimationA3D_Screen>)");
        const std::string scenes =
            std::string("<level_actions><animation_a3d>") + "<scene>" + k_three_captions +
            "</scene>" + "<slow><animation play_time=\"24\"/>" + k_three_captions + "</slow>" +
            "<zero><animation play_time=\"0\"/>" + k_three_captions + "</zero>" +
            "<speed><text char_appear_speed=\"0.05\"/>" + k_three_captions + "</speed>" +
            "<both><text char_appear_time=\"0.2\" char_appear_speed=\"0.05\"/>" + k_three_captions +
            "</both>" + "<silent/>" + "<missing>" + k_three_captions + "</missing>" +
            "</animation_a3d></level_actions>";
        add_to_skin(scenes);
        add_first_to_properties(
            R"(<AnimationA3D_Screen><text color="250; 240; 200"/></AnimationA3D_Screen>)");
        add_to_manifest_group(
            "menu/AnimationA3D_Screen",
            R"(<Font path="data/fonts/dejavu_sans_16.txt" id="menu/AnimationA3D_Screen/text/font"/>)");
        add_to_texts(R"(<level_actions><animation_a3d><scene>
  <text_fragment_0>First words</text_fragment_0>
  <text_fragment_1>Then these</text_fragment_1>
  <text_fragment_2>And the last</text_fragment_2>
</scene></animation_a3d></level_actions>)");
        for (const char* name : {"scene", "slow", "zero", "speed", "both", "silent"})
            put_animation(name);
        zorva::lumo::app_config().set<std::string>("debug/@skip_actions_animation_a3d", "false");
        zorva::lumo::app_config().sync_values();
    }
    void TearDown() override {
        zorva::lumo::app_config().set<std::string>("debug/@skip_actions_animation_a3d", "false");
        zorva::lumo::app_config().sync_values();
        ScreenDataAppTest::TearDown();
    }

    // An animation of k_scene_duration seconds: the length is the camera track's, which the file
    // keeps.
    void put_animation(const std::string& name) const {
        zorva::io::OFStream file;
        ASSERT_TRUE(file.open(native(gui::animation_a3d_path(name)).c_str(), 0x12, 13));
        auto animation = a3d_test::animation_of_length(0.0f);
        a3d_test::add_camera(*animation, 0, 100, 0);
        auto* track = new zorva::lumo::a3d::Animation::CameraTrack;
        track->add_key({"cam", 0.0f});
        track->add_key({"cam", k_scene_duration});
        animation->set_camera_track(
            zorva::RefHandle<zorva::lumo::a3d::Animation::CameraTrack>(track));
        animation->write(file);
    }

    // The scene's screen pushed over a screen standing in for the map; no step run yet.
    std::shared_ptr<gui::AnimationA3D_Screen> open(const char* name) {
        if (!m_map) {
            at_main_menu();
            m_map = noted("map");
            controller().push_screen(m_map);
            step();
        }
        auto data = std::make_shared<gui::AnimationScreenData>(&screens(), name);
        zorva::game::screen_data_requests()->request(data, false);
        auto screen = std::dynamic_pointer_cast<gui::AnimationA3D_Screen>(
            zorva::game::screen_data_requests()->take(data));
        EXPECT_NE(screen, nullptr) << name;
        if (!screen)
            return nullptr;
        screen->set_on_finished([this](bool interrupted) { m_finished.push_back(interrupted); });
        controller().push_screen(screen);
        return screen;
    }
    void tick(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            win::headless::advance_virtual_time_ms(32);
            step();
        }
    }
    // Steps until the render's time reaches the time. Each tick moves the virtual clock and steps
    // the screens on this thread, so no other thread is waited for; the bound only stops a render
    // whose time never moves, which the caller's assertions report.
    void tick_until_render_time(const gui::AnimationA3D_Screen& screen, float time) {
        for (int guard = 0; guard < 2000 && screen.render().time() < time; ++guard)
            tick();
    }
    bool map_on_top() const { return screens().top_screen() == m_map.get(); }
    int map_pops() const {
        int pops = 0;
        for (const std::string& line : m_log)
            pops += line == "map popped";
        return pops;
    }

    std::shared_ptr<gui_test::NotedScreen> m_map;
    std::vector<bool> m_finished;
};

TEST_F(AnimationA3D_ScreenTest, TheCaptionsComeFromTheSkinInOrderWithTheirBoxes) {
    auto screen = open("scene");
    ASSERT_NE(screen, nullptr);
    const auto& fragments = screen->fragments();
    ASSERT_EQ(fragments.size(), 3u);
    EXPECT_EQ(fragments[1].text, L"Then these");
    EXPECT_EQ(fragments[1].box, (zorva::math::Box2<std::int32_t>{120, 620, 420, 650}));
    EXPECT_FLOAT_EQ(fragments[2].life_time, 4.0f);
    EXPECT_EQ(screen->current_fragment(), 0u);
    EXPECT_EQ(screen->text().text(), L"First words");
    EXPECT_EQ(screen->text().position(), (zorva::math::Point2<int>{100, 600}));
    EXPECT_FLOAT_EQ(screen->play_time(), k_scene_duration) << "the animation's own duration";
    tick();
    EXPECT_EQ(m_finished, std::vector<bool>{});
}

// The animation under its caption, typed whole after a second, centred in its box.
TEST_F(AnimationA3D_ScreenTest, TheSceneIsDrawnUnderItsTypedCaption) {
    auto screen = open("scene");
    ASSERT_NE(screen, nullptr);
    tick(40);
    Lumo::MemoryImage frame;
    frame.Create(1024, 768);
    frame.clear();
    {
        Lumo::Graphics g(&frame);
        screen->on_screen_control_draw(g);
        const zorva::math::Point2<int> at = screen->text().position();
        g.translate(at.x, at.y);
        screen->text().spot().draw(g);
    }
    const std::uint32_t* pixels = frame.GetBits();
    EXPECT_TRUE(gui_test::write_look_picture("animation_a3d_screen.png", pixels, 1024, 768));
    int left = 1024, right = 0;
    for (int y = 600; y < 640; ++y)
        for (int x = 100; x < 500; ++x)
            if ((pixels[y * 1024 + x] & 0xFFFFFFu) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right) << "the caption in its box";
    EXPECT_NEAR((left + right) / 2, 300, 6) << "centred in 100..500";
}

// Three captions of 2, 3 and 4 s over an animation of 12 s played in its own time.
TEST_F(AnimationA3D_ScreenTest, APressLeavesWithinASecondOfACaptionElseMovesToTheNext) {
    auto early = open("scene");
    ASSERT_NE(early, nullptr);
    tick_until_render_time(*early, 2.5f);
    ASSERT_EQ(early->current_fragment(), 1u);
    early->on_any_input();
    EXPECT_EQ(m_finished, std::vector<bool>{true}) << "0.5 s into the second caption";
    tick();
    EXPECT_TRUE(map_on_top());

    auto later = open("scene");
    ScenePlays plays;
    // One sound from 4.5 s to 6 s: the jump lands in it.
    auto sound = std::make_shared<zorva::lumo::a3d::Animation::SoundInfo>();
    sound->start_time = 4.5f;
    sound->stop_time = 6.0f;
    sound->sound_ids = {7};
    later->render().animation()->sounds().push_back(sound);
    tick_until_render_time(*later, 3.5f);
    EXPECT_TRUE(plays.played.empty());
    later->on_any_input();
    EXPECT_EQ(plays.played, std::vector<int>{7}) << "the sound due at 5 s";
    EXPECT_EQ(m_finished.size(), 1u);
    EXPECT_EQ(later->current_fragment(), 2u);
    EXPECT_EQ(later->text().text(), L"And the last");
    EXPECT_FLOAT_EQ(later->render().time(), 5.0f) << "the third caption's start";
    EXPECT_FLOAT_EQ(later->time_left(), 4.0f);
    tick_until_render_time(*later, 6.5f);
    later->on_any_input();
    EXPECT_EQ(m_finished, (std::vector<bool>{true, false})) << "a press on the last caption";
    tick();
    EXPECT_TRUE(map_on_top());
    EXPECT_EQ(map_pops(), 0);
}

TEST_F(AnimationA3D_ScreenTest, AfterTheLastCaptionTheScreenWaitsForTheAnimationsEnd) {
    struct Case {
        const char* scene;
        float story_per_render; // story seconds per second of the animation
        std::size_t soft_checks;
    } const cases[] = {
        {"scene", 1.0f, 0},
        {"slow", 2.0f, 0}, // played in twice its duration
        {"zero", 1.0f, 1}, // a play time of 0 counts as the duration
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        m_finished.clear();
        zorva::testing::LogCapture log;
        auto screen = open(c.scene);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(log.count("EXPECT: play_time not above 0 at menu/level_actions/animation_a3d/" +
                            std::string(c.scene) + "/animation"),
                  c.soft_checks)
            << log.text();
        tick(10);
        EXPECT_NEAR(screen->render().time() * c.story_per_render, 10 * k_scene_step, 1e-4f);
        // The captions last 9 s of story time. These loops tick the virtual clock on this thread
        // and wait for no other; the bounds only stop a screen that never ends.
        for (int guard = 0; guard < 1000 && screen->text().visible(); ++guard)
            tick();
        EXPECT_EQ(screen->current_fragment(), 2u);
        EXPECT_NEAR(screen->render().time() * c.story_per_render, 9.0f, 2 * k_scene_step);
        EXPECT_FALSE(screen->render().finished());
        EXPECT_TRUE(m_finished.empty()) << "the animation is still running";
        for (int guard = 0; guard < 2000 && m_finished.empty(); ++guard)
            tick();
        EXPECT_EQ(m_finished, std::vector<bool>{false});
        EXPECT_GE(screen->render().time(), k_scene_duration) << "its real end";
        tick();
        EXPECT_TRUE(map_on_top());
    }
    EXPECT_EQ(map_pops(), 0);
}

TEST_F(AnimationA3D_ScreenTest, TheCaptionsTypeAtTheSkinsCharacterTime) {
    struct Case {
        const char* scene;
        float char_time;
    } const cases[] = {{"speed", 0.05f}, {"scene", 0.1f}, {"both", 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto screen = open(c.scene);
        ASSERT_NE(screen, nullptr);
        tick(10);
        EXPECT_EQ(screen->text().visible_chars(),
                  static_cast<int>(std::floor(screen->render().time() / c.char_time + 1e-4f)));
        screen->on_close();
        tick();
    }
}

TEST_F(AnimationA3D_ScreenTest, NothingToShowOrTheSkipKeyEndsTheScreenAtItsPush) {
    auto silent = open("silent");
    ASSERT_NE(silent, nullptr);
    tick();
    EXPECT_EQ(m_finished, std::vector<bool>{false}) << "no captions";
    EXPECT_TRUE(map_on_top());

    zorva::lumo::app_config().set<std::string>("debug/@skip_actions_animation_a3d", "true");
    zorva::lumo::app_config().sync_values();
    auto skipped = open("scene");
    tick();
    EXPECT_EQ(m_finished, (std::vector<bool>{false, false}));
    EXPECT_TRUE(map_on_top());
    EXPECT_EQ(map_pops(), 0);
}

// Without its file the screen shows only its captions: finished from the start, every press
// leaves as not cut short.
TEST_F(AnimationA3D_ScreenTest, WithoutTheAnimationEveryPressLeavesAndNothingIsDrawn) {
    auto screen = open("missing");
    ASSERT_NE(screen, nullptr);
    tick(40);
    EXPECT_FALSE(screen->render().has_animation());
    Lumo::MemoryImage frame;
    frame.Create(64, 64);
    frame.clear();
    {
        Lumo::Graphics g(&frame);
        screen->on_screen_control_draw(g);
    }
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(frame.GetBits()[i], 0u) << i;
    screen->on_any_input();
    EXPECT_EQ(m_finished, std::vector<bool>{false});
    tick();
    EXPECT_TRUE(map_on_top());
}

TEST_F(AnimationA3D_ScreenTest, TwoWaysOutInOneStepPopOnceAndReportOnce) {
    auto screen = open("scene");
    ASSERT_NE(screen, nullptr);
    tick(3);
    screen->on_close();
    screen->on_any_input();
    screen->on_close();
    EXPECT_EQ(m_finished, std::vector<bool>{true}) << "the close button while it runs";
    tick();
    EXPECT_TRUE(map_on_top());
    EXPECT_EQ(map_pops(), 0);
}

} // namespace

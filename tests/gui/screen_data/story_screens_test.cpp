// The dialog and animation screen data taken from a request list: what their preparation
// loads, the animation screen built from them and how it ends, and the skin group a data holds
// once for as long as it lives. The dialog screen's own cases are in tests/gui/story.
#include "gui/screen_data/level_fixture.h"
#include "gui/screen_data/screen_data_fixture.h"

#include "gui/app/game_functions.h"
#include "gui/screen_data/AnimationScreenData.h"
#include "gui/screen_data/DialogScreenData.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/story/AnimationA3D_Screen.h"
#include "gui/story/DialogScreen.h"

#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/ResourceManager.h"
#include "zorva/io/files/FStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace gui = zorva::game::gui;

// SetUp() writes the skin, the resource manifest and the animation file, and only then does a test
// start the game with started() or at_main_menu().
class StoryScreensTest : public gui_test::ScreenDataAppTest {
protected:
    void SetUp() override {
        ScreenDataAppTest::SetUp();
        add_to_skin(R"(<quest_dialog>
  <header position="100; 100" dimensions="600; 30"/>
  <text position="100; 150" dimensions="600; 200"/>
</quest_dialog>)");
        // One short caption: a scene without any ends at its push.
        add_to_skin(R"(<level_actions><animation_a3d><door>
  <text_fragment_0 life_time="0.2">The door</text_fragment_0>
</door></animation_a3d></level_actions>)");
        // The picture makes the group visible from outside: the skin finds it while the group is
        // loaded and not once it has been given back.
        add_to_manifest_group(
            "menu/quest_dialog",
            R"(<Image path="data/main/background.png" id="menu/quest_dialog/background"/>)");
        zorva::io::OFStream file;
        ASSERT_TRUE(file.open(
            native("data/Gui/LevelsActions/AnimationsA3D/door/animation.a3d").c_str(), 0x12, 13));
        // Half a second: the length is the camera track's, which the file keeps.
        auto animation = a3d_test::animation_of_length(0.0f);
        // The animation starts with length 0, so the 0.5 seconds come from the last key of the
        // camera track alone.
        a3d_test::add_camera(*animation, 0, 100, 0);
        // Created with a plain new and handed to a RefHandle below, which takes it over; it must
        // not be deleted here.
        auto* track = new zorva::lumo::a3d::Animation::CameraTrack;
        track->add_key({"cam", 0.0f});
        track->add_key({"cam", 0.5f});
        animation->set_camera_track(
            zorva::RefHandle<zorva::lumo::a3d::Animation::CameraTrack>(track));
        animation->write(file);
    }

    // The result is dereferenced without a check, so a test has to start the game before it calls
    // this.
    gui::ScreenDataRequests& requests() const { return *zorva::game::screen_data_requests(); }
    // Every call makes a separate object, so comparing two of them tests equality by content and
    // not by address.
    std::shared_ptr<gui::DialogScreenData> dialog(const char* name) const {
        return std::make_shared<gui::DialogScreenData>(
            &screens(), gui::DialogScreen::screen_skin_name(), name, 3);
    }
    // A group with no entry counts as 0, so one that was never loaded and one that was given back
    // look the same.
    int group_uses(const std::string& group) const {
        const auto& counts = m_app->resource_manager()->m_group_use_counts;
        auto found = counts.find(group);
        return found == counts.end() ? 0 : found->second;
    }
};

TEST_F(StoryScreensTest, ADialogThatIsNotThereBuildsNoScreen) {
    at_main_menu();
    auto missing = dialog("nowhere");
    // The data was not requested beforehand, so taking it has to prepare it as well. With no such
    // dialog the result is a null screen, not an exception.
    EXPECT_EQ(requests().take(missing), nullptr);
    EXPECT_EQ(missing->dialog(), nullptr);
    EXPECT_TRUE(dialog("arrival")->equals(*dialog("arrival")));
    EXPECT_FALSE(dialog("arrival")->equals(*missing));
    // The dialog and the animation are both named "door"; only their kinds tell them apart.
    EXPECT_FALSE(dialog("door")->equals(gui::AnimationScreenData(&screens(), "door")));
}

TEST_F(StoryScreensTest, ADataHoldsItsSkinGroupOnceForAsLongAsItLives) {
    started();
    auto arrival = dialog("arrival");
    arrival->prepare();
    // The second preparation must not take the group again: a count of 2 would leave it loaded
    // after the single release when the data goes.
    arrival->prepare();
    EXPECT_TRUE(arrival->resources_loaded());
    EXPECT_EQ(group_uses("menu/quest_dialog"), 1);
    EXPECT_NE(zorva::lumo::skin().find_image("menu/quest_dialog/background"), nullptr);
    // This is the only reference, so the data is destroyed here and its group goes back at once.
    arrival.reset();
    EXPECT_EQ(group_uses("menu/quest_dialog"), 0);
    EXPECT_EQ(zorva::lumo::skin().find_image("menu/quest_dialog/background"), nullptr);
}

// A data that goes on the main thread gives its group back while a loader thread loads one.
TEST_F(StoryScreensTest, AGroupIsGivenBackWhileALoaderThreadLoadsOne) {
    started();
    auto going = dialog("arrival");
    going->prepare();
    auto loading = dialog("farewell");
    requests().request(loading, true);
    zorva::game::screen_data_loader()->start_next();
    // Both data use one group, and the release may fall before, during or after the other's load.
    // Whatever the order, the count has to end at 1: one held by going, one more for loading, one
    // given back.
    going.reset();
    gui_test::wait_until(
        [&] { return requests().state(loading) == gui::ScreenDataLoader::k_prepared; });
    EXPECT_TRUE(loading->resources_loaded());
    EXPECT_EQ(group_uses("menu/quest_dialog"), 1);
}

TEST_F(StoryScreensTest, TheAnimationScreenPlaysTheAnimationOnceThenEnds) {
    at_main_menu();
    auto door = std::make_shared<gui::AnimationScreenData>(&screens(), "door");
    EXPECT_EQ(door->skin_path(), "menu/AnimationA3D_Screen");
    EXPECT_EQ(door->description(), "AnimationScreenData(door)");
    // The animation is asked for from the data's own cache right after this, so the preparation
    // must already have run here.
    requests().request(door, false);
    const auto animation =
        door->images_cache().load_a3d("data/Gui/LevelsActions/AnimationsA3D/door/animation.a3d");
    ASSERT_NE(animation, nullptr) << "loaded by the preparation";

    auto screen = std::dynamic_pointer_cast<gui::AnimationA3D_Screen>(requests().take(door));
    ASSERT_NE(screen, nullptr);
    // The screen plays the very object from the cache, not a second copy read from the file.
    EXPECT_EQ(screen->render().animation(), animation);
    const float length = screen->render().length();
    ASSERT_GT(length, 0.0f);
    std::vector<bool> finished;
    screen->set_on_finished([&](bool interrupted) { finished.push_back(interrupted); });
    controller().push_screen(screen);
    // With a length of 0.5 this is 0.5 / 0.032 = 15.6, cut to 15, plus 3, so 18 steps. That covers
    // 0.576 seconds and keeps the loop from running forever if the screen never ends.
    const int steps = static_cast<int>(length / 0.032f) + 3;
    for (int i = 0; i < steps && finished.empty(); ++i)
        step();
    // The vector records each call as well as its flag, so a single false means finished once and
    // not interrupted.
    EXPECT_EQ(finished, std::vector<bool>{false});
    step();
    // The test still holds the screen, so its address cannot have been reused by another screen
    // when it is compared here.
    EXPECT_NE(screens().top_screen(), screen.get());
}

TEST_F(StoryScreensTest, AClickEndsTheAnimationScreenEarly) {
    at_main_menu();
    auto door = std::make_shared<gui::AnimationScreenData>(&screens(), "door");
    auto screen = std::dynamic_pointer_cast<gui::AnimationA3D_Screen>(requests().take(door));
    ASSERT_NE(screen, nullptr);
    std::vector<bool> finished;
    screen->set_on_finished([&](bool interrupted) { finished.push_back(interrupted); });
    controller().push_screen(screen);
    step();
    // The callback runs inside this call, before any further step, and gets true because the
    // animation was cut short.
    screen->on_any_input();
    EXPECT_EQ(finished, std::vector<bool>{true});
    step();
    // The step after the click must not report the end a second time.
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_NE(screens().top_screen(), screen.get());
}

} // namespace

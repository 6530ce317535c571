// The level's end waits for its 3D animations: the field with its bar shown by an animation of
// 3 s and a minimum play time of 2 s completes its mission at 0.5 s, and the level's completion
// runs only once the animation has played 2 s.
#include "gui/drawers/a3d_files.h"
#include "gui/level/desktop_fixture.h"

#include "gui/drawers/a3d/PresentationDrawerA3D.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/tasks/TaskListInterface.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/Mission.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;

class A3dLevelEndTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // The completion itself is what is watched, not the screen that would follow it.
        set_common_skin("", gui_test::k_no_level_complete_screen);
        replace_in_("data/Logic/Objects/Static.xml", "file_name=\"bar.png\"",
                    "file_name=\"bar\" out_type=\"animation_3d\"");
        replace_in_("data/logic/levels/field.xml", "<level prize=\"100\">",
                    "<level prize=\"100\" a3d_play_time_min_before_level_complete=\"2\">");
        gui_test::put_a3d_animation(program() / "data/Gui/Objects", "bar", 3.0f);
    }
    void replace_in_(const std::string& file, const std::string& from,
                     const std::string& to) const {
        const std::filesystem::path path = program() / file;
        std::ifstream in(path, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file;
        text.replace(at, from.size(), to);
        m_sandbox->write_file(path.string(), text);
    }
    // The bar's drawer: the seconds its animation has played.
    static float bar_played(gui::GameDesktop& desktop) {
        const auto bar = desktop.game().find_obj(zorva::BasicStrDup("bar"));
        const auto renderer =
            std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.renderer_of(bar.get()));
        if (!renderer)
            return -1;
        const auto drawer = std::dynamic_pointer_cast<gui::PresentationDrawerA3D>(
            renderer->presentation_view().current_drawer());
        return drawer ? drawer->played() : -1;
    }
};

TEST_F(A3dLevelEndTest, TheCompletionWaitsUntilTheAnimationHasPlayedTheMinimum) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    int finished = 0;
    desktop.set_on_level_finished([&finished] { ++finished; });
    for (int frame = 0; frame < 1000 && bar_played(desktop) < 0.5f; ++frame)
        step();
    ASSERT_GE(bar_played(desktop), 0.5f) << "the bar plays its animation";
    // The task list's entries, which hold the completion until they have faded, go with it.
    desktop.interface()->set_visible(false);
    if (gui::TaskListInterface* panel = desktop.interface()->task_list())
        panel->clear();
    desktop.game().mission()->do_complete();
    float played_before = bar_played(desktop);
    for (int frame = 0; frame < 1000 && finished == 0; ++frame) {
        played_before = bar_played(desktop);
        step();
    }
    ASSERT_EQ(finished, 1);
    EXPECT_LT(played_before, 2.0f) << "held back until the step that reached the minimum";
    EXPECT_GE(bar_played(desktop), 2.0f);
}

} // namespace

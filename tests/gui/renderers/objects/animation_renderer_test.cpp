// The free-standing animation renderer: k_obj_animation shows a presentation at its position with
// the play time it was given while the shared presentation keeps its own, an unknown id gives no
// renderer, the three ways a renderer ends, and a compound presentation shown without parts.
#include "gui/drawers/a3d_files.h"
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/compound/PresentationDrawerCompound.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/objects/AnimationRenderer.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::BasicStrDup;

// Drives the free-standing renderer from both ends: through the desktop's game action, where the
// new renderer is looked up in the desktop's own list, and directly, where a test holds the
// renderer and steps its clock by hand. Both ways start from presentation data the test has
// registered with the level's objects data manager, backed by pictures written under the program's
// objects folder. Files and data must therefore be in place before a renderer is made. The update
// comes before the view's drawer is looked at.
class AnimationRendererTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        start();
        m_level = &pushed_level("0;0");
    }
    std::filesystem::path objects() const { return program() / "data/Gui/Objects"; }
    // A strip of frames of 8 x 8 under the objects folder, or a still picture for one frame.
    void put_strip(const std::string& name, int frames) const {
        // Frames are stacked downwards, so 4 frames give an 8 x 32 picture, and the frame count
        // should match the rows given to add().
        auto image = ImageLib::Image::create(8, 8 * frames);
        // Every pixel is opaque, so a test can tell drawn from undrawn by the alpha byte alone.
        for (int i = 0; i < 8 * 8 * frames; ++i)
            image->m_bits[static_cast<std::size_t>(i)] = 0xFF2040C0u;
        ASSERT_TRUE(ImageLib::write_png((objects() / (name + ".png")).string(), *image));
    }
    // Registers the presentation under its name and returns the registered object itself, so
    // changes made through the result before a renderer is created count for it.
    std::shared_ptr<logic::PresentationData> add(const std::string& name, logic::OutType type,
                                                 std::uint32_t rows = 1) const {
        auto data = std::make_shared<logic::PresentationData>();
        data->id = BasicStrDup(name);
        // A usual presentation names its picture with the extension; the other types get the bare
        // name.
        data->file_name = type == logic::OutType::usual ? name + ".png" : name;
        data->out_type = type;
        data->num_rows = rows;
        // Deliberately unlike the play times the tests ask for, so that a mix-up of the two shows.
        data->play_time = 0.3f;
        m_level->game().objs_data_manager()->data()->presentations[data->id] = data;
        return data;
    }
    // The 7 comes back as the renderer's order, and the layer is expected to be 0.
    static logic::Position at(float x, float y) { return logic::Position(0, 0, {x, y}, 7, true); }
    // Bypasses the desktop's renderer list, so only the test updates the result.
    std::shared_ptr<gui::AnimationRenderer> make(const std::string& name, float play_time) const {
        return gui::AnimationRenderer::create(*m_level, BasicStrDup(name), at(200, 150), play_time);
    }
    // Updates of 0.1 s until it finishes; the seconds it took, or -1 after 10 s.
    static float seconds_to_finish(gui::AnimationRenderer& renderer) {
        // The check follows the update, so the shortest answer is 0.1. Counting steps and dividing
        // by 10 avoids adding up rounding errors.
        for (int step = 1; step <= 100; ++step) {
            renderer.update(0.1f);
            if (renderer.is_finished())
                return static_cast<float>(step) / 10.0f;
        }
        // No expected time is negative, so a renderer that never ends fails the comparison.
        return -1;
    }

    gui::GameDesktop* m_level = nullptr;
};

TEST_F(AnimationRendererTest, GameActionZeroPlaysThePresentationWithItsOwnPlayTime) {
    put_strip("free_strip", 4);
    const auto shared = add("free_strip", logic::OutType::usual, 4);
    shared->animation_looped = false;
    auto& impl = gui::GameDesktopTestAccess::impl(*m_level);
    // The pushed level may have renderers of its own, so the test compares counts instead of
    // expecting one.
    const std::size_t before = impl.m_renderers.size();
    m_level->on_game_action(std::make_shared<logic::GameAction>(
        logic::k_obj_animation,
        std::make_shared<logic::GameActionAnimation>("free_strip", at(200, 150), 2.0f)));
    ASSERT_EQ(impl.m_renderers.size(), before + 1);
    // The new renderer is expected at the end of the list.
    const auto renderer =
        std::dynamic_pointer_cast<gui::AnimationRenderer>(impl.m_renderers.back());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->layer, 0);
    EXPECT_EQ(renderer->order, 7);
    EXPECT_TRUE(renderer->visible_when_locked());
    EXPECT_FLOAT_EQ(shared->play_time, 0.3f) << "the shared presentation keeps its own";
    // Half a second is past the shared 0.3 s but well within the given 2 s.
    renderer->update(0.5f);
    const std::shared_ptr<gui::PresentationDrawer> drawer = renderer->view().current_drawer();
    ASSERT_TRUE(drawer);
    EXPECT_FLOAT_EQ(gui::drawer_play_time(*drawer), 2.0f);
    EXPECT_EQ(renderer->view().position(), zorva::math::Point2<float>(200, 150));
    EXPECT_FALSE(renderer->is_finished()) << "0.5 s of 2";
    Lumo::MemoryImage frame;
    frame.Create(400, 300);
    Lumo::Graphics g(&frame);
    renderer->draw(g);
    // Column 204, row 154 is 4 pixels in from (200, 150) both ways: inside an 8 x 8 frame that has
    // its top left corner there, but just outside one centred there, which would cover 196 to 203.
    // The shift leaves the alpha.
    EXPECT_EQ(frame.GetBits()[154 * 400 + 204] >> 24, 0xFFu) << "drawn at the position";
}

TEST_F(AnimationRendererTest, AnUnknownPresentationGivesNoRendererAndOneLogLine) {
    // Capturing starts before the action so that its log line is caught.
    zorva::testing::LogCapture log;
    auto& impl = gui::GameDesktopTestAccess::impl(*m_level);
    const std::size_t before = impl.m_renderers.size();
    m_level->on_game_action(std::make_shared<logic::GameAction>(
        logic::k_obj_animation,
        std::make_shared<logic::GameActionAnimation>("nobody_knows", at(10, 10), 1.0f)));
    EXPECT_EQ(impl.m_renderers.size(), before);
    EXPECT_EQ(log.count("No presentation of the id: nobody_knows"), 1u) << log.text();
}

TEST_F(AnimationRendererTest, ARendererEndsWithItsAnimationOrElseItsOwnPlayTime) {
    gui_test::put_a3d_animation(objects(), "free_three", 3.0f);
    put_strip("free_once", 2);
    put_strip("free_looped", 2);
    put_strip("free_still", 1);
    add("free_three", logic::OutType::animation_3d);
    // The loop flag is set on the registered data before the renderer is made; it is what
    // separates this row from the looped one.
    add("free_once", logic::OutType::usual, 2)->animation_looped = false;
    add("free_looped", logic::OutType::usual, 2)->animation_looped = true;
    add("free_still", logic::OutType::usual);
    const struct {
        const char* name;
        float play_time;
        float finished_after;
    } rows[] = {
        // The animation's own end, not the play time; the first step is the one whose start
        // rewinds the animation.
        {"free_three", 0.5f, 3.2f},
        {"free_once", 0.8f, 1.0f}, // its given play time, then the step past its end
        {"free_looped", 1.5f, 1.5f},
        {"free_still", 0.0f, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto renderer = make(row.name, row.play_time);
        ASSERT_TRUE(renderer);
        // Also holds for the row with play time 0: nothing ends before its first update.
        EXPECT_FALSE(renderer->is_finished()) << "kept when added";
        // Measured times are multiples of 0.1, so a tolerance just over half a step accepts one
        // step only: 1.5 passes, 1.4 and 1.6 do not.
        EXPECT_NEAR(seconds_to_finish(*renderer), row.finished_after, 0.051f);
    }
}

TEST_F(AnimationRendererTest, ACompoundPresentationIsShownWithoutItsParts) {
    put_strip("free_base", 1);
    put_strip("free_part", 1);
    const auto data = add("free_base", logic::OutType::compound);
    data->file_name = "free_base";
    // The part is added after registering but before the renderer is made, so the drawer finds it.
    data->compound_out_data.parts.push_back({"free_part.png", {0, 0}});
    const auto renderer = make("free_base", 1.0f);
    renderer->update(0.1f);
    const auto compound = std::dynamic_pointer_cast<gui::PresentationDrawerCompound>(
        renderer->view().current_drawer());
    ASSERT_TRUE(compound);
    // The part is there and merely hidden, which a count of 0 would not show.
    ASSERT_EQ(compound->part_count(), 1u);
    EXPECT_EQ(compound->visible_parts, std::vector<bool>{false}) << "no flag is ever set";
    EXPECT_TRUE(compound->image()) << "the base is shown";
}

} // namespace

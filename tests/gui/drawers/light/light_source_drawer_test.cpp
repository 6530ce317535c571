// The light-source and fire drawers: one animation played for ever, the seeded number of cycles
// between two animations, a flame in step with the object's animation, the mirrored flame and
// junction, the light switched off, a missing flame asked for once, light-source data without
// any animation, and the two light readings of an object without a renderer.
#include "gui/drawers/square_drawer.h"
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/light/ObjLightSourceDrawer.h"
#include "gui/drawers/objects/ObjInterface.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/StaticObj.h"
#include "logic/objects/placement/Position.h"
#include "lumo/spots/AnimationSpot.h"
#include "platform/crt/stdlib.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;

// A lamp at (100, 100) whose fire point is (10, 20), its light and clock as the test sets them.
class LampView : public gui::ObjInterface {
public:
    // The default member initializers run before this body, so presentation is already allocated
    // when the fire point is written into it.
    LampView(std::shared_ptr<logic::Shape> lamp_shape,
             std::shared_ptr<logic::LightSourcePresentationData> light_data)
        : m_shape(std::move(lamp_shape)), light(std::move(light_data)) {
        presentation->light_source = std::make_shared<logic::presentation_data::LightSource>();
        presentation->light_source->fire_point = {10, 20};
    }
    bool expired() const override { return false; }
    const logic::Position& position() const override { return place; }
    const std::shared_ptr<logic::Shape>& shape() const override { return m_shape; }
    bool light_on() const override { return lit; }
    // Both clocks are plain fields that start at 0, which matches no flame's length here, so a
    // flame runs on its own time unless a test sets object_play_time to that length.
    float play_time() const override { return object_play_time; }
    float time() const override { return object_time; }
    std::shared_ptr<logic::ObjData> obj_data() const override { return nullptr; }
    std::shared_ptr<logic::PresentationData> presentation_data() const override {
        return presentation;
    }
    std::shared_ptr<logic::ShadowData> shadow_data() const override { return nullptr; }
    std::shared_ptr<logic::LightSourcePresentationData> light_source_data() const override {
        return light;
    }

    std::shared_ptr<logic::Shape> m_shape;
    std::shared_ptr<logic::LightSourcePresentationData> light;
    std::shared_ptr<logic::PresentationData> presentation =
        std::make_shared<logic::PresentationData>();
    logic::Position place;
    // Read again through light_on() at an update, so a test can switch the lamp between two
    // updates of the same drawer.
    bool lit = true;
    float object_play_time = 0;
    float object_time = 0;
};

// Two rows match the two-frame strip that put_flame makes. The lighting keys stay empty, and a
// burning flame without keys has intensity 1, so only tests about keys need to fill them in.
logic::LightingAnimation flame_(const std::string& file, float play_time) {
    logic::LightingAnimation animation;
    animation.file_name = file;
    animation.num_rows = 2;
    animation.play_time = play_time;
    return animation;
}

// Each test caches its flames, describes the lamp with view() and drives a drawer through update()
// with a time step in seconds. The level is held by plain pointer and belongs to the base fixture.
class LightSourceDrawerTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        start();
        m_level = &loose_desktop("0;0");
        m_lamp = std::make_shared<gui::ObjDrawer>(*m_level);
        m_lamp->cache_drawer(std::make_shared<gui_test::SquareDrawer>("lamp", 40.0f));
        // view() hands out the shape of this drawer, so the update that places it comes before any
        // view is made. Position (100, 100) plus the fire point (10, 20) gives the flame's anchor
        // (110, 120).
        m_lamp->update(zorva::BasicStrDup("lamp"), {100, 100}, {}, {}, 0.0f, nullptr);
    }
    void TearDown() override {
        // The drawer was built on *m_level, so it is dropped before the base fixture starts its
        // own teardown.
        m_lamp.reset();
        DesktopTest::TearDown();
    }
    // A strip of two 8 x 8 frames in the desktop's cache under the flame's objects path.
    void put_flame(const std::string& file) const {
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(8, 16);
        std::fill(image->GetBits(), image->GetBits() + 8 * 16, 0xFFFFC040u);
        image->bits_changed();
        // The cache gets no other name for the image, so the path is set before add_image and must
        // match the drawer's spelling exactly, with its mix of backslashes and a forward slash.
        image->m_file_path = "data\\Gui\\Objects/" + file;
        m_level->images_cache().add_image(image);
    }
    // Both lists are taken by value, so changing an animation afterwards does not reach a view
    // already made. Leaving out the change ranges means that a single animation plays without end.
    LampView view(std::vector<logic::LightingAnimation> animations,
                  std::vector<logic::AnimationChange> changes = {}) const {
        auto data = std::make_shared<logic::LightSourcePresentationData>();
        data->light_source_animations = std::move(animations);
        data->animations_changing = std::move(changes);
        return LampView(m_lamp->shape(), data);
    }

    gui::GameDesktop* m_level = nullptr;
    std::shared_ptr<gui::ObjDrawer> m_lamp;
};

TEST_F(LightSourceDrawerTest, OneAnimationWithoutChangeRangesPlaysForEverAndLightsByItsKeys) {
    put_flame("flame_one");
    logic::LightingAnimation only = flame_("flame_one", 0.5f);
    // Two keys share the time 0.5. If the later one wins, intensity climbs from 0 to 0.5 over 0.5
    // s and so equals the cycle time: 0.2 at 0.2 s. With the earlier one it would be 0.4 there.
    only.lighting_animation = {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}};
    LampView lamp = view({only});
    gui::ObjLightSourceDrawer light(*m_level);
    int wraps = 0;
    float before = 0;
    for (int step = 0; step < 50; ++step) {
        light.update(lamp, 0.1f);
        ASSERT_EQ(light.state_index(), 0) << step;
        ASSERT_TRUE(light.fire().spot());
        EXPECT_FLOAT_EQ(light.intensity(), light.fire().cycle_time()) << "the later key wins";
        // A cycle time lower than at the step before means the animation has started over, which
        // gives a count independent of cycles().
        wraps += light.fire().cycle_time() < before;
        before = light.fire().cycle_time();
    }
    // Fifty steps of 0.1 s span about ten cycles of 0.5 s, so five is a loose lower bound; the
    // exact check is the comparison with cycles() below.
    EXPECT_GE(wraps, 5);
    EXPECT_EQ(light.fire().cycles(), wraps);
    EXPECT_FLOAT_EQ(light.fire().duration(), 0.5f);

    // The first lamp keeps its own copy with the keys, hence a new view and a new drawer for the
    // case without them.
    only.lighting_animation.clear();
    LampView plain = view({only});
    gui::ObjLightSourceDrawer unkeyed(*m_level);
    unkeyed.update(plain, 0.1f);
    EXPECT_EQ(unkeyed.intensity(), 1.0f) << "without keys";
}

TEST_F(LightSourceDrawerTest, AnAnimationPlaysTheSeededNumberOfCyclesBeforeTheNext) {
    put_flame("flame_a");
    put_flame("flame_b");
    LampView lamp = view({flame_("flame_a", 0.5f), flame_("flame_b", 0.5f)}, {{2, 4}, {2, 4}});
    // The draws are predicted by running the same generator from the same seed. A range {2, 4}
    // includes both ends and so has 3 values: a remainder of 0, 1 or 2 gives 2, 3 or 4 cycles.
    win::srand(11);
    std::vector<int> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back(2 + win::rand() % 3);
    // Seeding again rewinds the sequence for the drawer. Any other call of win::rand between here
    // and the last switch would shift the draws and break the comparison.
    win::srand(11);
    gui::ObjLightSourceDrawer light(*m_level);
    std::vector<int> switched_at{0}; // the cycles at each change of animation
    int state = -1;
    // Four switches take at most 16 cycles of 0.5 s, about 80 steps, so the limit of 400 only ends
    // the loop when the animation fails to change.
    for (int step = 0; step < 400 && switched_at.size() < 5; ++step) {
        light.update(lamp, 0.1f);
        // The first animation chosen is not a change; its start is the 0 already in the list.
        if (light.state_index() != state && state != -1)
            switched_at.push_back(light.fire().cycles());
        state = light.state_index();
    }
    ASSERT_EQ(switched_at.size(), 5u);
    for (std::size_t k = 1; k < switched_at.size(); ++k) {
        // cycles() keeps counting across a change of animation, so the difference is what one
        // animation played. Draws of 3 and 2 would give switches at 0, 3 and 5.
        const int played = switched_at[k] - switched_at[k - 1];
        EXPECT_GE(played, 2);
        EXPECT_LE(played, 4);
        EXPECT_EQ(played, expected[k - 1]) << k;
    }
    // next_switch() is a total on the same running count, not a number of cycles left. The fifth
    // draw is made at the fourth switch.
    EXPECT_EQ(light.next_switch(), switched_at.back() + expected[4]);
}

TEST_F(LightSourceDrawerTest, ARangeWhoseMaximumIsBelowItsMinimumSwitchesAfterTheMinimum) {
    put_flame("flame_c");
    put_flame("flame_d");
    // The width of the range, maximum - minimum + 1, is 0, -1 and -7 here. With 2 a remainder by
    // that width would divide by zero.
    for (const int maximum : {2, 1, -5}) {
        SCOPED_TRACE(maximum);
        LampView lamp =
            view({flame_("flame_c", 0.5f), flame_("flame_d", 0.5f)}, {{3, maximum}, {3, maximum}});
        gui::ObjLightSourceDrawer light(*m_level);
        light.update(lamp, 0.1f);
        EXPECT_EQ(light.next_switch(), 3) << "the minimum, with nothing to draw from";
    }
}

TEST_F(LightSourceDrawerTest, AFlameAsLongAsTheObjectsAnimationRunsInStepWithIt) {
    put_flame("flame_step");
    LampView lamp = view({flame_("flame_step", 1.0f)});
    // Equal lengths, 1 s for both, are what ties the flame to the object's clock.
    lamp.object_play_time = 1.0f;
    gui::ObjLightSourceDrawer light(*m_level);
    for (int step = 0; step < 100; ++step) {
        // The object's time goes up by 0.037 a step and falls back from 0.999 to 0.036 at step 28,
        // while the drawer is told 0.25 s each time. A flame adding up its own steps would soon
        // miss the tolerance.
        lamp.object_time = static_cast<float>(step * 37 % 1000) / 1000.0f;
        light.update(lamp, 0.25f);
        ASSERT_NEAR(light.fire().cycle_time(), lamp.object_time, 0.0011f) << step;
    }
}

TEST_F(LightSourceDrawerTest, AMirroredObjectMirrorsTheFlameAndItsJunction) {
    put_flame("flame_side");
    logic::LightingAnimation side = flame_("flame_side", 1.0f);
    side.junction_point = {2, 3};
    // The last row is what a junction halved to (1, 1.5) and a frame shrunk about its centre give.
    // The 8 x 8 frame becomes 4 x 4, 2 in from each side, so x is 110 - 1 - 2 = 107 and y is 120 -
    // 1.5 - 2 = 116.5.
    const struct {
        bool mirrored;
        float scale;
        Point at;
    } rows[] = {
        {false, 1.0f, {108, 117}}, // the anchor (110, 120) less the junction
        {true, 1.0f, {104, 117}},  // less (8 - 2, 3)
        {false, 0.5f, {107, 116.5f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mirrored << " " << row.scale);
        LampView lamp = view({side});
        lamp.place.m_third_params.m_reflected_hor = row.mirrored;
        lamp.place.m_third_params.m_scale = row.scale;
        lamp.place.m_drawing_params.m_reflected_hor = !row.mirrored; // not the one that counts
        gui::ObjLightSourceDrawer light(*m_level);
        light.update(lamp, 0.0f);
        ASSERT_TRUE(light.fire().spot());
        EXPECT_EQ(light.fire().spot()->mirror(), row.mirrored);
        EXPECT_FLOAT_EQ(light.fire().spot()->position_f().x, row.at.x);
        EXPECT_FLOAT_EQ(light.fire().spot()->position_f().y, row.at.y);
    }
}

TEST_F(LightSourceDrawerTest, TheLightOffDropsTheFlameAndTheIntensity) {
    put_flame("flame_off");
    LampView lamp = view({flame_("flame_off", 0.5f)});
    gui::ObjLightSourceDrawer light(*m_level);
    light.update(lamp, 0.1f);
    ASSERT_EQ(light.state_index(), 0);
    ASSERT_EQ(light.intensity(), 1.0f);
    // The flame data stays in place, so the dropped spot and the state -1 come from the switch
    // alone.
    lamp.lit = false;
    light.update(lamp, 0.1f);
    EXPECT_EQ(light.state_index(), -1);
    EXPECT_EQ(light.intensity(), 0.0f);
    EXPECT_FALSE(light.fire().spot());
    EXPECT_EQ(light.fire().box(), Box());
    lamp.lit = true;
    light.update(lamp, 0.1f);
    EXPECT_EQ(light.state_index(), 0) << "lit again";
    EXPECT_TRUE(light.fire().spot());
}

TEST_F(LightSourceDrawerTest, AMissingFlameIsLookedUpOnceUntilTheAnimationChanges) {
    const std::string path = "data\\Gui\\Objects/flame_missing";
    // The capture starts before the first update, since that is when the message is logged.
    zorva::testing::LogCapture log;
    LampView lamp = view({flame_("flame_missing", 0.5f)});
    gui::ObjLightSourceDrawer light(*m_level);
    light.update(lamp, 0.1f);
    ASSERT_TRUE(m_level->images_cache().contains_image(path)) << "asked once";
    // The failed lookup left an entry under the path. With it erased, another lookup would put it
    // back and show up in the check after the loop.
    m_level->images_cache().erase_image(path);
    for (int step = 1; step < 100; ++step)
        light.update(lamp, 0.1f);
    EXPECT_FALSE(m_level->images_cache().contains_image(path)) << "never asked again";
    EXPECT_EQ(log.count("The flame loads neither as a3d nor as a picture"), 1u) << log.text();
    EXPECT_FALSE(light.fire().spot());
    EXPECT_FALSE(light.fire().render());
}

TEST_F(LightSourceDrawerTest, LightSourceDataWithoutAnimationsLightsNothing) {
    // The data object exists but its list is empty, which must read the same as a lamp switched
    // off: state -1 and intensity 0.
    LampView lamp = view({});
    gui::ObjLightSourceDrawer light(*m_level);
    for (int step = 0; step < 10; ++step)
        light.update(lamp, 0.1f);
    EXPECT_EQ(light.state_index(), -1);
    EXPECT_EQ(light.intensity(), 0.0f);
    EXPECT_FALSE(light.fire().spot());
}

TEST_F(LightSourceDrawerTest, TheObjectDrawerForwardsTheLightAndTheReadingsNeedARenderer) {
    put_flame("flame_forwarded");
    LampView lamp = view({flame_("flame_forwarded", 0.5f)});
    // Here the flame goes through the light drawer that the object's drawer owns, not one made by
    // the test.
    m_lamp->update_light(lamp, 0.1f);
    EXPECT_EQ(m_lamp->light_source().state_index(), 0);

    // This object was never put into the level, so no renderer is found for it; it and a null
    // pointer both read as unlit.
    logic::StaticObj alone;
    EXPECT_EQ(gui::light_intensity_of(*m_level, &alone), 0.0f);
    EXPECT_EQ(gui::light_state_index_of(*m_level, &alone), -1);
    EXPECT_EQ(gui::light_intensity_of(*m_level, nullptr), 0.0f);
    EXPECT_EQ(gui::light_state_index_of(*m_level, nullptr), -1);
}

} // namespace

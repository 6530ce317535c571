// The 3D animation drawer: a missing file drawn as nothing, the torch-lit colour of a linked
// object, the playing speed following the cursor, the level's end held back until the animation
// has played its minimum (a looping one too), the mirrored presentation point, and the animation
// the loader prepared taken over without a load.
#include "gui/drawers/a3d_files.h"
#include "gui/drawers/image_drawer_fixture.h"
#include "gui/drawers/square_drawer.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/app/packet_sender.h"
#include "gui/drawers/PrecomputeData.h"
#include "gui/drawers/a3d/PresentationDrawerA3D.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;

// The torch, the cursor and the level's minimum as the test sets them.
class TorchGameInterface : public gui_test::SetGameInterface {
public:
    // The position is filled in even when there is no torch; the null picture alone tells the
    // drawer that nothing shines.
    std::shared_ptr<Lumo::Image> light_source_image(Point& position) const override {
        position = torch_position;
        return torch;
    }
    // The fields are read anew at each call, so a test can change the speed or the minimum between
    // two updates of the same drawer.
    float cursor_speed() const override { return speed; }
    float a3d_play_time_min_before_level_complete() const override { return minimum; }

    std::shared_ptr<Lumo::Image> torch;
    Point torch_position;
    float speed = 0;
    float minimum = 0;
};

// Makes 3D animation drawers that ask m_torch for everything about the level, and puts the
// question about the level's end the way the session does, through its packet sender.
class A3dDrawerTest : public gui_test::ImageDrawerTest {
protected:
    void put_animation(const std::string& name, float length, bool looping = false) const {
        gui_test::put_a3d_animation(program() / "data/Gui/Objects", name, length, looping);
    }
    // The out type is what makes the factory choose the 3D drawer for this data.
    static std::shared_ptr<logic::PresentationData> animation_data(const std::string& name) {
        auto data = presentation(name);
        data->out_type = logic::OutType::animation_3d;
        return data;
    }
    // Goes through the general factory, as the game does. The result is null if the factory made
    // some other kind of drawer, so the first tests assert it before use.
    std::shared_ptr<gui::PresentationDrawerA3D>
    a3d_drawer(const std::shared_ptr<logic::PresentationData>& shown,
               const logic::ShapeQuad& params = {}) {
        return std::dynamic_pointer_cast<gui::PresentationDrawerA3D>(
            gui::make_presentation_drawer(m_torch, shown, params, {}, &m_cache, true));
    }
    // The answer to the completion question, asked through the session's sender.
    static bool may_complete() {
        // The payload starts as true and is shared with the action, so a listener that objects
        // changes the very object read below. If nobody listens, the answer stays true.
        auto allowed = std::make_shared<logic::GameActionData_Bool>(true);
        logic::GameAction question(logic::k_game_idle_request, allowed);
        zorva::game::packet_sender()->send_packet(question);
        return allowed->value;
    }

    // A member of the fixture, so it outlives the drawers, which are locals of the test bodies.
    TorchGameInterface m_torch;
};

TEST_F(A3dDrawerTest, AMissingFileGivesARenderThatDrawsAndHitsNothingAndIsLoggedOnce) {
    zorva::testing::LogCapture log;
    const auto shown = a3d_drawer(animation_data("a3d_missing"));
    ASSERT_TRUE(shown);
    // Several updates give the drawer the chance to try the file again; the single log entry below
    // shows that it does not.
    for (int i = 0; i < 5; ++i)
        shown->update(m_torch, 0.1f, &m_cache);
    // The render exists even without an animation, so callers can use it without a null check of
    // their own.
    ASSERT_TRUE(shown->render());
    EXPECT_FALSE(shown->render()->has_animation());
    EXPECT_EQ(log.count("Could not load a3d: data\\Gui\\Objects/a3d_missing.a3d"), 1u)
        << log.text();
    Lumo::MemoryImage frame;
    frame.Create(64, 64);
    Lumo::Graphics g(&frame);
    shown->draw(g, {20, 20});
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(frame.GetBits()[i], 0u) << "nothing drawn";
    EXPECT_EQ(shown->box({20, 20}), Box());
    for (const Point point : {Point(0, 0), Point(5, -5), Point(-3, 2)})
        EXPECT_EQ(shown->pixel_alpha(point), 0u);
    // Counting as finished with a play time of 0 matters for the level's end: an animation that
    // was never loaded must not hold it back.
    EXPECT_TRUE(gui::drawer_animation_finished(*shown));
    EXPECT_EQ(gui::drawer_play_time(*shown), 0.0f);
}

TEST_F(A3dDrawerTest, TheBoxAndTheHitFollowTheDrawingPositionAndTheMirrorNegatesPoints) {
    put_animation("a3d_square", 3.0f);
    // Kept for the second drawer below; the first one is made with the default quad.
    logic::ShapeQuad mirrored;
    mirrored.m_reflected_hor = true;
    const auto shown = a3d_drawer(animation_data("a3d_square"));
    ASSERT_TRUE(shown && shown->render() && shown->render()->has_animation());
    const Box at_origin = shown->box({0, 0});
    ASSERT_LT(at_origin.left, at_origin.right) << "the square shows";
    // Moving the drawing position by (100, 50) moves the box by exactly that much.
    const Box moved = shown->box({100, 50});
    EXPECT_FLOAT_EQ(moved.left, at_origin.left + 100);
    EXPECT_FLOAT_EQ(moved.top, at_origin.top + 50);
    // Asking for a box at some position must leave no trace: the render still stands at the
    // origin, where the hit tests below expect it.
    EXPECT_EQ(shown->render()->position(), Point(0, 0)) << "put back";
    const Point inside((at_origin.left + at_origin.right) / 2,
                       (at_origin.top + at_origin.bottom) / 2);
    // The point is given relative to the drawing position, so the middle of the box measured at
    // the origin can be used as it is.
    EXPECT_EQ(shown->pixel_alpha(inside), 255u);
    EXPECT_EQ(shown->pixel_alpha({at_origin.right + 5, inside.y}), 0u);
    EXPECT_FLOAT_EQ(gui::drawer_play_time(*shown), 3.0f);

    EXPECT_EQ(shown->presentation_point({4, 6}), Point(4, 6));
    const auto mirror = a3d_drawer(animation_data("a3d_square"), mirrored);
    // A horizontal mirror negates x and leaves y alone: (4, 6) becomes (-4, 6).
    EXPECT_EQ(mirror->presentation_point({4, 6}), Point(-4, 6));
}

TEST_F(A3dDrawerTest, TheTorchOverTheLinkedObjectGivesTheColourByTheSmallerBoxsArea) {
    gui::GameDesktop& level = loose_desktop("0;0");
    gui::ObjDrawer linked(level);
    linked.cache_drawer(std::make_shared<gui_test::SquareDrawer>("square", 10.0f));
    // The id matches the name under which the square was cached, so the linked object shows that
    // 10 × 10 square.
    linked.update(zorva::BasicStrDup("square"), {0, 0}, {}, {}, 0.0f, nullptr);
    // The table holds a plain pointer to a local, which is good only as long as this test runs.
    m_game.drawers["lamp"] = &linked;
    // The drawer under test asks m_torch and not m_game, so it needs the table as well.
    m_torch.drawers = m_game.drawers;
    auto torch = std::make_shared<Lumo::MemoryImage>();
    // The torch is 20 × 20 against the square's 10 × 10, so the square is the smaller box and its
    // 100 units of area are the divisor.
    torch->Create(20, 20);

    // The light is the overlap divided by the smaller area. Half over gives 50 / 100 = 0.5, and
    // 255 * 0.5 is cut to 127. An additive picture takes it in its three colours, any other in its
    // alpha. Being apart gives black with full alpha, while a missing object or torch gives all
    // zeros.
    const struct {
        const char* what;
        const char* linked_name;
        bool with_torch;
        Point torch_at;
        bool additive;
        Lumo::Color colour;
    } rows[] = {
        {"fully over, additive", "lamp", true, {-5, -5}, true, {255, 255, 255, 255}},
        {"half over, additive", "lamp", true, {5, -5}, true, {127, 127, 127, 255}},
        {"half over", "lamp", true, {5, -5}, false, {255, 255, 255, 127}},
        {"apart", "lamp", true, {50, 50}, true, {0, 0, 0, 255}},
        {"linked object not found", "nobody", true, {-5, -5}, true, {0, 0, 0, 0}},
        {"no torch picture", "lamp", false, {-5, -5}, true, {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // No such file exists, so the colour has to come from the boxes alone, without an
        // animation.
        auto data = animation_data("a3d_torch_missing");
        data->additive = row.additive;
        data->color_dependence = std::make_shared<logic::presentation_data::ColorDependence>();
        data->color_dependence->obj_data_id = zorva::BasicStrDup(row.linked_name);
        m_torch.torch = row.with_torch ? torch : nullptr;
        m_torch.torch_position = row.torch_at;
        const auto shown = a3d_drawer(data);
        // No update has run yet: the colour is already worked out when the drawer is made.
        EXPECT_EQ(shown->colour(), row.colour);
    }
}

TEST_F(A3dDrawerTest, ThePlayingSpeedFollowsTheCursorBetweenItsTwoSpeeds) {
    put_animation("a3d_speed", 3.0f);
    // Between the two cursor speeds the playing speed is interpolated: for 150 the share is (150 -
    // 100) / (200 - 100) = 0.5, so 0.5 + 0.5 * (2.0 - 0.5) = 1.25. Below 100 and above 200 it
    // stays at the nearer end, as the rows for 50 and 400 show.
    const struct {
        float cursor;
        float played; // after one second
    } rows[] = {{50, 0.5f}, {100, 0.5f}, {150, 1.25f}, {200, 2.0f}, {400, 2.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cursor);
        auto data = animation_data("a3d_speed");
        data->playing_speed_dependence =
            std::make_shared<logic::presentation_data::PlayingSpeedDependence>();
        data->playing_speed_dependence->cursor_speed_0 = 100;
        data->playing_speed_dependence->cursor_speed_1 = 200;
        data->playing_speed_dependence->playing_speed_0 = 0.5f;
        data->playing_speed_dependence->playing_speed_1 = 2.0f;
        m_torch.speed = row.cursor;
        const auto shown = a3d_drawer(data);
        // One update of a whole second makes the time played equal to the playing speed, and 2 s
        // still lie within the 3 s of the animation.
        shown->update(m_torch, 1.0f, &m_cache);
        EXPECT_FLOAT_EQ(shown->time(), row.played);
        EXPECT_FLOAT_EQ(gui::drawer_time(*shown), row.played);
    }

    zorva::testing::LogCapture log;
    auto reversed = animation_data("a3d_speed");
    reversed->playing_speed_dependence =
        std::make_shared<logic::presentation_data::PlayingSpeedDependence>();
    reversed->playing_speed_dependence->cursor_speed_0 = 200;
    reversed->playing_speed_dependence->cursor_speed_1 = 100;
    // Both playing speeds are 1, so whatever share the reversed bounds give, the interpolated
    // speed is 1 and the time can still be checked.
    reversed->playing_speed_dependence->playing_speed_0 = 1.0f;
    reversed->playing_speed_dependence->playing_speed_1 = 1.0f;
    m_torch.speed = 150;
    const auto shown = a3d_drawer(reversed);
    shown->update(m_torch, 1.0f, &m_cache);
    EXPECT_GE(log.count("EXPECT: cursor_speed_0 <= cursor_speed_1"), 1u) << log.text();
    EXPECT_FLOAT_EQ(shown->time(), 1.0f) << "evaluated all the same";
}

TEST_F(A3dDrawerTest, TheLevelsEndWaitsUntilTheAnimationHasPlayedTheMinimum) {
    put_animation("a3d_three", 3.0f);
    put_animation("a3d_loop", 0.5f, true);
    m_torch.minimum = 2.0f;
    {
        // The drawer lives only in this block, so that its end can be observed after the closing
        // brace.
        const auto shown = a3d_drawer(animation_data("a3d_three"));
        shown->start();
        shown->update(m_torch, 1.0f, &m_cache);
        EXPECT_FALSE(may_complete()) << "1 s of 2";
        shown->update(m_torch, 1.0f, &m_cache);
        EXPECT_TRUE(may_complete()) << "2 s played";
        // The minimum is now longer than the animation itself. 1 + 1 + 1.5 = 3.5 s pass its 3 s,
        // and a finished animation has to let the level go although it can never reach 10 s.
        m_torch.minimum = 10.0f;
        shown->update(m_torch, 1.5f, &m_cache);
        EXPECT_TRUE(shown->animation_finished());
        EXPECT_TRUE(may_complete()) << "finished";
        // Starting again clears both the finished state and the time counted so far: 0.5 s of 10
        // holds the level again.
        shown->start();
        shown->update(m_torch, 0.5f, &m_cache);
        EXPECT_FALSE(may_complete()) << "rewound by start";
    }
    // The drawer was holding the level when it went, with 0.5 s played. That is below 2 s too, so
    // only its having stopped listening explains the answer true.
    m_torch.minimum = 2.0f;
    EXPECT_TRUE(may_complete()) << "a drawer that went no longer listens";

    const auto looping = a3d_drawer(animation_data("a3d_loop"));
    ASSERT_TRUE(looping->render()->animation()->cyclic());
    looping->start();
    // Nineteen steps of 0.1 s make 1.9 s, just short of the 2 s minimum. The animation is 0.5 s
    // long and has gone round several times by then, so the time must be summed over the rounds
    // and not read from the position within one.
    for (int step = 0; step < 19; ++step) {
        looping->update(m_torch, 0.1f, &m_cache);
        EXPECT_FALSE(may_complete()) << "step " << step;
    }
    EXPECT_FALSE(gui::drawer_animation_finished(*looping)) << "a looping animation never ends";
    // The last step brings the total to 2.05 s, far enough past 2 s for the rounding of the many
    // small additions not to matter.
    looping->update(m_torch, 0.15f, &m_cache);
    EXPECT_TRUE(may_complete()) << "played the minimum in total";
}

TEST_F(A3dDrawerTest, ADrawerTakesThePreparedAnimationAndLoadsNothing) {
    put_animation("a3d_ready", 1.0f);
    const auto data = animation_data("a3d_ready");
    // This reads the file, so it has to come before the removal below. From then on the animation
    // exists only in the prepared data.
    const std::shared_ptr<gui::presentation_drawer::PrecomputeData> ready =
        gui::presentation_drawer::make_precompute_data(*data, logic::ShapeQuad());
    ASSERT_TRUE(ready);
    std::filesystem::remove(program() / "data/Gui/Objects/a3d_ready.a3d");
    zorva::testing::LogCapture log;
    const auto shown = std::dynamic_pointer_cast<gui::PresentationDrawerA3D>(
        gui::make_presentation_drawer(m_torch, data, {}, {}, &m_cache, false));
    ASSERT_TRUE(shown);
    // Handed over before the first update, so that the drawer has its animation when it is first
    // asked to play.
    shown->set_precomputed(*ready);
    shown->update(m_torch, 0.25f, &m_cache);
    ASSERT_TRUE(shown->render());
    EXPECT_TRUE(shown->render()->has_animation()) << "the prepared one: the file is gone";
    EXPECT_EQ(log.count("Could not load a3d"), 0u) << log.text();
    EXPECT_FLOAT_EQ(shown->time(), 0.25f);
}

// The gallery and the menus make drawers where no level and no session exist.
TEST(A3dDrawerOutsideALevel, ListensToNothingWithoutASession) {
    // A plain TEST without the fixture, so no session has been set up. The null sender is the
    // condition the whole test rests on, hence the ASSERT.
    ASSERT_EQ(zorva::game::packet_sender(), nullptr);
    zorva::testing::LogCapture log;
    auto data = std::make_shared<logic::PresentationData>();
    data->id = zorva::BasicStrDup("a3d_gallery");
    data->file_name = "a3d_gallery";
    data->out_type = logic::OutType::animation_3d;
    // The dummy interface is a temporary that is gone after this statement, so the drawer is asked
    // for nothing but its type afterwards.
    const auto shown =
        gui::make_presentation_drawer(gui::GameInterfaceDummy(), data, {}, {}, nullptr, false);
    ASSERT_TRUE(std::dynamic_pointer_cast<gui::PresentationDrawerA3D>(shown));
    // A failed check inside the game is logged with "EXPECT", as the speed test above shows. None
    // may appear when the drawer finds no sender to listen to.
    EXPECT_EQ(log.count("EXPECT"), 0u) << log.text();
}

} // namespace

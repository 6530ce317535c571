// The renderer bases' contract as the desktop keeps it, the keys every renderer class ends up
// with, and the two reusable flights: the ballistic spot renderer and the image carried to a
// destination while it turns, shrinks and fades.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/editor/EditorInterface.h"
#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/characters/FairyRenderer.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/renderers/coins/CoinsDrawerRenderer.h"
#include "gui/renderers/flights/MovingImageSpot.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::math::Point2;
using zorva::math::Vector2;
using Names = std::vector<std::string>;

// Notes by name what the desktop asks of it.
class Noted : public gui::BasicGameRenderer {
public:
    // Draws and updates go into one shared log, told apart by the "update " in front. The log
    // belongs to the test and must outlive the renderer.
    Noted(gui::GameDesktop& desktop, std::string name, std::int32_t layer_, std::int32_t order_,
          Names& log)
        : BasicGameRenderer(desktop, layer_, order_), m_name(std::move(name)), m_log(&log) {}

    bool is_finished() override { return finished; }
    void draw(Lumo::Graphics&) override { m_log->push_back(m_name); }
    // Not logged, so each renderer drawn leaves a single entry and the expected lists hold plain
    // names.
    void draw_under(Lumo::Graphics&) override {}
    void update(float) override { m_log->push_back("update " + m_name); }
    std::weak_ptr<logic::Obj> obj() const override { return shown; }
    bool visible_when_locked() const override { return when_locked; }

    bool finished = false;
    // True from the start, so a locked game still draws a Noted unless the test clears the flag.
    bool when_locked = true;
    std::weak_ptr<logic::Obj> shown;

private:
    std::string m_name;
    Names* m_log;
};

// The desktop is made on first use, but each test calls start() itself beforehand. What is drawn
// is compared by name and order only.
class RendererContractTest : public gui_test::DesktopTest {
protected:
    // The argument counts only for the call that builds the desktop. A test that needs the editor
    // must therefore pass true the first time, before any add().
    gui::GameDesktop& desktop(bool with_editor = false) {
        if (!m_desktop) {
            // Set before the desktop is made, since the editor is expected on it as soon as
            // desktop(true) returns.
            if (with_editor)
                set_config("debug/@cheating", "true");
            loose_desktop("0;0");
            m_desktop->set_dimensions({1024, 768});
            m_desktop->start_level();
        }
        return *m_desktop;
    }
    std::shared_ptr<Noted> add(const std::string& name, std::int32_t layer, std::int32_t order) {
        auto noted = std::make_shared<Noted>(desktop(), name, layer, order, m_log);
        desktop().add_renderer(noted);
        return noted;
    }
    Names drawn() {
        m_log.clear();
        Lumo::MemoryImage image;
        // Far smaller than the desktop, which does no harm: a Noted never paints, so only the log
        // matters.
        image.Create(64, 64);
        Lumo::Graphics g(&image);
        desktop().draw_scene(g, false, false);
        Names names;
        names.swap(m_log);
        return names;
    }
    void TearDown() override {
        // Put back for every test, whether it asked for the editor or not, so the setting does not
        // reach the next one.
        set_config("debug/@cheating", "false");
        DesktopTest::TearDown();
    }

    Names m_log;
};

TEST_F(RendererContractTest, TheDesktopKeepsTheRendererListAsItsRenderersRelyOn) {
    start();
    // Each case sets up the desktop in arrange() and names what one scene then draws. The cases
    // run in turn on the same desktop.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Names drawn;
    } const cases[] = {
        {"finished on adding: never updated or drawn",
         [this] {
             // Made by hand, because add() would hand it to the desktop before it is finished.
             auto done = std::make_shared<Noted>(desktop(), "done", 0, 0, m_log);
             done->finished = true;
             desktop().add_renderer(done);
             desktop().update_renderers(0.1f);
         },
         {}},
        {"equal keys in adding order, layer 1 before 0 before -1",
         [this] {
             // Added in an order unlike the drawing order. The large order of "back" does not hold
             // it up, since the layer is compared first; the two scene renderers have equal keys
             // and keep the order of adding.
             add("overlay", -1, 0);
             add("scene a", 0, 7);
             add("back", 1, 900000000);
             add("scene b", 0, 7);
         },
         {"back", "scene a", "scene b", "overlay"}},
        {"while locked only what is visible when locked",
         [this] {
             add("kept", 0, 1);
             add("transient", 0, 2)->when_locked = false;
             desktop().lock_game();
         },
         {"kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        m_log.clear();
        EXPECT_EQ(drawn(), c.drawn);
        // Undoes what a case may have left on the shared desktop, the lock and the renderers, so
        // that the next case begins with an empty, unlocked one.
        if (desktop().game_locked())
            desktop().unlock_game();
        Access::impl(desktop()).m_renderers.clear();
    }
}

TEST_F(RendererContractTest, TheEditorsLayerValueDropsTheLayersBelowItComparedUnsigned) {
    start();
    // The first call in this test, so the desktop is built with the editor; the calls in add() and
    // drawn() get the same one.
    gui::GameDesktop& field = desktop(true);
    ASSERT_NE(field.editor(), nullptr);
    add("layer 2", 2, 0);
    add("layer 1", 1, 0);
    add("layer 0", 0, 0);
    add("overlay", -1, 0);
    EXPECT_EQ(drawn(), (Names{"layer 2", "layer 1", "layer 0", "overlay"}))
        << "the hidden editor's value is 0";
    // With the value 2, layers 1 and 0 are below it and drop out, while 2 itself stays. The
    // overlay stays too: -1 read as an unsigned 32-bit number is 4294967295, far above 2.
    field.editor()->set_layer_limit(2);
    EXPECT_EQ(drawn(), (Names{"layer 2", "overlay"}));
}

TEST_F(RendererContractTest, GhostsAreListedWeaklyAndAnObjectsRendererIsTheFirstInTheList) {
    start();
    auto ghost = make_ghost_renderer(desktop());
    desktop().add_renderer(ghost);
    gui::GameDesktop::Impl_& impl = Access::impl(desktop());
    ASSERT_EQ(impl.m_ghost_renderers.size(), 1u);
    EXPECT_EQ(impl.m_ghost_renderers.front().lock(), ghost);
    // Emptying the list is not enough for the ghost to go, as the local pointer still owns it; the
    // reset releases it.
    impl.m_renderers.clear();
    ghost.reset();
    EXPECT_TRUE(impl.m_ghost_renderers.front().expired()) << "gone once the list drops it";
    // The expired entry was still in the ghost list just before, so the answer depends on a ghost
    // being alive and not on the list having entries.
    EXPECT_FALSE(desktop().has_ghost());

    auto obj = std::make_shared<logic::DynamicObj>();
    // Has no object and stands in the list as well, so the lookup must pass over renderers that do
    // not match.
    add("unbound", 0, 0);
    auto first = add("first", 5, 0);
    auto second = add("second", -1, 0);
    // Both show the same object. The first is ahead by adding and by layer, 5 against -1, so the
    // lookup stops there.
    first->shown = obj;
    second->shown = obj;
    EXPECT_EQ(desktop().renderer_of(obj.get()), first) << "although the second is drawn later";
}

TEST_F(RendererContractTest, TheDesktopDrawsItsSceneOnlyWhileEnabled) {
    start();
    // Needs a level the application itself draws, as the enabled flag is tested through
    // draw_dirty() and not by calling draw_scene() directly.
    gui::GameDesktop& level = pushed_level("0;0");
    level.add_renderer(std::make_shared<Noted>(level, "scene", 0, 1, m_log));
    step();
    m_log.clear();
    m_app->draw_dirty();
    EXPECT_EQ(m_log, Names{"scene"});
    // The renderer stays in the list; only the desktop's drawing stops, and the log remains empty.
    level.set_enabled(false);
    m_log.clear();
    m_app->draw_dirty();
    EXPECT_EQ(m_log, Names{});
    level.set_enabled(true);
}

// The keys each renderer class that exists ends up with.
TEST_F(RendererContractTest, EveryRendererClassTakesItsKeys) {
    start();
    gui::GameDesktop& field = desktop();
    // The 3 and the 123 come back as the PlaceRenderer's layer and order: its keys are those of
    // the place it shows, while the other classes without given keys have fixed ones.
    logic::Place place(0, logic::Position(0, 3, {10.0f, 20.0f}, 123, true));
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(4, 4);
    struct Row {
        const char* renderer;
        // Each renderer is built only when its row is reached and is gone after it. None is added
        // to the desktop, so the keys are as the constructor left them.
        std::function<std::unique_ptr<gui::BasicRenderer>()> make;
        std::int32_t layer;
        std::int32_t order;
    } const rows[] = {
        {"PlaceRenderer", [&] { return std::make_unique<gui::PlaceRenderer>(field, place); }, 3,
         123},
        {"CoinsDrawerRenderer", [&] { return std::make_unique<gui::CoinsDrawerRenderer>(field); },
         -1, 850000000},
        {"FairyRenderer", [&] { return std::make_unique<gui::FairyRenderer>(field); }, -1,
         910000000},
        {"GhostRenderer",
         [&] {
             return std::make_unique<gui::GhostRenderer>(field,
                                                         std::make_shared<gui::Ghost>(field, 0.0f));
         },
         -1, 930000000},
        {"SpotRenderer (given)",
         [&] {
             // The 505000000 is given as the layer and the 0 as the order, and the row expects
             // them in just those fields.
             return std::make_unique<gui::SpotRenderer>(
                 image, Point2<float>(), 0.0f, Vector2<float>(), Vector2<float>(), 0.0f, 1.0f, 1.0f,
                 false, 505000000, 0, false, true);
         },
         505000000, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.renderer);
        const std::unique_ptr<gui::BasicRenderer> renderer = row.make();
        EXPECT_EQ(renderer->layer, row.layer);
        EXPECT_EQ(renderer->order, row.order);
    }
}

// A picture of one frame of that size.
std::shared_ptr<Lumo::MemoryImage> picture(int width, int height, std::uint32_t colour) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = colour;
    // The pixels were written straight into the buffer, past the image's own methods, so the image
    // has to be told of the change.
    image->bits_changed();
    return image;
}

using SpotRendererTest = RendererContractTest;

TEST_F(SpotRendererTest, ItFliesBallisticallyForItsTimeAndDrawsOnlyWhenItMay) {
    start();
    const auto image = picture(10, 6, 0xFFFF0000u);
    // The centre is always (100, 50) and the picture 10 x 6; a case varies only the times, the
    // motion and the two flags.
    auto spot = [&](float start_time, float end_time, bool looped, bool always_drawn,
                    Vector2<float> velocity, Vector2<float> acceleration) {
        return std::make_unique<gui::SpotRenderer>(image, Point2<float>(100.0f, 50.0f), 0.0f,
                                                   velocity, acceleration, start_time, end_time,
                                                   1.0f, false, 0, 0, looped, always_drawn);
    };

    // The clock starts at 0.2 and ends at 1.0, which leaves a life of 0.8 s: three updates of 0.2
    // s are not enough, the fourth ends it.
    auto timed = spot(0.2f, 1.0f, false, true, {}, {});
    for (int i = 0; i < 3; ++i) {
        timed->update(0.2f);
        EXPECT_FALSE(timed->is_finished()) << "after update " << i + 1;
    }
    timed->update(0.2f);
    EXPECT_TRUE(timed->is_finished()) << "after 0.8 s";

    auto looped = spot(0.0f, 0.1f, true, true, {}, {});
    // 100 seconds against a span of 0.1 s: a looped spot never runs out, and the life left is
    // infinite, not a large number.
    for (int i = 0; i < 100; ++i)
        looped->update(1.0f);
    EXPECT_FALSE(looped->is_finished());
    EXPECT_TRUE(std::isinf(looped->life_left()));

    // Without acceleration the place depends on the total time alone: after four halves of a
    // second it is at (100 + 20, 50 - 40) = (120, 10).
    auto straight = spot(0.0f, 10.0f, false, true, {10.0f, -20.0f}, {});
    for (int i = 0; i < 4; ++i) {
        straight->update(0.5f);
        const float t = 0.5f * static_cast<float>(i + 1);
        EXPECT_FLOAT_EQ(straight->position().x, 100.0f + 10.0f * t);
        EXPECT_FLOAT_EQ(straight->position().y, 50.0f - 20.0f * t);
    }
    auto falling = spot(0.0f, 10.0f, false, true, {}, {0.0f, 10.0f});
    // The velocity is changed first and then used for the whole step: 50 + 10 * 1 = 60. Moving
    // with the old velocity would leave it at 50, and the exact parabola would give 55.
    falling->update(1.0f);
    EXPECT_FLOAT_EQ(falling->velocity().y, 10.0f);
    EXPECT_FLOAT_EQ(falling->position().y, 60.0f) << "moved with the new velocity";

    // The top-left is the centre less half the cel, truncated toward zero: 4.5 - 5 = -0.5 -> 0.
    auto truncated = std::make_unique<gui::SpotRenderer>(image, Point2<float>(4.5f, 2.7f), 0.0f,
                                                         Vector2<float>(), Vector2<float>(), 0.0f,
                                                         1.0f, 1.0f, false, 0, 0, false, true);
    EXPECT_EQ(truncated->spot().position(), (Point2<int>(0, 0)));
    // The move goes to the exact centre and the corner is worked out again: 14.5 - 5 = 9.5 and
    // 12.7 - 3 = 9.7, both cut to 9. Adding 10 to the old corner would have given 10.
    truncated->move_by({10.0f, 10.0f});
    EXPECT_EQ(truncated->spot().position(), (Point2<int>(9, 9)));

    // The headless display runs without 3-D acceleration.
    Lumo::MemoryImage canvas;
    canvas.Create(200, 100);
    Lumo::Graphics g(&canvas);
    // Not always drawn, so without acceleration it is not drawable. Only the drawing is held back;
    // its time and motion run on, and the owner can still drop it when it finishes.
    auto hidden = spot(0.0f, 1.0f, false, false, {20.0f, 0.0f}, {});
    EXPECT_FALSE(hidden->is_drawable());
    hidden->draw(g);
    EXPECT_EQ(canvas.GetBits()[50 * 200 + 100] >> 24, 0u) << "nothing drawn";
    hidden->update(0.5f);
    EXPECT_FLOAT_EQ(hidden->position().x, 110.0f) << "it still moves";
    hidden->update(0.5f);
    EXPECT_TRUE(hidden->is_finished()) << "and finishes on time";
    auto shown = spot(0.0f, 1.0f, false, true, {}, {});
    EXPECT_TRUE(shown->is_drawable());
    shown->draw(g);
    // The shift binds more tightly than the mask, so this is the red channel of the pixel at (100,
    // 50). The limit of F0 leaves room for a slightly weaker red.
    EXPECT_GE(canvas.GetBits()[50 * 200 + 100] >> 16 & 0xFF, 0xF0u) << "drawn red at its centre";
}

// Flights by the common skin's "menu/game/flight" and "menu/game/still".
class MovingImageSpotTest : public RendererContractTest {
protected:
    void SetUp() override {
        RendererContractTest::SetUp();
        // At these values a flight soon reaches 100 px/s, and a fade from 255 to 0 at 510 a second
        // takes half a second, about five of the updates in fly().
        set_common_skin(
            "<flight rotation_speed=\"10\" size_fit_dst=\"20; 20\">"
            "<moving_params accel_abs=\"1000\" speed_max_abs=\"100\" back_accel_abs=\"1000\"/>"
            "<image_disappearance_params alpha_dst=\"0\" alpha_speed=\"510\"/></flight>"
            "<still><moving_params accel_abs=\"1\" speed_max_abs=\"0\" back_accel_abs=\"1\"/>"
            "</still>");
        // Called here, after the skin is set, so the tests of this class do not start anything
        // themselves.
        start();
    }
    // Updates of 0.1 s toward the destination until finished or 200 updates; how many it took.
    static int fly(gui::MovingImageSpot& flight, const Point2<float>& destination,
                   const std::function<void()>& each = {}) {
        // 200 updates are 20 s, far longer than the flights here need. A flight that never
        // finishes gives -1 and a failed check instead of an endless loop.
        for (int n = 1; n <= 200; ++n) {
            flight.update(destination, 0.1f);
            // Runs before the check for the end, so the callback also sees the state of the last
            // update.
            if (each)
                each();
            if (flight.is_finished())
                return n;
        }
        return -1;
    }
};

TEST_F(MovingImageSpotTest, AFlightTurnsWholeTurnsShrinksIntoItsBoxThenFades) {
    constexpr float pi = 3.1415927f;
    // The final scale is the smaller of 20/100 and 20/50, so 0.2; an image inside the box is not
    // enlarged and keeps 1. For the angle, 300 px at 100 px/s take about 3 s, at 10 radians a
    // second some 30 radians; that is 4.8 turns, cut to 4 whole ones, or 8 pi. The 50 px case
    // gives about 5 radians, less than one turn, and so does not turn at all.
    struct Case {
        const char* what;
        std::shared_ptr<Lumo::MemoryImage> image;
        Point2<float> destination;
        float total_angle;
        float final_scale;
    } const cases[] = {
        {"on the spot", picture(100, 50, 0xFF00FF00u), {200.0f, 200.0f}, 0.0f, 0.2f},
        {"300 px at 100 px/s", picture(100, 50, 0xFF00FF00u), {500.0f, 200.0f}, 8.0f * pi, 0.2f},
        {"an image smaller than the box",
         picture(10, 10, 0xFF00FF00u),
         {200.0f, 250.0f},
         0.0f,
         1.0f},
        {"no image", nullptr, {200.0f, 200.0f}, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gui::MovingImageSpot flight;
        flight.start(c.image, {200.0f, 200.0f}, c.destination, "menu/game/flight");
        EXPECT_FLOAT_EQ(flight.total_angle(), c.total_angle);
        // shrink() is the part of the size that is lost over the flight: 0.8 for a final scale of
        // 0.2.
        EXPECT_FLOAT_EQ(1.0f - flight.shrink(), c.final_scale);
        std::vector<float> alphas;
        std::vector<float> scales;
        // Collects the result of all the updates in one flag. The centre must lie on the straight
        // line from start to destination, at the fraction given by motion().value().
        bool moved_off = false;
        const int updates = fly(flight, c.destination, [&] {
            scales.push_back(flight.scale());
            // Alphas are kept only from the arrival on, so the comparison below speaks of the fade
            // and not of the flight.
            if (flight.arrived())
                alphas.push_back(flight.alpha());
            const Point2<float> centre = flight.current_centre();
            moved_off = moved_off ||
                        centre.x != 200.0f + (c.destination.x - 200.0f) * flight.motion().value();
        });
        EXPECT_GT(updates, 0) << "it finishes";
        EXPECT_TRUE(flight.arrived());
        EXPECT_FALSE(moved_off);
        EXPECT_FLOAT_EQ(flight.scale(), c.final_scale);
        EXPECT_FLOAT_EQ(flight.rotation(), c.total_angle) << "upright at the end";
        // The first and the last alpha are compared, so at least two updates must have come after
        // the arrival.
        ASSERT_GE(alphas.size(), 2u);
        EXPECT_LT(alphas.back(), alphas.front()) << "it fades after the arrival";
        for (std::size_t i = 1; i < scales.size(); ++i)
            EXPECT_LE(scales[i], scales[i - 1]);
        // The whole width counts, not the shrunken one: for the 300 px flight the position is 500
        // - 50 = 450, though the image is at scale 0.2 by then. Without an image there is nothing
        // to take off.
        const float half_width = c.image ? static_cast<float>(c.image->get_width()) / 2 : 0.0f;
        EXPECT_FLOAT_EQ(flight.position_f().x, c.destination.x - half_width)
            << "placed at the centre less half the whole image";
    }
}

TEST_F(MovingImageSpotTest, AMovingDestinationIsFollowed) {
    gui::MovingImageSpot flight;
    flight.start(picture(8, 8, 0xFF0000FFu), {0.0f, 0.0f}, {100.0f, 0.0f}, "menu/game/flight");
    Point2<float> target(100.0f, 0.0f);
    // The count bounds the loop in case the flight never catches up; the check for the arrival
    // after it tells the two ends apart.
    for (int n = 0; n < 200 && !flight.arrived(); ++n) {
        // Moved before the update, so every update gets a destination other than the one passed to
        // start(), which counts only as the first.
        target.y += 5.0f;
        flight.update(target, 0.1f);
    }
    ASSERT_TRUE(flight.arrived());
    EXPECT_EQ(flight.destination(), target);
    EXPECT_FLOAT_EQ(flight.current_centre().y, target.y) << "it arrives where the target is now";
    // Following the target changes only the far end of the path; the start stays where the flight
    // began.
    EXPECT_EQ(flight.start_point(), (Point2<float>(0.0f, 0.0f)));
}

// A skin whose top speed is 0 gave an infinite travel time and an undefined number of turns.
TEST_F(MovingImageSpotTest, AFlightWithoutSpeedMakesNoTurns) {
    gui::MovingImageSpot flight;
    flight.start(picture(8, 8, 0xFF0000FFu), {0.0f, 0.0f}, {300.0f, 0.0f}, "menu/game/still");
    // An exact comparison on purpose: a NaN from an undefined number of turns equals nothing and
    // would fail here.
    EXPECT_EQ(flight.total_angle(), 0.0f);
    // A fixed number of updates, as this flight does not arrive and waiting for its end would not
    // stop.
    for (int n = 0; n < 10; ++n)
        flight.update({300.0f, 0.0f}, 0.1f);
    EXPECT_EQ(flight.rotation(), 0.0f);
    EXPECT_FALSE(flight.arrived()) << "a motion without speed does not advance";
}

} // namespace

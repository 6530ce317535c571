// Carrying an object with the mouse: catches, clicks that keep the object on the cursor, drags,
// and the drop rules at the edges of the click window and distance.
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "lib/motion/ObjMovingBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Point = zorva::math::Point2<float>;

// Records the hooks in order; the object sits where the last move put it.
class Recorder : public zorva::game::lib::ObjMovingBase {
public:
    explicit Recorder(float click_time_max) : ObjMovingBase(click_time_max) {}

    std::vector<std::string> calls;
    Point obj{100, 100};

protected:
    void on_caught() override { calls.push_back("caught"); }
    void on_dropped() override { calls.push_back("dropped"); }
    void change_obj_position(const Point& position) override {
        calls.push_back("move");
        obj = position;
    }
};

TEST(ObjMovingBaseTest, AClickPicksUpAndTheNextPressPutsDown) {
    Recorder moving(0.5f);
    moving.update(moving.obj, {105, 103}, 1.0f);
    EXPECT_TRUE(moving.calls.empty());
    moving.press();
    EXPECT_TRUE(moving.catched());
    moving.update(moving.obj, {105, 103}, 1.1f); // the catch values: offset (5, 3)
    moving.update(moving.obj, {110, 103}, 1.3f);
    moving.release(); // 0.2 s after the catch, 5 away
    EXPECT_TRUE(moving.catched());
    moving.update(moving.obj, {205, 53}, 2.5f);
    EXPECT_EQ(moving.obj, (Point{200, 50})); // follows at the grab offset
    moving.press();
    EXPECT_FALSE(moving.catched());
    moving.release(); // finds it free
    moving.update(moving.obj, {300, 300}, 2.6f);
    EXPECT_EQ(moving.obj, (Point{200, 50}));
    EXPECT_EQ(moving.calls,
              (std::vector<std::string>{"caught", "move", "move", "move", "dropped"}));
}

TEST(ObjMovingBaseTest, ReleaseKeepsOrDropsByTimeAndDistance) {
    struct Case {
        float release_time; // after the first update following the catch
        Point release_cursor;
        bool still_caught;
    };
    const Case cases[] = {
        {0.5f, {0, 0}, true},   // the window's end counts
        {0.6f, {0, 0}, false},  // held too long
        {0.1f, {10, 0}, true},  // squared distance 100
        {0.1f, {6, 8}, true},   // also 100
        {0.1f, {11, 0}, false}, // moved too far
        {0.1f, {7.1f, 7.1f}, false},
    };
    for (const Case& c : cases) {
        Recorder moving(0.5f);
        moving.press();
        moving.update({0, 0}, {0, 0}, 2.0f);
        moving.update(moving.obj, c.release_cursor, 2.0f + c.release_time);
        moving.release();
        EXPECT_EQ(moving.catched(), c.still_caught)
            << c.release_time << " " << c.release_cursor.x << "," << c.release_cursor.y;
    }
}

TEST(ObjMovingBaseTest, WithoutAClickWindowTheObjectIsDragged) {
    for (float window : {0.0f, -1.0f}) {
        Recorder moving(window);
        moving.press();
        moving.update({0, 0}, {0, 0}, 0.0f);
        moving.release(); // at once, unmoved: still a drop
        EXPECT_FALSE(moving.catched());
        EXPECT_EQ(moving.calls, (std::vector<std::string>{"caught", "move", "dropped"}));

        // A press while caught catches again and is reported.
        zorva::testing::LogCapture log;
        moving.press();
        moving.press();
        EXPECT_TRUE(moving.catched());
        EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: !m_catched"), 1u);
    }
}

TEST(ObjMovingBaseTest, AReleaseBeforeAnyUpdateIsReportedAndDrops) {
    zorva::testing::LogCapture log;
    Recorder moving(0.5f);
    moving.press();
    moving.release();
    EXPECT_FALSE(moving.catched());
    EXPECT_EQ(zorva::testing::count_logged(
                  log, "EXPECT: m_catching_data_valid && m_time >= m_catching_time"),
              1u);

    // Time running backwards is reported too; within the window the object stays caught.
    Recorder back(0.5f);
    back.press();
    back.update({0, 0}, {0, 0}, 5.0f);
    back.update({0, 0}, {0, 0}, 4.0f);
    back.release();
    EXPECT_TRUE(back.catched()); // 4 - 5 is within the window
    EXPECT_EQ(zorva::testing::count_logged(
                  log, "EXPECT: m_catching_data_valid && m_time >= m_catching_time"),
              2u);
}

} // namespace

namespace {

// One step of a carrying script: a press, a release, or an update with the object where the
// last move put it.
struct MoveStep {
    char op; // 'p' press, 'r' release, 'u' update
    Point cursor{};
    float time = 0;
};

struct Carried {
    Point obj{100, 100};
    std::vector<std::string> calls;
};

zorva::game::lib::ObjMovingWithCallbacks moving_with_callbacks(Carried& carried, float window,
                                                               bool with_handler) {
    auto handler = [&carried](const Point& position) {
        carried.obj = position;
        carried.calls.push_back("move " + std::to_string(static_cast<int>(position.x)) + "," +
                                std::to_string(static_cast<int>(position.y)));
    };
    return zorva::game::lib::ObjMovingWithCallbacks(
        with_handler ? zorva::game::lib::ObjMovingWithCallbacks::PositionHandler(handler) : nullptr,
        [&carried] { carried.calls.push_back("caught"); },
        [&carried] { carried.calls.push_back("dropped"); }, window);
}

TEST(ObjMovingWithCallbacksTest, TheCallbacksFollowTheCatchAndDropRules) {
    struct Case {
        const char* what;
        float window;
        std::vector<MoveStep> steps;
        bool caught;
        std::vector<std::string> calls;
    } const cases[] = {
        {"a click keeps it on the cursor at its grab offset",
         0.5f,
         {{'p'}, {'u', {105, 103}, 1.0f}, {'u', {105, 103}, 1.3f}, {'r'}, {'u', {205, 153}, 2.0f}},
         true,
         {"caught", "move 100,100", "move 100,100", "move 200,150"}},
        {"the next press drops it and the release after it does nothing",
         0.5f,
         {{'p'}, {'u', {105, 103}, 1.0f}, {'r'}, {'p'}, {'r'}, {'u', {300, 300}, 2.0f}},
         false,
         {"caught", "move 100,100", "dropped"}},
        {"held 0.6 s",
         0.5f,
         {{'p'}, {'u', {100, 100}, 1.0f}, {'u', {100, 100}, 1.6f}, {'r'}},
         false,
         {"caught", "move 100,100", "move 100,100", "dropped"}},
        {"moved 11 pixels",
         0.5f,
         {{'p'}, {'u', {100, 100}, 1.0f}, {'u', {111, 100}, 1.1f}, {'r'}},
         false,
         {"caught", "move 100,100", "move 111,100", "dropped"}},
        {"moved exactly 10 pixels",
         0.5f,
         {{'p'}, {'u', {100, 100}, 1.0f}, {'u', {100, 110}, 1.1f}, {'r'}},
         true,
         {"caught", "move 100,100", "move 100,110"}},
        {"no click window: dragged",
         0.0f,
         {{'p'}, {'u', {100, 100}, 1.0f}, {'r'}},
         false,
         {"caught", "move 100,100", "dropped"}},
        {"a release before any update", 0.5f, {{'p'}, {'r'}}, false, {"caught", "dropped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zorva::testing::LogCapture log;
        Carried carried;
        auto moving = moving_with_callbacks(carried, c.window, true);
        for (const MoveStep& step : c.steps) {
            if (step.op == 'p')
                moving.press();
            else if (step.op == 'r')
                moving.release();
            else
                moving.update(carried.obj, step.cursor, step.time);
        }
        EXPECT_EQ(moving.catched(), c.caught);
        EXPECT_EQ(carried.calls, c.calls);
        const bool early_release = c.steps.size() == 2;
        EXPECT_EQ(zorva::testing::count_logged(
                      log, "EXPECT: m_catching_data_valid && m_time >= m_catching_time"),
                  early_release ? 1u : 0u);
    }
}

TEST(ObjMovingWithCallbacksTest, AnEmptyPositionHandlerIsReportedOnEveryMove) {
    zorva::testing::LogCapture log;
    Carried carried;
    auto moving = moving_with_callbacks(carried, 0.5f, false);
    moving.update(carried.obj, {0, 0}, 0.0f); // free: nothing to move
    moving.press();
    moving.update(carried.obj, {0, 0}, 0.1f);
    moving.update(carried.obj, {5, 0}, 0.2f);
    EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: m_change_obj_position_handler"), 2u);
    EXPECT_EQ(carried.calls, (std::vector<std::string>{"caught"}));

    // Empty callbacks are simply not called.
    zorva::game::lib::ObjMovingWithCallbacks quiet([](const Point&) {}, nullptr, nullptr, 0.0f);
    quiet.press();
    quiet.release();
    EXPECT_FALSE(quiet.catched());
}

} // namespace

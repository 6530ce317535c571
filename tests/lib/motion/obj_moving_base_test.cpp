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

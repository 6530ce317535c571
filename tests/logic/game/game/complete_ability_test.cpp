// The designer's completion check over the scene of the element tests: which task objects can be
// clicked at enough points, what the box says, and when the check runs again.
#include "logic/actions/action_kinds.h"
#include "logic/game/scene_fixture.h"

#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "lumo/config/ConfigStore.h"
#include "platform/core/codepage.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

using namespace scene_test;
using logic::GameTestAccess;

// Each test lays out objects and list elements, runs the check and reads the result from the log,
// the message box, the broadcast kinds and the mission's state.
class CompleteAbilityTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        lay_out();
        record_kinds({logic::k_mission_completed});
    }
    // A running mission and an empty titles list on the game as it is now.
    void lay_out() {
        m_mission = std::make_shared<logic::Mission>();
        m_mission->set_game(*m_game);
        // Mission and list are put straight into the game because no level is created here. Both
        // are replaced as a whole, so this can be called again after a new game is made.
        GameTestAccess::mission(*m_game) = m_mission;
        m_list = std::make_shared<logic::TaskListTitles>();
        GameTestAccess::task_list(*m_game) = m_list;
    }

    // A scene object at the level, shown and hit in the box.
    std::shared_ptr<logic::StaticObj> placed(const std::string& name, const Box& box,
                                             std::int32_t level = 0) {
        auto obj = add<logic::StaticObj>(name, at(level));
        shape(*obj).place(box);
        return obj;
    }
    void check() {
        // The map has to catch up with the placed objects first, because the check depends on what
        // can be hit at a point. Calling the check directly also bypasses the config switch that
        // update obeys.
        update_map();
        GameTestAccess::impl(*m_game).check_complete_ability();
    }
    // Becomes true only when a run has reached its end. While it is false, the next call runs the
    // check again.
    bool checked() { return GameTestAccess::impl(*m_game).level_complete_ability_checked; }
    // The log's lines of the check, "EXPECT: " lines left out.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream all(m_log.messages());
        for (std::string line; std::getline(all, line);)
            if (line.rfind("EXPECT: ", 0) != 0)
                out.push_back(line.rfind("[] ", 0) == 0 ? line.substr(3) : line);
        return out;
    }
    // The texts of the boxes shown, in UTF-8.
    std::vector<std::string> box_texts() const {
        std::vector<std::string> texts;
        for (const win::MessageBoxRequest& box : boxes()) {
            EXPECT_EQ(box.caption, "level_complete_ability_checked");
            EXPECT_EQ(box.type, win::MB_OK);
            // The box carries cp1251 text while the expected strings are UTF-8, so the Russian
            // texts would never match without the conversion.
            texts.push_back(win::cp1251_to_utf8(box.text));
        }
        return texts;
    }

    std::shared_ptr<logic::Mission> m_mission;
    std::shared_ptr<logic::TaskListTitles> m_list;
};

const std::string k_all_ok = "Все объекты задания можно взять";
const std::string k_not_all = "Не все объекты задания можно взять. Смотрите log";

TEST_F(CompleteAbilityTest, EveryObjectFreeCompletesTheMissionAfterTheBox) {
    placed("apple", {0, 0, 20, 20});
    // The boxes lie 80 units apart, so neither object hides any point of the other.
    placed("pear", {100, 0, 120, 20});
    m_list->add_element(by_title("apple"));
    m_list->add_element(by_title("pear"));
    check();
    EXPECT_EQ(lines(), (std::vector<std::string>{"check_complete_ability start",
                                                 "check_complete_ability finish"}));
    EXPECT_EQ(box_texts(), std::vector<std::string>{k_all_ok});
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_mission_completed});
    EXPECT_EQ(m_mission->state(), logic::Mission::completed);

    check();
    // The first run set the flag, so the second call shows nothing and the number of boxes stays
    // at 1.
    EXPECT_EQ(boxes().size(), 1u) << "once to its end";
}

TEST_F(CompleteAbilityTest, ObjectsThatCannotBeClickedAtEnoughPointsFailIt) {
    struct Case {
        const char* what;
        Box apple;
        Box cover; // a pear above the apple
        std::string line;
    };
    // In the last case neighbouring floats are 2 apart. Adding 1 to the left edge rounds back to
    // 2e7, and the right edge 2e7 + 5 is stored as 20000004, so an x counted up in steps of 1
    // would never get there. The check has to end all the same, with 0 points.
    const Case cases[] = {
        {"fully covered",
         {0, 0, 20, 20},
         {0, 0, 20, 20},
         "Для объекта с obj_name = apple кол-во точек взятия = 0"},
        // 9 points, those on the left and top edges too, stay below the 10 asked for.
        {"3 by 3", {0, 0, 3, 3}, {}, "Для объекта с obj_name = apple кол-во точек взятия = 9"},
        {"beyond float steps",
         {2e7f, 0, 2e7f + 5, 5},
         {},
         "Для объекта с obj_name = apple кол-во точек взятия = 0"},
    };
    for (const Case& c : cases) {
        // A finished check is not repeated for the same game, so each case needs a new one with
        // its scene, mission and list. The log and the boxes are compared as a whole and have to
        // start empty.
        new_game();
        read_scene();
        lay_out();
        m_log = zorva::testing::LogCapture();
        m_box_script->clear();
        placed("apple", c.apple);
        // The pear lies one level higher. In the last two cases its box is empty and covers
        // nothing, so the apple's own box decides.
        placed("pear", c.cover, 1);
        m_list->add_element(by_title("apple"));
        check();
        EXPECT_EQ(lines(), (std::vector<std::string>{"check_complete_ability start", c.line,
                                                     "check_complete_ability finish"}))
            << c.what;
        EXPECT_EQ(box_texts(), std::vector<std::string>{k_not_all}) << c.what;
        // The mission is completed after a failed check too; only the log and the box text tell
        // the two results apart.
        EXPECT_EQ(m_mission->state(), logic::Mission::completed) << c.what;
    }
}

TEST_F(CompleteAbilityTest, AnInfiniteBoxIsNotScanned) {
    auto apple = placed("apple", {0, 0, 20, 20});
    m_list->add_element(by_title("apple"));
    // The map is updated while the box is still finite, and the check is then called directly,
    // because check() would update the map with the infinite box. A scan that walked to that right
    // edge would never end.
    update_map();
    shape(*apple).m_box.right = std::numeric_limits<float>::infinity();
    GameTestAccess::impl(*m_game).check_complete_ability();
    EXPECT_EQ(box_texts(), std::vector<std::string>{k_not_all});
}

TEST_F(CompleteAbilityTest, AnElementWithoutObjectsFailsWithoutALineOfItsOwn) {
    // The scene has no object with this title, so there is no object name or point count to log.
    // The box text alone shows the failure.
    m_list->add_element(by_title("melon"));
    check();
    EXPECT_EQ(lines(), (std::vector<std::string>{"check_complete_ability start",
                                                 "check_complete_ability finish"}));
    EXPECT_EQ(box_texts(), std::vector<std::string>{k_not_all});
}

TEST_F(CompleteAbilityTest, AShapeNotReadyMakesTheCheckRunAgain) {
    auto apple = placed("apple", {0, 0, 20, 20});
    m_list->add_element(by_title("apple"));
    shape(*apple).m_ready = false;
    check();
    // A shape that is not ready gives no verdict: the flag stays false, no box appears and the
    // mission goes on.
    EXPECT_FALSE(checked());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(m_mission->state(), logic::Mission::in_progress);

    shape(*apple).m_ready = true;
    check();
    EXPECT_TRUE(checked());
    EXPECT_EQ(box_texts(), std::vector<std::string>{k_all_ok});
}

TEST_F(CompleteAbilityTest, WithoutATaskListAnEmptyLevelPasses) {
    GameTestAccess::task_list(*m_game).reset();
    check();
    // The missing list is reported, yet there is no element that could fail, so the result counts
    // as a pass.
    EXPECT_EQ(expects(), std::vector<std::string>{"game.task_list()"});
    EXPECT_EQ(box_texts(), std::vector<std::string>{k_all_ok});
}

} // namespace

namespace {

TEST_F(CompleteAbilityTest, TheUpdateRunsItOnlyUnderTheSwitchAndOnlyOnce) {
    placed("apple", {0, 0, 20, 20});
    m_list->add_element(by_title("apple"));
    // The scene is put together by hand and not by create(), so the game is marked as created
    // directly before it is updated.
    GameTestAccess::created(*m_game) = true;
    m_game->update(0.0f);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(checked());

    zorva::lumo::app_config().set("debug/@check_level_complete_ability", true);
    zorva::lumo::app_config().sync_values();
    m_game->update(0.0f);
    m_game->update(0.0f);
    // The config is shared by the whole program, so the switch has to go back off or later tests
    // would run the check in their updates.
    zorva::lumo::app_config().set("debug/@check_level_complete_ability", false);
    zorva::lumo::app_config().sync_values();
    // Two updates ran with the switch on, so a single box shows that the second one did not repeat
    // the check.
    EXPECT_EQ(box_texts(), std::vector<std::string>{k_all_ok});
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_mission_completed});
}

} // namespace

// The level game's own run-time objects that level creation adds after the task list: the bonus
// managers, the reactions of a level played by titles, and the object tooltips.
#include "logic/common_skin.h"
#include "logic/game/game/road_fixture.h"
#include "logic/game_harness.h"
#include "logic/marking/marking_fixture.h"

#include "logic/game/bonuses/BonusTaskManager.h"
#include "logic/game/bonuses/BonusesForGoodPlay.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/game/persons/PersonsManager.h"
#include "logic/game/reactions/GameReaction.h"
#include "logic/game/tooltips/ObjsTooltipsManager.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/NecessaryObjectsKeys.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskListTitles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

// Creates levels that differ only in their play parameters and looks at which run-time objects end
// up in the game's list.
class GamePlayObjsTest : public logic_test::MarkingGameTest {
protected:
    void SetUp() override {
        MarkingGameTest::SetUp();
        m_skin = std::make_unique<logic_test::CommonSkinScope>(
            *m_sandbox, "<menu><game score_initial=\"0\"/></menu>");
    }
    // The game goes before the skin it was created with, and the skin before the base fixture that
    // owns its sandbox.
    void TearDown() override {
        m_game.reset();
        m_skin.reset();
        MarkingGameTest::TearDown();
    }

    // A level of one window and plane whose play parameters hold the given body, created as
    // the game creates a fresh level.
    void create(const std::string& play_params) {
        // Loading and creating are separate steps so that a test can swap the play parameters in
        // between.
        load(play_params);
        m_game->create_level_objs();
    }
    void load(const std::string& play_params) {
        // The path is the same at each call, so one test can write and create the level more than
        // once with one game.
        put("levels/level.xml", "<root><level><window0 position=\"0;0\" dimensions=\"800;600\"/>"
                                "<plane0 dimensions=\"1024;768\"/>" +
                                    play_params + "</level></root>");
        logic::LevelMarkingLoadData data;
        data.level_file_path_without_ext = "levels/level";
        data.objs_data_manager = m_manager.get();
        logic::LevelMarkingData& marking = logic::GameTestAccess::marking(*m_game);
        marking.load(data);
        // Creation works from the game's own play parameters, so a change made to them must come
        // after this line, which overwrites them.
        m_game->play_params() = marking.play_params_rand();
    }
    // The run-time objects' kinds in list order, by stream name's last word.
    std::vector<std::string> kinds() const {
        // Objects of other kinds are passed over, so the result gives the relative order of the
        // listed ones and not their index in the game's list. The first cast that fits wins: a
        // class derived from another one here would have to be tested before its base.
        std::vector<std::string> names;
        for (const auto& obj : m_game->objs()) {
            const logic::Obj* raw = obj.get();
            if (dynamic_cast<const logic::BonusTaskManager*>(raw))
                names.push_back("BonusTaskManager");
            else if (dynamic_cast<const logic::BonusTasksScheduleManager*>(raw))
                names.push_back("BonusTasksScheduleManager");
            else if (dynamic_cast<const logic::BonusGoodClicks*>(raw))
                names.push_back("BonusGoodClicks");
            else if (dynamic_cast<const logic::BonusWithoutTips*>(raw))
                names.push_back("BonusWithoutTips");
            else if (dynamic_cast<const logic::GameReactionDialog*>(raw))
                names.push_back("GameReactionDialog");
            else if (dynamic_cast<const logic::GameReactionMessage*>(raw))
                names.push_back("GameReactionMessage");
            else if (dynamic_cast<const logic::ObjsTooltipsManager*>(raw))
                names.push_back("ObjsTooltipsManager");
            else if (dynamic_cast<const logic::PersonsManager*>(raw))
                names.push_back("PersonsManager");
        }
        return names;
    }
    std::unique_ptr<logic_test::CommonSkinScope> m_skin;
};

// The message stands before the dialogs on purpose: the expected order below has the dialogs
// first, so it cannot come from the order in the XML.
const char k_titles_with_reactions[] =
    "<play_params play_mode=\"by_title\" not_everpresent_objects_percentage=\"0\">"
    "<necessary_objects num=\"-1\" output_group=\"0\">"
    "<message text_skin_path=\"m\"><availability_condition type=\"by_element_progress\" "
    "task_element_id=\"x\"/></message>"
    "<dialog dialog_id=\"d1\"><availability_condition type=\"by_element_progress\" "
    "task_element_id=\"x\"/></dialog>"
    "<dialog dialog_id=\"d2\"><availability_condition type=\"by_element_progress\" "
    "task_element_id=\"x\"/></dialog>"
    "</necessary_objects></play_params>";

TEST_F(GamePlayObjsTest, TheBonusManagersThenTheReactionsFollowTheTaskList) {
    create(k_titles_with_reactions);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"BonusTaskManager", "BonusTasksScheduleManager",
                                                 "BonusGoodClicks", "BonusWithoutTips",
                                                 "GameReactionDialog", "GameReactionDialog",
                                                 "GameReactionMessage", "PersonsManager"}));
    // Both dialogs give the same name in kinds(), so only their ids show that they keep the order
    // of the XML between themselves.
    std::vector<std::string> dialogs;
    for (const auto& obj : m_game->objs())
        if (auto dialog = std::dynamic_pointer_cast<logic::GameReactionDialog>(obj))
            dialogs.push_back(dialog->data.dialog_id);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"d1", "d2"}));

    // Without bonus parameters the schedule and both prizes leave; the task manager stays.
    for (const auto& obj : m_game->objs()) {
        // The three are only marked at this point and still stand in the list, which is why
        // kinds() above includes them. They go at a later update, as the road test at the end
        // shows.
        const bool leaves = dynamic_cast<logic::BonusTasksScheduleManager*>(obj.get()) ||
                            dynamic_cast<logic::BonusGoodClicks*>(obj.get()) ||
                            dynamic_cast<logic::BonusWithoutTips*>(obj.get());
        EXPECT_EQ(m_game->marked_for_removal(obj.get()), leaves);
    }
    ASSERT_TRUE(m_game->bonus_task_manager());
}

// The by-keys kind with a filling of its own: an empty list by titles.
class FilledKeys : public logic::NecessaryObjectsKeys {
public:
    // Fills in the task list alone and leaves the rest of the result as it was passed in, so the
    // level gets no generated objects from here.
    void generate_objs(logic::GeneratedLevelObjs& result, logic::Game&,
                       const std::vector<logic::Place>&, const zorva::game::lib::IndexedFlags&,
                       float, float) const override {
        // A list by titles under the by-keys kind: the missing reactions then cannot be put down
        // to a different kind of list or to having none.
        result.task_list = std::make_shared<logic::TaskListTitles>();
    }
};

TEST_F(GamePlayObjsTest, OtherPlayModesHaveNoReactions) {
    load(k_titles_with_reactions);
    // Has to stand between load, which would overwrite it, and create_level_objs, which uses it.
    m_game->play_params().necessary_objects = std::make_shared<FilledKeys>();
    m_game->create_level_objs();
    EXPECT_EQ(kinds(),
              (std::vector<std::string>{"BonusTaskManager", "BonusTasksScheduleManager",
                                        "BonusGoodClicks", "BonusWithoutTips", "PersonsManager"}));
}

TEST_F(GamePlayObjsTest, TheTooltipsManagerComesLastWhenTheSkinEnablesIt) {
    // The switch is read while the level is created, so the skin must be changed before create.
    m_skin->set("<menu><game><ObjsTooltipsManager enabled=\"true\"/></game></menu>");
    create(k_titles_with_reactions);
    // Guards the index below: the size is unsigned, and with fewer than two names size() - 2 would
    // wrap round to a huge number.
    ASSERT_GE(kinds().size(), 2u);
    EXPECT_EQ(kinds().back(), "ObjsTooltipsManager");
    EXPECT_EQ(kinds()[kinds().size() - 2], "PersonsManager");
    m_skin->set("<menu><game><ObjsTooltipsManager enabled=\"false\"/></game></menu>");
    // The same game creates its level again, so the changed ending shows that the switch is read
    // anew and not remembered from the first creation.
    create(k_titles_with_reactions);
    EXPECT_EQ(kinds().back(), "PersonsManager");
}

TEST_F(GamePlayObjsTest, TheBonusTaskManagerIsFoundOnlyAsItsOwnKind) {
    // Before a level is created the lookup gives an empty pointer, so callers have to check it.
    EXPECT_FALSE(m_game->bonus_task_manager());
    m_game->add_obj(std::make_shared<logic::BonusTasksScheduleManager>());
    m_game->add_obj(std::make_shared<logic::BonusGoodClicks>());
    m_game->add_obj(std::make_shared<logic::BonusWithoutTips>());
    // The schedule and the two prizes sit in the same list as the task manager but must not be
    // taken for it.
    EXPECT_FALSE(m_game->bonus_task_manager());
}

// Adds nothing to the road fixture; it only gives the test below a suite of its own.
class RoadBonusObjsTest : public logic_test::RoadTest {};

TEST_F(RoadBonusObjsTest, WithoutBonusParametersOnlyTheTaskManagerOutlivesTheFirstStep) {
    // Set before create(), so that the mission is there when the level is built.
    m_creator->mission = std::make_shared<logic::Mission>();
    create();
    ASSERT_EQ(m_game->objs().size(), 8u);
    // One step is enough to carry out the removals marked during creation: the schedule and both
    // prizes go, and 8 - 3 = 5 objects are left.
    m_game->update(0.25f);
    // The persons manager stays too, though the level has no persons.
    ASSERT_EQ(m_game->objs().size(), 5u);
    EXPECT_TRUE(std::dynamic_pointer_cast<logic::PersonsManager>(m_game->objs()[4]));
    // The survivors close up without changing order. The task manager keeps index 3, and the
    // persons manager moves up to index 4, right behind it.
    EXPECT_TRUE(std::dynamic_pointer_cast<logic::BonusTaskManager>(m_game->objs()[3]));
    // The lookup returns the very object in the list, not a separate one.
    EXPECT_EQ(m_game->bonus_task_manager(), m_game->objs()[3]);
}

} // namespace

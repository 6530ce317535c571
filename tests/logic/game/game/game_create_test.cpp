// Creating a level game from its creator over the level marking: the main road, the order in
// which the creator is asked, what the marking's load is handed, the marking check, the handlers
// creation subscribes, the play parameters' necessary action and the bad level files.
#include "logic/actions/action_kinds.h"
#include "logic/game/game/road_fixture.h"
#include "logic/marking/marking_fixture.h"

#include "logic/game/Obj.h"
#include "logic/game/Plane.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "platform/core/codepage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace logic = zorva::game::logic;

using namespace zorva::game::logic;
using logic_test::error_text;
using logic_test::k_main_road;
using logic_test::RoadTest;
using zorva::BasicStrDup;

// Binary mode keeps the marking file's bytes as they are when it is copied. A file that cannot be
// opened gives an empty string, and the tests that edit the xml then stop with an exception,
// because the text they want to replace is not found.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Notes which slot each call asked, then answers as the test creator does.
class RecordingCreator : public logic_test::TestGameCreator {
public:
    using TestGameCreator::TestGameCreator;

    // The numbers are labels that tell the calls apart, not the expected order: the mission has 1
    // but is asked for last.
    std::shared_ptr<Mission> create_mission() override {
        slots.push_back(1);
        return TestGameCreator::create_mission();
    }
    ObjCreatedHandler obj_created_handler() override {
        slots.push_back(2);
        return TestGameCreator::obj_created_handler();
    }
    ObjRecreatedHandler obj_recreated_handler() override {
        slots.push_back(3);
        return TestGameCreator::obj_recreated_handler();
    }
    ObjRemovedHandler obj_removed_handler() override {
        slots.push_back(4);
        return TestGameCreator::obj_removed_handler();
    }
    ActionHandler action_handler() override {
        slots.push_back(5);
        return TestGameCreator::action_handler();
    }
    CursorPositionFunction cursor_position_function() override {
        slots.push_back(6);
        return TestGameCreator::cursor_position_function();
    }
    ObjShapeFunction obj_shape_function() override {
        slots.push_back(7);
        return TestGameCreator::obj_shape_function();
    }
    DrawingImageParamsFunction drawing_image_params_function() override {
        slots.push_back(8);
        return TestGameCreator::drawing_image_params_function();
    }
    ReadPresentationFunction read_presentation_function() override {
        slots.push_back(9);
        return TestGameCreator::read_presentation_function();
    }
    ReadObjDataFunction read_obj_data_function() override {
        slots.push_back(10);
        // This answer is not taken from the test creator. Whatever the arguments, the object data
        // is named "gate_data", the entry that the fixture's SetUp registers.
        return [](const std::string&, const std::string&) { return std::string("gate_data"); };
    }
    std::shared_ptr<ObjsDataManager> objs_data_manager() override {
        slots.push_back(11);
        return TestGameCreator::objs_data_manager();
    }
    CampaignProgressData* campaign_data() override {
        slots.push_back(12);
        return TestGameCreator::campaign_data();
    }
    std::string level_path() override {
        slots.push_back(13);
        return TestGameCreator::level_path();
    }

    std::vector<int> slots; // in the order they were asked
};

// Runs the road tests with a recording creator in place of the one from RoadTest, and can switch
// to a level that has a gate. A test picks its level and its config switches first and calls
// create() after that.
class GameCreateTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        auto recording = std::make_unique<RecordingCreator>(m_manager);
        // The level has to be copied now, while m_creator is still the road's creator; further
        // down it becomes the recorder.
        recording->level = m_creator->level;
        // Taken before the move, because the local pointer is empty afterwards. m_creator owns the
        // object, so this pointer is good for as long as m_creator is not replaced.
        m_recording = recording.get();
        // The recorder's sender replaces the road creator's in the notes of the kinds.
        m_connections.clear();
        // These kinds are sent while create() runs, so the subscriptions have to exist before a
        // test calls it.
        for (int kind :
             {logic::k_level_objs_created, logic::k_level_objs_ready, logic::k_task_list_set})
            m_connections.push_back(recording->sender().connect(
                kind, [this](GameAction& action) { m_kinds.push_back(action.type()); }));
        m_creator = std::move(recording);
        // The recorder was built with the same manager, so the loading of the gate level finds
        // this entry through it.
        auto gate = std::make_shared<DynamicObjData>();
        gate->name = BasicStrDup("gate_data");
        m_manager->data()->objs[gate->name] = gate;
    }
    void TearDown() override {
        set("debug/@check_level_marking", false);
        // The config is shared by the whole program. A preferred mode left at "bogus" would make
        // create() raise in the tests that follow.
        zorva::lumo::app_config().set<std::string>("debug/@play_mode_prefer", "");
        zorva::lumo::app_config().sync_values();
        RoadTest::TearDown();
    }
    static void set(const char* key, bool on) {
        zorva::lumo::app_config().set(key, on);
        zorva::lumo::app_config().sync_values();
    }
    // The road with a two-state dynamic object "gate" that the necessary action names, beside
    // the road's marking file: the description changed since the marking was saved.
    void use_gate_level() {
        std::string xml = file_bytes(k_main_road + "/road.xml");
        const std::string set_end = "</play_params>";
        // The closing tag is replaced by the action, the closing tag itself and the gate. This
        // puts the action inside the play parameters and the gate right behind them, at the same
        // depth of the xml.
        xml.replace(xml.find(set_end), set_end.size(),
                    "<necessary_action title_key=\"gate_key\" dyn_obj_id=\"gate\"/>" + set_end +
                        "<dyn_obj0 id=\"gate\">"
                        "<state0 plane_index=\"0\" position=\"500;500\" level=\"3\">"
                        "<presentation file_name=\"gate_shut.png\"/></state0>"
                        "<state1 plane_index=\"0\" position=\"500;520\" level=\"3\">"
                        "<presentation file_name=\"gate_open.png\"/></state1></dyn_obj0>");
        put("levels/gate.xml", xml);
        put("levels/gate.dat", file_bytes(k_main_road + "/road.dat"));
        m_creator->level = "levels/gate";
    }
    // The data may be left out so that a test can send a kind without the payload its handler asks
    // for. The handlers have done their work when this returns, and the tests look at the result
    // on the next line.
    void send(int kind, std::shared_ptr<GameActionData> data = {}) {
        GameAction action(kind, std::move(data));
        m_creator->sender().send_packet(action);
    }
    // Null when the level has no such object, which is why the tests assert it before they use it.
    std::shared_ptr<DynamicObj> gate() const { return m_game->dyn_obj(std::string("gate")); }

    RecordingCreator* m_recording = nullptr;
};

TEST_F(GameCreateTest, TheRoadIsBuiltFromItsMarking) {
    create();
    EXPECT_TRUE(m_game->is_created());
    // The task list is set before the objects are announced, so whoever listens for either of the
    // two later kinds can count on the list being there.
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_task_list_set, logic::k_level_objs_created,
                                         logic::k_level_objs_ready}));
    EXPECT_EQ(m_game->play_mode(), 0);

    ASSERT_EQ(m_game->windows().size(), 1u);
    const Game::WindowRect& window = m_game->windows()[0];
    EXPECT_EQ((std::vector<float>{window.x, window.y, window.width, window.height}),
              (std::vector<float>{0.0f, 0.0f, 1024.0f, 768.0f}));
    ASSERT_EQ(m_game->planes().size(), 1u);
    EXPECT_EQ(m_game->planes()[0]->size, (zorva::math::Vector2<float>{1024.0f, 768.0f}));
    EXPECT_EQ(m_game->planes()[0]->position, (zorva::math::Vector2<float>{0.0f, 0.0f}));

    struct Expected {
        const char* name;
        float x;
        std::int32_t level;
    };
    // The drawn elements' objects come first, in place order, then the kept designer objects.
    const Expected expected[] = {{"apple", 200.0f, 0}, {"pear", 600.0f, 2}, {"leaf", 210.0f, 1}};
    // After the road's objects, the four bonus objects (three of them leave at the first step)
    // and the persons manager.
    ASSERT_EQ(m_game->objs().size(), std::size(expected) + 5);
    // Only the road's own three objects are compared one by one; the five behind them are just
    // counted above.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        auto obj = std::dynamic_pointer_cast<MaterialObj>(m_game->objs()[i]);
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->obj_data_id().str(), expected[i].name);
        EXPECT_EQ(obj->position().m_point, (zorva::math::Point2<float>{expected[i].x, 300.0f}));
        EXPECT_EQ(obj->position().m_level, expected[i].level);
        EXPECT_EQ(obj->game(), m_game.get());
    }
    // Three road objects and five added by creation itself make 8, so the creator's handler was
    // told of each object once.
    EXPECT_EQ(m_creator->added.size(), 8u);

    auto list = std::dynamic_pointer_cast<TaskListTitles>(m_game->task_list());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->num_elements(), 2u);
    EXPECT_EQ(list->output_group_size(), 2u);
    EXPECT_EQ(task_list_items_left(*list), 2u);

    // The drawn set: its kind is the marking's own, by title, of apple and pear.
    const PlayParams& params = m_game->play_params();
    const LevelMarkingData& marking = GameTestAccess::marking(*m_game);
    ASSERT_EQ(marking.play_params().size(), 1u);
    // This compares pointers: the game shares the titles with the marking's drawn set and does not
    // hold a copy.
    EXPECT_EQ(params.necessary_objects, marking.play_params()[0].necessary_objects);
    auto titles = std::dynamic_pointer_cast<NecessaryObjectsTitles>(params.necessary_objects);
    ASSERT_TRUE(titles);
    std::vector<std::string> keys;
    for (const auto& element : titles->task_elements)
        if (auto by_title = std::dynamic_pointer_cast<TaskElementObjByTitle>(element))
            keys.push_back(by_title->title_key);
    EXPECT_EQ(keys, (std::vector<std::string>{"apple", "pear"}));
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(GameCreateTest, TheCreatorIsAskedInItsOwnOrder) {
    create();
    // The handlers come first, followed by the functions 10, 9 and 8 and the data manager. The
    // level path (13) is asked before the campaign data (12), and the mission comes last. A
    // creator whose answers depend on earlier calls would notice a change of this order, even
    // where the finished level looks the same.
    EXPECT_EQ(m_recording->slots, (std::vector<int>{2, 3, 4, 5, 6, 7, 10, 9, 8, 11, 13, 12, 1}));
}

TEST_F(GameCreateTest, TheLoadGetsTheLevelTheObjectDataAndTheDesignersBox) {
    use_gate_level();
    create();
    const LevelMarkingData& marking = GameTestAccess::marking(*m_game);
    EXPECT_EQ(marking.level_file_path_without_ext(), "levels/gate");
    // The gate's data was found through the game's object-data manager.
    ASSERT_EQ(marking.dyn_objs().size(), 1u);
    // This name is the recorder's fixed answer to the request for object data; the xml does not
    // contain it.
    EXPECT_EQ(marking.dyn_objs()[0].obj_name.str(), "gate_data");
    ASSERT_TRUE(gate());
    EXPECT_EQ(gate()->states().size(), 2u);

    // The description changed since the marking was saved: the load told the designer.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Warning");
    EXPECT_EQ(win::cp1251_to_utf8(boxes()[0].text),
              "DynObjs изменились в xml и будут пересозданы. Проверьте корректность объектов в "
              "редакторе и сохраните разметку");
    EXPECT_EQ(boxes()[0].type, win::MB_OK);
    EXPECT_EQ(boxes()[0].owner, nullptr);
}

// Only an object that the filling may not pick has the title "plum" and no place holds it, so
// the check shows its box; a draw that then raises shows
// that the check came first.
TEST_F(GameCreateTest, TheMarkingCheckRunsOnlyWhenSwitchedOnAndBeforeTheDraw) {
    std::string xml = file_bytes(k_main_road + "/road.xml");
    // 11 is the length of the replaced text with its quotes. The level now asks for a plum where
    // it asked for a pear.
    xml.replace(xml.find("obj1=\"pear\""), 11, "obj1=\"plum\"");
    auto presentation = std::make_shared<PresentationData>();
    presentation->id = BasicStrDup("plum");
    presentation->title_key = BasicStrDup("plum");
    // The title belongs to the presentation, and the object's single state names that presentation
    // by id. Both have to be registered, or no object would carry the title "plum".
    m_manager->data()->presentations[presentation->id] = presentation;
    auto plum = std::make_shared<StaticObjData>();
    plum->name = BasicStrDup("plum");
    plum->states.push_back({presentation->id, {}});
    m_manager->data()->objs[plum->name] = plum;
    put("levels/plum.xml", xml);
    m_creator->level = "levels/plum";
    // A mode that does not exist makes the draw raise, so both passes below end at the same point
    // of create().
    zorva::lumo::app_config().set<std::string>("debug/@play_mode_prefer", "bogus");
    // The two passes differ in the switch alone. One box after both means that only one of them
    // ran the check, and since create() raised each time, the box was shown before the draw.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        set("debug/@check_level_marking", on);
        // Each pass gets its own game, because the error leaves the previous one only partly set
        // up.
        Game game;
        EXPECT_EQ(error_text([&] { game.create(*m_creator, nullptr); }), "Wrong play_mode: bogus");
        EXPECT_FALSE(game.is_created());
    }
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Error");
}

TEST_F(GameCreateTest, TheMarkingsChangesBringTheRecordedStatesBack) {
    use_gate_level();
    create();
    ASSERT_TRUE(gate());
    // A copy is needed, since set_states below replaces the states that the gate holds.
    const std::vector<DynObjState> recorded = gate()->states();
    for (int kind : {logic::k_marking_changed, logic::k_dyn_objs_reapply}) {
        SCOPED_TRACE(kind);
        // With one state instead of two, the gate differs from the record in number as well as in
        // order. Both states coming back shows that the handler took them from the record and not
        // from the gate.
        gate()->set_states({recorded[1]});
        send(kind);
        EXPECT_EQ(gate()->states(), recorded);
        EXPECT_EQ(gate()->id(), "gate");
    }
    EXPECT_EQ(m_log.messages(), "");

    // A record whose object has gone.
    GameTestAccess::objs(*m_game).clear();
    send(logic::k_marking_changed);
    EXPECT_EQ(m_log.messages(), "EXPECT: dyn_obj_\n");
}

TEST_F(GameCreateTest, TheCurrentElementNoneLetsTheNecessaryActionsObjectPlay) {
    use_gate_level();
    create();
    ASSERT_TRUE(gate());
    // The necessary action names the gate, and this keeps it disabled after creation until the
    // list reports that no element is current.
    EXPECT_FALSE(gate()->is_enabled());

    send(logic::k_task_list_element_shown);
    // Without a payload there is no index to judge by, so the handler reports it and leaves the
    // gate as it was.
    EXPECT_EQ(m_log.messages(), "EXPECT: data\n");
    EXPECT_FALSE(gate()->is_enabled());

    // An index of -1 means that no list element is current, so the object of the necessary action
    // gets its turn.
    send(logic::k_task_list_element_shown, std::make_shared<GameActionData_Value<int>>(-1));
    EXPECT_TRUE(gate()->is_enabled());

    // The log is compared as a whole, so the report about the missing data has to be dropped
    // first.
    m_log = zorva::testing::LogCapture();
    GameTestAccess::task_list(*m_game).reset();
    send(logic::k_task_list_element_shown, std::make_shared<GameActionData_Value<int>>(-1));
    EXPECT_EQ(m_log.messages(), "EXPECT: game.task_list()\n");

    // The mission's end needs nothing of the game.
    m_log = zorva::testing::LogCapture();
    // The task list is still gone at this point, so the empty log shows that this handler does not
    // ask for it.
    send(logic::k_mission_completed);
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(GameCreateTest, AStateChangeOfTheNamedObjectClearsTheNecessaryAction) {
    use_gate_level();
    create();
    ASSERT_TRUE(gate());
    // The xml gives the action once, in the play parameters. Creation then leaves equal values in
    // the game's parameters and in the task list, and a change of the gate has to keep the two in
    // step.
    const NecessaryActionData named{"gate_key", "gate"};
    ASSERT_EQ(m_game->play_params().necessary_action, named);
    ASSERT_EQ(m_game->task_list()->necessary_action(), named);

    // An action on another object stays in both.
    const NecessaryActionData door{"gate_key", "door"};
    // The title key stays the same and only the object id differs, so this shows that the id
    // decides whether a state change counts.
    m_game->play_params().necessary_action = door;
    GameTestAccess::task_list(*m_game)->set_necessary_action("gate_key", "door");
    gate()->next_state();
    // The gate did move from state 0 to state 1, so the actions stayed because they name another
    // object, not because nothing happened.
    ASSERT_EQ(gate()->dyn_state_index(), 1u);
    EXPECT_EQ(m_game->play_params().necessary_action, door);
    EXPECT_EQ(m_game->task_list()->necessary_action(), door);

    m_game->play_params().necessary_action = named;
    // With the gate named again in both places, its next state change has to clear both. A default
    // NecessaryActionData means that no action is left.
    GameTestAccess::task_list(*m_game)->set_necessary_action("gate_key", "gate");
    gate()->next_state();
    EXPECT_EQ(m_game->play_params().necessary_action, NecessaryActionData{});
    EXPECT_EQ(m_game->task_list()->necessary_action(), NecessaryActionData{});
    // The marking's drawn set keeps its own.
    EXPECT_EQ(GameTestAccess::marking(*m_game).play_params()[0].necessary_action, named);
}

TEST_F(GameCreateTest, ASenderlessScreenLeavesTheGameDeafButCreated) {
    // k_get_sender goes unanswered.
    class Deaf : public logic_test::TestGameCreator {
    public:
        using TestGameCreator::TestGameCreator;
        // The handler accepts an action and does nothing with it, so the request for the sender
        // gets no answer and the game has nothing to subscribe to. Creation reports this and still
        // finishes.
        ActionHandler action_handler() override {
            return [](std::shared_ptr<GameAction>) {};
        }
    };
    // Declared before the game, so the creator is destroyed after the game that was built from it.
    Deaf deaf(m_manager);
    deaf.level = k_main_road + "/road";
    Game game;
    game.create(deaf, nullptr);
    EXPECT_TRUE(game.is_created());
    EXPECT_TRUE(logged("EXPECT: game_packet_sender_\n"));

    // This game was never created, so no creator has given it a handler. The action is reported
    // and dropped.
    Game bare;
    m_log = zorva::testing::LogCapture();
    bare.do_action(std::make_shared<GameAction>(logic::k_level_objs_created));
    EXPECT_EQ(m_log.messages(), "EXPECT: m_action_handler\n");
}

TEST_F(GameCreateTest, BadLevelFilesLeaveCreateCleanly) {
    // The level has results, a window and a plane but no play parameters. It can be opened and
    // parsed, so the error comes from the later check for an empty list of sets.
    put("levels/no_sets.xml", "<root><level prize=\"0\"><results-default result_default=\"0\" "
                              "result_default_delta=\"0\"/><window0 position=\"0;0\" "
                              "dimensions=\"1024;768\"/><plane0 dimensions=\"1024;768\"/>"
                              "</level></root>");
    struct Case {
        const char* level;
        const char* error;
    };
    // The first level fails when its file is opened, the second once its content has been read, so
    // both an early and a later way out of create() are covered.
    const Case cases[] = {
        {"levels/missing", "Could not open: levels/missing.xml"},
        {"levels/no_sets", "LevelMarkingData::m_play_params.empty()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        m_creator->level = c.level;
        // Cleared for each case, so that the check for an empty list below speaks for this level
        // alone.
        m_creator->added.clear();
        Game game;
        EXPECT_EQ(error_text([&] { game.create(*m_creator, nullptr); }), c.error);
        EXPECT_FALSE(game.is_created());
        // No object may reach the game or the creator's handler before the level data has proved
        // usable. If create() added objects earlier, a failed load would leave the creator with
        // objects of a game that never came to be.
        EXPECT_TRUE(game.objs().empty());
        EXPECT_TRUE(m_creator->added.empty());
    }
}

} // namespace

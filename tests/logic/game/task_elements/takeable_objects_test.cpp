// Whether an object may be taken, the objects behind compound-complete and place-objects
// elements, and the records a task list keeps of an element in play.
#include "logic/actions/action_kinds.h"
#include "logic/game/scene_fixture.h"

#include "logic/game/task_elements/takeable_objects.h"
#include "logic/game/task_elements/task_element_records.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;

using namespace scene_test;
using logic::CompoundCompleteObjs;
using logic::TaskElementBase;
using zorva::BasicStrDup;

// Sets only the presentation id, since the lookups under test find the compound through it; the
// element's own id stays as constructed.
std::shared_ptr<logic::TaskElementCompoundComplete> compound_element(const char* id) {
    auto element = std::make_shared<logic::TaskElementCompoundComplete>();
    element->presentation_data_id = BasicStrDup(id);
    return element;
}

class TakeableObjects : public SceneTest {};

TEST_F(TakeableObjects, AnIncompleteCompoundIsNeverTakeableAndTheListenersDecideTheRest) {
    bool allow = true;
    int asked = 0;
    // The listener answers by writing into the second half of the shared payload. It captures both
    // locals by reference, so the test can change the answer later by setting allow, without
    // connecting again.
    m_creator.sender().connect(logic::k_obj_takeable, [&](logic::GameAction& action) {
        ++asked;
        action.data<logic::GameActionData_Value<std::pair<const logic::MaterialObj*, bool>>>()
            ->value.second = allow;
    });
    auto chest = put("chest");
    // One of the chest's two parts is in, so the answer is already no and the listener is not
    // called, as the zero count shows.
    chest->install_compound_part(0);
    EXPECT_FALSE(logic::is_obj_in_takeable_state(*chest));
    EXPECT_EQ(asked, 0) << "nobody is asked";

    chest->install_compound_part(1);
    EXPECT_TRUE(logic::is_obj_in_takeable_state(*chest));
    auto apple = put("apple");
    EXPECT_TRUE(logic::is_obj_in_takeable_state(*apple));
    // The same apple is now refused, so the listener's answer is final for an object that is not
    // an incomplete compound. The three questions counted are the full chest and the apple twice.
    allow = false;
    EXPECT_FALSE(logic::is_obj_in_takeable_state(*apple));
    EXPECT_EQ(asked, 3);

    // Without a game there is nobody to ask: the soft check is logged and the answer is still yes.
    logic::StaticObj loose; // no game
    EXPECT_TRUE(logic::is_obj_in_takeable_state(loose));
    EXPECT_TRUE(expected("obj.game()"));
}

// The answer keeps one entry per part even when nothing is needed, with a null object for a part
// already set. The base stands in the scene and could set part 0, yet it is not named.
TEST_F(TakeableObjects, ACompoundWithEveryPartSetNeedsNothing) {
    auto chest = put("chest");
    put("base");
    chest->install_compound_part(0);
    chest->install_compound_part(1);
    CompoundCompleteObjs objs = logic::compound_complete_objs(*m_game, *compound_element("chest"));
    EXPECT_EQ(objs.compound_obj, chest);
    ASSERT_EQ(objs.parts.size(), 2u);
    EXPECT_EQ(objs.parts[0].obj, nullptr);
    EXPECT_EQ(objs.parts[1].obj, nullptr);
}

// Two lids can set part 1, and the one put first is chosen. It stands in state 1 but the answer
// says 0, so state_index is the lowest state that sets the part and not the state the object is in
// now.
TEST_F(TakeableObjects, TheFirstSetterInListOrderAndItsLowestStateWin) {
    auto chest = put("chest");
    auto base = put("base");
    auto first_lid = put("lid", 1); // both lid states set part 1
    auto second_lid = put("lid");
    CompoundCompleteObjs objs = logic::compound_complete_objs(*m_game, *compound_element("chest"));
    EXPECT_EQ(objs.compound_obj, chest);
    ASSERT_EQ(objs.parts.size(), 2u);
    EXPECT_EQ(objs.parts[0].obj, base);
    EXPECT_EQ(objs.parts[0].state_index, 0);
    EXPECT_EQ(objs.parts[1].obj, first_lid);
    EXPECT_EQ(objs.parts[1].state_index, 0);
    EXPECT_EQ(expects(), std::vector<std::string>{});
}

// The base would serve part 0, but with no lid for part 1 the partial answer is dropped, the
// compound included. A caller therefore sees a null compound and no parts, and the log names the
// part that failed.
TEST_F(TakeableObjects, APartThatNobodySetsEmptiesTheWholeAnswer) {
    put("chest");
    put("base");
    CompoundCompleteObjs objs = logic::compound_complete_objs(*m_game, *compound_element("chest"));
    EXPECT_EQ(objs.compound_obj, nullptr);
    EXPECT_TRUE(objs.parts.empty());
    EXPECT_EQ(expects(),
              std::vector<std::string>{"Не найден объект который выставит для compound_out "
                                       "presentation_data_id = chest part_index = 1"});
}

// Three failures that differ in what they leave behind: an unknown presentation gives nothing and
// logs nothing, a known one that no object shows gives nothing but logs a line, and a mismatch of
// parts keeps the compound while the parts stay empty.
TEST_F(TakeableObjects, AnUnknownOrUnshownPresentationAndAMismatchOfParts) {
    CompoundCompleteObjs objs = logic::compound_complete_objs(*m_game, *compound_element("nope"));
    EXPECT_EQ(objs.compound_obj, nullptr);
    EXPECT_EQ(expects(), std::vector<std::string>{}) << "an unknown presentation is silent";

    objs = logic::compound_complete_objs(*m_game, *compound_element("chest"));
    EXPECT_EQ(objs.compound_obj, nullptr);
    EXPECT_EQ(expects(), std::vector<std::string>{"Не найден объект для "
                                                  "task_element_compound_complete с "
                                                  "presentation_data_id = chest"});

    auto chest = put("chest");
    // The chest must be put first, so that its own part records are made for two parts before the
    // presentation grows to three; that difference is what trips the check.
    presentation("chest").compound_out_data.parts.resize(3);
    // Starts a fresh log, so the line from the call before does not appear in the next comparison.
    m_log = zorva::testing::LogCapture();
    objs = logic::compound_complete_objs(*m_game, *compound_element("chest"));
    EXPECT_EQ(objs.compound_obj, chest);
    EXPECT_TRUE(objs.parts.empty());
    EXPECT_EQ(expects(), std::vector<std::string>{
                             "presentation_stats.compound_parts_stats.size() == "
                             "compound_presentation_data->compound_out_data.parts.size()"});
}

// The title element comes first so that the search has to pass over an element of another kind to
// reach the compound one. Once the list hands out null for its elements the chest is no longer
// named, and a null list simply gives no.
TEST_F(TakeableObjects, OnlyAListThatHandsOutItsElementsNamesCompounds) {
    auto chest = put("chest");
    auto shelf = put("shelf");
    auto list = std::make_shared<TestTaskList>();
    list->show(std::make_shared<logic::TaskElementObjByTitle>());
    list->show(compound_element("chest"));
    EXPECT_TRUE(logic::is_compound_of_task_elements(list.get(), *chest));
    EXPECT_FALSE(logic::is_compound_of_task_elements(list.get(), *shelf));
    list->hands_out = false; // every kind but titles
    EXPECT_FALSE(logic::is_compound_of_task_elements(list.get(), *chest));
    EXPECT_FALSE(logic::is_compound_of_task_elements(nullptr, *chest));
}

// The first item finds both its objects and logs nothing. The urn of the second is not in the
// scene, so the moving objects hold the vase alone, and that call logs both lines: one for the
// missing object, one for the result being shorter than the items.
TEST_F(TakeableObjects, PlaceItemsFindTheirObjectsByName) {
    auto shelf = put("shelf");
    auto vase = put("vase");
    logic::TaskElementPlaceObjects element;
    element.items = {{BasicStrDup("shelf"), BasicStrDup("vase")},
                     {BasicStrDup("shelf"), BasicStrDup("urn")}};
    logic::PlaceItemObjs objs = logic::place_item_objs(*m_game, element.items[0]);
    EXPECT_EQ(objs.obj_appear, shelf);
    EXPECT_EQ(objs.obj_moving, vase);
    EXPECT_EQ(logic::place_objects_moving_objs(*m_game, element),
              std::vector<std::shared_ptr<logic::MaterialObj>>{vase});
    EXPECT_EQ(expects(), (std::vector<std::string>{"objs.obj_moving",
                                                   "res.size() == task_element.items.size()"}));
}

// The apple is passed over and, of the two chests, the one put first is returned. Null comes back
// both when no object shows the presentation and when the id is unknown, so the result must be
// checked before use.
TEST_F(TakeableObjects, TheObjectShowingACompoundPresentation) {
    EXPECT_EQ(logic::find_obj_with_presentation(*m_game, *compound_element("chest")), nullptr);
    put("apple");
    auto chest = put("chest");
    put("chest");
    EXPECT_EQ(logic::find_obj_with_presentation(*m_game, *compound_element("chest")), chest);
    EXPECT_EQ(logic::find_obj_with_presentation(*m_game, *compound_element("nope")), nullptr);
}

// ---- Element records -----------------------------------------------------------------------

TEST(TaskElementRecords, AGroupIsRecordedDepthFirstBeforeItsMembers) {
    auto member = [](const char* id) {
        auto element = std::make_shared<logic::TaskElementObjByImage>();
        element->id = BasicStrDup(id);
        return element;
    };
    auto inner = std::make_shared<logic::TaskElementGroupElements>();
    inner->id = BasicStrDup("inner");
    inner->elements = {member("B"), member("C")};
    auto outer = std::make_shared<logic::TaskElementGroupElements>();
    outer->id = BasicStrDup("outer");
    // The inner group sits between A and D so that the order tells the walks apart: depth first
    // gives B and C before D, while a walk level by level would give D before them.
    outer->elements = {member("A"), inner, member("D")};

    for (bool completed : {false, true}) {
        std::vector<logic::TaskElementRecord> records;
        logic::add_task_element_with_stats(records, outer, completed);
        // A null element adds no record, which is why the list of ids below still has six entries.
        logic::add_task_element_with_stats(records, nullptr, completed);
        std::vector<std::string> ids;
        for (const logic::TaskElementRecord& record : records) {
            ids.push_back(record.data->id.str());
            // Each record, the groups included, must have stats before they are read. The
            // completed flag reaches the members too, and progress follows it as 1 or 0.
            ASSERT_NE(record.stats, nullptr);
            EXPECT_EQ(record.stats->completed(), completed);
            EXPECT_EQ(record.stats->progress, completed ? 1.0f : 0.0f);
        }
        EXPECT_EQ(ids, (std::vector<std::string>{"outer", "A", "inner", "B", "C", "D"}));
    }
}

} // namespace

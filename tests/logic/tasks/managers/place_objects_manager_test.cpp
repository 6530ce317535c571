// The place-objects element's manager: which item a placement strikes off, the progress and the
// completion, and its record.
#include "logic/actions/action_kinds.h"
#include "logic/tasks/managers/place_fixture.h"

#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/managers/TaskElementPlaceObjectsManager.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

namespace logic = zorva::game::logic;

using namespace place_test;
using logic::TaskElementPlaceObjects;
using logic::TaskElementPlaceObjectsManager;
using Pairs = std::vector<std::pair<std::string, std::string>>; // (appear, moving)

// Each test builds an element out of (appear, moving) pairs, gives it to a new manager in m_game
// and sends k_obj_placed actions through the game. The element is shared with the manager, so
// items() shows what the manager has left in it.
class PlaceObjectsManager : public PlaceTest {
protected:
    std::shared_ptr<TaskElementPlaceObjectsManager> manager_for(const Pairs& items) {
        m_element = std::make_shared<TaskElementPlaceObjects>();
        for (const auto& [appear, moving] : items)
            m_element->items.push_back({zorva::BasicStrDup(appear), zorva::BasicStrDup(moving)});
        auto manager = std::make_shared<TaskElementPlaceObjectsManager>();
        // The element is set before the manager joins the game, so the manager already has its
        // items when the first action is sent.
        manager->set_task_element(m_element);
        m_game->add_obj(manager);
        return manager;
    }
    // k_obj_placed for the named pair, objects made on first use.
    void placed(const std::string& moving, const std::string& appear) {
        // The payload takes the moving object first and the place second, the reverse of the order
        // in Pairs.
        auto payload = std::make_shared<logic::GameActionData_ObjPlaced>(obj(moving), obj(appear));
        m_game->do_action(std::make_shared<logic::GameAction>(logic::k_obj_placed, payload));
    }
    std::shared_ptr<logic::StaticObj> obj(const std::string& name) {
        // The reference is into the map, so a new name gets its object stored here and a later
        // placement of that name reuses it. The map's shared pointers also keep the objects alive
        // while the payload is checked for expired ones.
        auto& held = m_objs[name];
        if (!held)
            held = add<logic::StaticObj>(name, at(0));
        return held;
    }
    // The items come out in the element's own order, which matters because striking one off can
    // reorder the rest.
    Pairs items() const {
        Pairs out;
        for (const auto& item : m_element->items)
            out.emplace_back(item.obj_appear_data_id.str(), item.obj_moving_data_id.str());
        return out;
    }

    std::shared_ptr<TaskElementPlaceObjects> m_element;
    std::map<std::string, std::shared_ptr<logic::StaticObj>> m_objs;
};

TEST_F(PlaceObjectsManager, EachPlacementStrikesOffOneItemAndTheLastCompletes) {
    struct Placement {
        std::string moving, appear;
        Pairs items_after;
        // The expected value is the share of the starting items struck off: with 2 of 3 left it is
        // 1/3, with 1 left 2/3, with none 1.
        float progress;
    };
    struct Case {
        const char* name;
        Pairs items;
        std::vector<Placement> placements;
        bool completes;
    };
    const Pairs abc = {{"pa", "a"}, {"pb", "b"}, {"pc", "c"}};
    // A struck item is replaced by the last one instead of the rest being shifted. Striking "pa"
    // from pa, pb, pc leaves pc, pb, whereas shifting would leave pb, pc. In the first case pc
    // moves into the place of pb, then into that of pa, and is struck last.
    const Case cases[] = {
        {"B, A, C",
         abc,
         {{"b", "pb", {{"pa", "a"}, {"pc", "c"}}, 1.0f / 3},
          {"a", "pa", {{"pc", "c"}}, 1.0f - 1.0f / 3},
          {"c", "pc", {}, 1.0f}},
         true},
        {"the last takes the first's place",
         abc,
         {{"a", "pa", {{"pc", "c"}, {"pb", "b"}}, 1.0f / 3}},
         false},
        {"one placement strikes the first of two",
         {{"p1", "a"}, {"p2", "a"}},
         {{"a", "p1", {{"p2", "a"}}, 0.5f}},
         false},
        {"a moving object of no item", abc, {{"d", "pa", abc, 0.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, obj() would hand the next case the objects made for the previous one.
        m_objs.clear();
        auto manager = manager_for(c.items);
        // The starting count is read before any placement, as it is the divisor of the progress
        // and must not shrink with the items.
        EXPECT_EQ(manager->num_initial(), c.items.size());
        for (const Placement& p : c.placements) {
            placed(p.moving, p.appear);
            EXPECT_EQ(items(), p.items_after) << p.moving;
            EXPECT_FLOAT_EQ(manager->task_element_stats()->progress, p.progress) << p.moving;
        }
        EXPECT_EQ(manager->completed(), c.completes);
        EXPECT_EQ(manager->task_element_stats()->completed(), c.completes);
        // A moving object that no item names is ignored silently: the last case changes nothing
        // and logs no expectation either.
        EXPECT_TRUE(expects().empty()) << m_log.messages();
    }
}

// Two placements are sent but a single line is expected. With a starting count of 0 the progress
// stays at 0, and the empty list does not pass for a finished one.
TEST_F(PlaceObjectsManager, WithoutItemsItIsReportedOnceAndNeverCompletes) {
    auto manager = manager_for({});
    placed("a", "pa");
    placed("b", "pb");
    EXPECT_EQ(expects(), std::vector<std::string>{"m_num_initial > 0"});
    EXPECT_FALSE(manager->completed());
    EXPECT_EQ(manager->task_element_stats()->progress, 0.0f);
}

TEST_F(PlaceObjectsManager, APlacementOntoAnotherPlaceIsReportedAndStillCounts) {
    auto manager = manager_for({{"pa", "a"}, {"pb", "b"}});
    // The moving object alone picks the item: "a" finds the item of "pa" although it was put on
    // "pb". The mismatch is logged, that item is still struck off, and 1 of 2 gives 0.5.
    placed("a", "pb");
    EXPECT_EQ(expects(),
              std::vector<std::string>{"task_element_.items[item_index].obj_appear_data_id == "
                                       "obj_appear_data_id"});
    EXPECT_EQ(items(), (Pairs{{"pb", "b"}}));
    EXPECT_FLOAT_EQ(manager->task_element_stats()->progress, 0.5f);
}

TEST_F(PlaceObjectsManager, APayloadWithoutBothObjectsChangesNothing) {
    auto manager = manager_for({{"pa", "a"}});
    // The first action carries no payload at all, the second one whose moving object is gone. Each
    // is reported by its own check, in the order of sending.
    m_game->do_action(std::make_shared<logic::GameAction>(logic::k_obj_placed));
    // The temporary shared pointer is the sole owner and dies at the end of this statement, so the
    // weak one has expired before the payload is built.
    std::weak_ptr<logic::MaterialObj> weak = std::make_shared<logic::StaticObj>();
    m_game->do_action(std::make_shared<logic::GameAction>(
        logic::k_obj_placed, std::make_shared<logic::GameActionData_ObjPlaced>(weak, obj("pa"))));
    EXPECT_EQ(expects(), (std::vector<std::string>{
                             "game_action.data<GameActionData_ObjPlaced>()",
                             "!data->obj_appear.expired() && !data->obj_moving.expired()"}));
    EXPECT_EQ(items(), (Pairs{{"pa", "a"}}));
}

TEST_F(PlaceObjectsManager, TheRecordAddsAVersionAndTheStartingCount) {
    auto manager = manager_for({{"pa", "a"}, {"pb", "b"}, {"pc", "c"}});
    const std::string bytes = body(*manager);
    // A plain base manager over the same element gives the bytes the derived record must begin
    // with, so the test need not spell out the base layout.
    logic::TaskElementManagerBase base_only;
    base_only.set_task_element(m_element);
    const std::string base = body(base_only);
    // The extra 5 bytes are one for the version and four for the count. A shorter record has to
    // stop the test here, since substr throws when its start lies past the end.
    ASSERT_EQ(bytes.size(), base.size() + 5);
    EXPECT_EQ(bytes.substr(base.size()), tasks_test::Record().byte(0).i32(3).bytes());

    // Hand-made: the same base part, version 0, 7 items at the start.
    TaskElementPlaceObjectsManager read;
    // The count of 7 disagrees on purpose with the 3 items of the base part. Reading back 7 shows
    // that the count comes from the record and is not taken again from the items.
    ASSERT_TRUE(read_body(read, bytes.substr(0, base.size()) +
                                    tasks_test::Record().byte(0).i32(7).bytes()));
    EXPECT_EQ(read.num_initial(), 7u);
    ASSERT_NE(read.task_element_data(), nullptr);
    EXPECT_EQ(read.task_element_data()->items.size(), 3u);

    auto back = tasks_test::shared_round_trip(manager);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->num_initial(), 3u);
}

} // namespace

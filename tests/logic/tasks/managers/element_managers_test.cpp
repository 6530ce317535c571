// The managers of the element kinds: which manager an element gets, the take managers' claims
// and counts, the compound-complete manager on a part set, and the dummy on its element's
// erasure.
#include "logic/actions/action_kinds.h"
#include "logic/game/scene_fixture.h"

#include "logic/game/game/GameTestAccess.h"
#include "logic/game/task_elements/create_task_element_manager.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/managers/TaskElementChangeObjStateManager.h"
#include "logic/tasks/managers/TaskElementCompoundCompleteManager.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "logic/tasks/managers/TaskElementManagerDummy.h"
#include "logic/tasks/managers/TaskElementPlaceObjectsManager.h"
#include "logic/tasks/managers/TaskElementTakeObjsManager.h"
#include "logic/tasks/tasks_fixture.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

namespace logic = zorva::game::logic;

using namespace scene_test;
using logic::TaskElementBase;
using logic::TaskElementCompoundCompleteManager;
using logic::TaskElementManagerBase;
using logic::TaskElementManagerDummy;
using logic::TaskElementTakeObjsManager;

// Puts each key into the element's key container and asks for num takes. The take manager counts
// num down in the element itself: an element made with 3 here holds 0 after three fitting takes,
// so a test that needs the original number must keep it elsewhere.
std::shared_ptr<logic::TaskElementObjsByKeys> by_keys(const std::vector<std::string>& keys,
                                                      std::uint32_t num) {
    auto element = std::make_shared<logic::TaskElementObjsByKeys>();
    for (const std::string& key : keys)
        element->keys.insert(key);
    element->num = num;
    return element;
}

// One item is enough, because the creation test looks at the class of the resulting manager and
// does not join it to a game.
std::shared_ptr<logic::TaskElementPlaceObjects> place_vase_on_shelf() {
    auto element = std::make_shared<logic::TaskElementPlaceObjects>();
    element->items.push_back({zorva::BasicStrDup("shelf"), zorva::BasicStrDup("vase")});
    return element;
}

// A bare element of any type value, wrong ones included.
struct AnyTypeElement : TaskElementBase {
    // Hands the type straight to the base class, so the factory can be given values that none of
    // the real element classes carries, such as -1, 7 and 8.
    explicit AnyTypeElement(logic::task_element_type type_) : TaskElementBase(type_) {}
};

// Adds to the scene fixture a helper that turns an element into a manager living in the game. The
// tests then drive that manager through actions, as the game would, and read the outcome from its
// counters, its statistics and the captured log.
class ElementManagers : public SceneTest {
protected:
    // The default manager class fits the take tests. The compound tests name their manager
    // explicitly, because nothing here picks the class from the element: the caller must choose a
    // fitting one.
    template <class Manager = TaskElementTakeObjsManager>
    std::shared_ptr<Manager> manager_for(const std::shared_ptr<TaskElementBase>& element) {
        // The element is set before the join, so the manager already has its data and statistics
        // when the game starts sending it actions.
        auto manager = std::make_shared<Manager>();
        manager->set_task_element(element);
        return join(manager);
    }
};

// ---- Creation ------------------------------------------------------------------------------

TEST_F(ElementManagers, EachElementTypeGetsItsManager) {
    // The last two fields are independent: types -1 and 7 give no manager and log a message, while
    // type 8 gives no manager and logs nothing.
    struct Case {
        logic::task_element_type type;
        std::shared_ptr<TaskElementBase> element;
        const std::type_info* manager; // null: none
        bool wrong;                    // "Wrong task_element.type" logged
    };
    // Types 0, 1 and 2 share the take manager; 3 to 6 have a manager class of their own. The
    // values -1 and 7 lie just outside that range on either side.
    const Case cases[] = {
        {0, by_title("apple"), &typeid(TaskElementTakeObjsManager), false},
        {1, std::make_shared<logic::TaskElementObjByImage>(), &typeid(TaskElementTakeObjsManager),
         false},
        {2, by_keys({"fruit"}, 2), &typeid(TaskElementTakeObjsManager), false},
        {3, std::make_shared<logic::TaskElementCompoundComplete>(),
         &typeid(TaskElementCompoundCompleteManager), false},
        {4, place_vase_on_shelf(), &typeid(logic::TaskElementPlaceObjectsManager), false},
        {5, std::make_shared<logic::TaskElementGroupElements>(),
         &typeid(logic::TaskElementGroupElementsManager), false},
        {6, std::make_shared<logic::TaskElementChangeObjState>(),
         &typeid(logic::TaskElementChangeObjStateManager), false},
        {-1, std::make_shared<AnyTypeElement>(-1), nullptr, true},
        {7, std::make_shared<AnyTypeElement>(7), nullptr, true},
        {8, std::make_shared<AnyTypeElement>(8), nullptr, false},
    };
    // The dummy holds its list through a weak reference, so this local must outlive the loop for
    // the lock() below to return it.
    auto list = std::make_shared<TestTaskList>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A new capture for each row keeps one row's message out of the next row's comparison. The
        // second factory call further down comes after the log check, so what it logs is not
        // compared.
        m_log = zorva::testing::LogCapture();
        std::unique_ptr<TaskElementManagerBase> manager =
            logic::create_task_element_manager(c.element);
        if (c.manager) {
            ASSERT_NE(manager, nullptr);
            // typeid on the dereferenced pointer gives the dynamic class, so the match is exact; a
            // dynamic_cast would also accept a derived manager.
            EXPECT_EQ(typeid(*manager), *c.manager);
            EXPECT_EQ(manager->task_element_data_base(), c.element);
            // The statistics must exist as soon as the manager is made, with progress at zero,
            // since takes and completions write into them.
            ASSERT_NE(manager->task_element_stats(), nullptr);
            EXPECT_EQ(manager->task_element_stats()->progress, 0.0f);
        } else {
            EXPECT_EQ(manager, nullptr);
        }
        EXPECT_EQ(expects(), c.wrong ? std::vector<std::string>{"Wrong task_element.type"}
                                     : std::vector<std::string>{});

        // Unlike the plain factory, this one may not return null. The list and the index 4 matter
        // just where it falls back to the dummy, which has to hand both back unchanged.
        std::unique_ptr<TaskElementManagerBase> or_dummy =
            logic::create_task_element_manager_or_dummy(list, 4, c.element);
        ASSERT_NE(or_dummy, nullptr);
        // For rows with a real manager the non-null check above is all that is asked of the
        // fallback variant.
        if (!c.manager) {
            auto* dummy = dynamic_cast<TaskElementManagerDummy*>(or_dummy.get());
            ASSERT_NE(dummy, nullptr);
            EXPECT_EQ(dummy->task_list().lock(), list);
            EXPECT_EQ(dummy->element_index(), 4);
            EXPECT_EQ(dummy->task_element_data_base(), c.element);
        }
    }
    // A null element is accepted and gives a null manager; the log is not looked at for this call.
    EXPECT_EQ(logic::create_task_element_manager(nullptr), nullptr);
}

TEST_F(ElementManagers, AManagerJoiningTheGameIsAmongItsManagers) {
    auto apple = put("apple");
    auto manager = manager_for(by_title("apple"));
    const auto& managers = logic::GameTestAccess::managers(*m_game);
    // Stops the test here if the list is empty, because managers[0] would then be undefined
    // behaviour.
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0].lock(), manager);
    // The two objects are the apple and the manager: a joined manager is an object of the game
    // too, and the managers list refers to it weakly.
    EXPECT_EQ(m_game->objs().size(), 2u);
}

// ---- Take managers -------------------------------------------------------------------------

TEST_F(ElementManagers, TheFirstSubscribedFittingManagerClaimsAndCountsTheTake) {
    // Both elements ask for the same title, so the order of joining is the one thing that decides
    // between them. Swapping these two lines would change which manager take() returns.
    auto first = manager_for(by_title("apple"));
    auto second = manager_for(by_title("apple"));
    auto apple = put("apple");
    EXPECT_EQ(take(*apple), first.get());
    EXPECT_TRUE(m_taken->counted);
    EXPECT_TRUE(first->completed());
    // The second manager would fit as well, yet its count stays at 1: one take is counted by one
    // manager, not by every manager that matches.
    EXPECT_EQ(second->objs_left(), 1u);
    EXPECT_EQ(second->task_element_stats()->progress, 0.0f);
    // An empty log shows that the claim and the count came from the same manager; a mismatch is
    // reported, as the next test shows.
    EXPECT_EQ(expects(), std::vector<std::string>{});
}

// The take action is built by hand with a null claimant and sent directly, so no manager has
// claimed the plum beforehand. The manager logs the mismatch but still matches the key and counts,
// going from 2 left to 1.
TEST_F(ElementManagers, ATakeCountedWithoutTheClaimIsReportedAndStillCounted) {
    auto manager = manager_for(by_keys({"fruit"}, 2));
    auto plum = put("plum");
    auto taken = std::make_shared<logic::GameActionTakeObj>(plum.get(), nullptr, false);
    m_game->do_action(std::make_shared<logic::GameAction>(logic::k_take_obj, taken));
    EXPECT_TRUE(taken->counted);
    EXPECT_EQ(manager->objs_left(), 1u);
    EXPECT_EQ(expects(), std::vector<std::string>{"data->task_element_want_take_obj == this"});
}

TEST_F(ElementManagers, KeysCountDownToTheCompletion) {
    auto element = by_keys({"fruit"}, 3);
    auto manager = manager_for(element);
    // Recording starts before the first take, so a completion sent too early would show up in the
    // list compared below.
    record_kinds({logic::k_task_element_can_complete, logic::k_task_element_complete});
    // Progress is the share already taken: with 3 asked for, one take leaves 2 and gives 1/3, the
    // next gives 2/3 and the last gives 1.
    const float progress[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    const char* const fruit[] = {"plum", "cherry", "grape"};
    for (int i = 0; i < 3; ++i) {
        auto obj = put(fruit[i]);
        EXPECT_EQ(take(*obj), manager.get()) << fruit[i];
        EXPECT_FLOAT_EQ(manager->task_element_stats()->progress, progress[i]);
        // Completion belongs to the last take alone, at i == 2; a count that is off by one would
        // fail here on the second or third fruit.
        EXPECT_EQ(manager->completed(), i == 2);
    }
    // The remaining number is written back into the shared element, not just kept in the manager.
    EXPECT_EQ(element->num, 0u);
    // The question whether the element can complete comes first and the completion follows, once
    // each over the three takes. Handlers that hold a completion back depend on this order.
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_task_element_can_complete,
                                         logic::k_task_element_complete}));

    // The pear has no keys: nobody claims it.
    auto pear = put("pear");
    EXPECT_EQ(take(*pear), nullptr);
}

TEST_F(ElementManagers, AnElementWithNothingToTakeNeverCompletesByTakes) {
    // A compound element is given to a take manager on purpose. Its presentation id equals the
    // name of the object taken below, so the test also shows that this match does not turn the
    // object into something to take.
    auto element = std::make_shared<logic::TaskElementCompoundComplete>();
    element->presentation_data_id = zorva::BasicStrDup("chest");
    auto manager = manager_for(element);
    // With zero objects asked for, nothing may be claimed. Treating zero left as finished would
    // complete the element at once, which the last check rules out.
    EXPECT_EQ(manager->objs_num(), 0u);
    auto chest = put("chest");
    EXPECT_EQ(take(*chest), nullptr);
    EXPECT_FALSE(m_taken->counted);
    EXPECT_FALSE(manager->complete_requested());
}

TEST_F(ElementManagers, HandMadeTakeRecords) {
    // Base part: Obj version 0, the base's version, two empty references, the flags from version
    // 1; then the take part: version 0, the number asked for and the number left.
    zorva::io::MemBuf empty_refs;
    {
        zorva::io::OStream out(&empty_refs);
        // The bytes of a null reference come from the stream itself instead of being written out
        // by hand, so the records below follow its encoding.
        out << std::shared_ptr<TaskElementBase>() << std::shared_ptr<logic::TaskElementStatsBase>();
    }
    const std::string refs = zorva::testing::contents(empty_refs);
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t num, left;
        bool requested, completed;
        std::vector<std::string> logged;
    };
    // The second row has two flag bytes, 1 and 0, between the references and the take part; the
    // first flag comes back as complete_requested. The third row claims 5 left of 2, which is
    // logged and cut down to 2, keeping the rule that what is left does not exceed what was asked
    // for.
    const Case cases[] = {
        {"v0 without flags",
         tasks_test::Record().byte(0).byte(0).raw(refs).byte(0).i32(3).i32(2).bytes(),
         3,
         2,
         false,
         false,
         {}},
        {"v1 with flags",
         tasks_test::Record()
             .byte(0)
             .byte(1)
             .raw(refs)
             .byte(1)
             .byte(0)
             .byte(0)
             .i32(1)
             .i32(1)
             .bytes(),
         1,
         1,
         true,
         false,
         {}},
        {"more left than asked for",
         tasks_test::Record().byte(0).byte(0).raw(refs).byte(0).i32(2).i32(5).bytes(),
         2,
         2,
         false,
         false,
         {"m_objs_left <= m_objs_num"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log = zorva::testing::LogCapture();
        auto manager = std::make_shared<TaskElementTakeObjsManager>();
        zorva::io::MemBuf buffer;
        zorva::testing::fill(buffer, c.bytes);
        zorva::io::IStream in(&buffer);
        // With the exception mask cleared, a failed read shows in good() below and the remaining
        // rows still run.
        in.exceptions(0);
        manager->read(in);
        EXPECT_TRUE(in.good());
        // Nothing may be left over: a field read at the wrong width, or flags expected in version
        // 0, would leave bytes behind or run past the end.
        EXPECT_EQ(in.bytes_left(), 0u);
        EXPECT_EQ(manager->objs_num(), c.num);
        EXPECT_EQ(manager->objs_left(), c.left);
        EXPECT_EQ(manager->complete_requested(), c.requested);
        EXPECT_EQ(manager->completed(), c.completed);
        EXPECT_EQ(expects(), c.logged);
    }

    // Read without element: a take is reported, not followed into a null element.
    auto manager = std::make_shared<TaskElementTakeObjsManager>();
    zorva::io::MemBuf buffer;
    // The first row is reused because it reads without a message and leaves a count, 2 of 3, that
    // a wrongly counted take would change.
    zorva::testing::fill(buffer, cases[0].bytes);
    zorva::io::IStream in(&buffer);
    manager->read(in);
    join(manager);
    auto apple = put("apple");
    // Capture starts after the join and the apple, so the comparison holds just what the take
    // itself logs.
    m_log = zorva::testing::LogCapture();
    take(*apple);
    // The count stays as it was read, and the single take() produces the same report twice.
    EXPECT_EQ(manager->objs_left(), 2u);
    EXPECT_EQ(expects(), (std::vector<std::string>{"element_data && element_stats",
                                                   "element_data && element_stats"}));
}

TEST_F(ElementManagers, EachManagerReadsBackAsItsOwnClass) {
    auto compound = std::make_shared<logic::TaskElementCompoundComplete>();
    compound->presentation_data_id = zorva::BasicStrDup("chest");
    // The managers are held through the base pointer, so the stream has to record the concrete
    // class to be able to make it again.
    std::vector<std::shared_ptr<TaskElementManagerBase>> managers = {
        logic::create_task_element_manager(by_title("apple")),
        logic::create_task_element_manager(compound)};
    for (const auto& manager : managers) {
        std::shared_ptr<TaskElementManagerBase> back = tasks_test::shared_round_trip(manager);
        // The null check has to come first, since typeid on a dereferenced null pointer of a
        // polymorphic class throws std::bad_typeid.
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(typeid(*back), typeid(*manager));
        ASSERT_NE(back->task_element_data_base(), nullptr);
        // The element travels inside the manager's record and must also come back as its own
        // class, not as the bare base.
        EXPECT_EQ(typeid(*back->task_element_data_base()),
                  typeid(*manager->task_element_data_base()));
        EXPECT_NE(back->task_element_stats(), nullptr);
    }
}

// ---- Compound-complete manager -------------------------------------------------------------

TEST_F(ElementManagers, ACompoundCompletesWhenWholeAndShowingTheElementsPresentation) {
    auto element = std::make_shared<logic::TaskElementCompoundComplete>();
    element->presentation_data_id = zorva::BasicStrDup("chest");
    auto manager = manager_for<TaskElementCompoundCompleteManager>(element);
    auto chest = put("chest");
    auto shelf = put("shelf");
    // Gives the shelf exactly one part, so installing part 0 makes it whole. The chest needs two,
    // which is why part 0 alone does not complete it.
    presentation("shelf").out_type = logic::OutType::compound;
    presentation("shelf").compound_out_data.parts.resize(1);
    // Sends the action that tells managers a part was set. The compound's state must be brought up
    // to date before calling this, because the manager judges the compound as it finds it.
    auto send_74 = [&](const std::shared_ptr<logic::MaterialObj>& compound) {
        m_game->do_action(std::make_shared<logic::GameAction>(
            logic::k_set_compound_part,
            std::make_shared<logic::GameActionData_SetCompoundPart>(
                std::weak_ptr<logic::MaterialObj>(), compound, nullptr)));
    };

    chest->install_compound_part(0);
    send_74(chest); // the chest's lid is still missing
    EXPECT_FALSE(manager->complete_requested());

    // A fresh game drops the half-built chest and the first manager. The element is reused, since
    // it has not completed yet.
    new_game();
    read_scene();
    manager = manager_for<TaskElementCompoundCompleteManager>(element);
    shelf = put("shelf"); // the same part count, so complete, but another presentation
    // The shelf's compound setup is made again after read_scene(), so that the shelf again has a
    // single part.
    presentation("shelf").out_type = logic::OutType::compound;
    presentation("shelf").compound_out_data.parts.resize(1);
    shelf->install_compound_part(0);
    send_74(shelf);
    EXPECT_FALSE(manager->complete_requested());

    // Part 0 and part 1 are both in before the action goes out: now the compound is whole and its
    // presentation matches, and both conditions have to hold.
    chest = put("chest");
    chest->install_compound_part(0);
    chest->install_compound_part(1);
    send_74(chest);
    EXPECT_TRUE(manager->completed());
}

TEST_F(ElementManagers, APartSetIntoAGoneCompoundIsReported) {
    auto element = std::make_shared<logic::TaskElementCompoundComplete>();
    auto manager = manager_for<TaskElementCompoundCompleteManager>(element);
    // The first action carries data whose compound reference is empty; the second, below, carries
    // no data. Each stops at its own check, so the order of the two messages follows the order of
    // the two sends.
    m_game->do_action(std::make_shared<logic::GameAction>(
        logic::k_set_compound_part,
        std::make_shared<logic::GameActionData_SetCompoundPart>(
            std::weak_ptr<logic::MaterialObj>(), std::weak_ptr<logic::MaterialObj>(), nullptr)));
    m_game->do_action(std::make_shared<logic::GameAction>(logic::k_set_compound_part));
    EXPECT_EQ(expects(), (std::vector<std::string>{"!data->obj_compound.expired()", "data"}));
}

// ---- Dummy ---------------------------------------------------------------------------------

TEST_F(ElementManagers, TheDummyCompletesWhenTheGamesListErasesItsElement) {
    auto list = game_task_list();
    // Kept in a local for the whole test: an expired list would make the stranger log a report,
    // and the log is expected to be empty at the end.
    auto other_list = std::make_shared<TestTaskList>();
    // The second argument is the index compared with the dummy's own; the dummies below are made
    // with index 2.
    auto erase = [&](std::uint32_t index) {
        m_game->do_action(std::make_shared<logic::GameAction>(
            logic::k_erase_from_task,
            std::make_shared<logic::GameActionData_EraseFromTask>(0, index)));
    };
    // The element gives the dummy its statistics, which its handler requires before it reacts to
    // an erasure.
    auto make = [&](const std::shared_ptr<logic::TaskList>& owner) {
        auto dummy = std::make_shared<TaskElementManagerDummy>(owner, 2);
        dummy->set_task_element(std::make_shared<logic::TaskElementChangeObjState>());
        return join(dummy);
    };

    auto dummy = make(list);
    // Same index as the first dummy but another list, so the index alone must not be enough to
    // complete it.
    auto stranger = make(other_list);
    erase(1);
    EXPECT_FALSE(dummy->complete_requested());
    erase(2);
    EXPECT_TRUE(dummy->completed());
    EXPECT_FALSE(stranger->complete_requested()) << "another list's element";

    auto done = make(list);
    // Completes the statistics directly, without going through the manager. complete_requested()
    // therefore stays false, and the erasure that follows must not start a second completion.
    done->task_element_stats()->complete();
    erase(2);
    EXPECT_FALSE(done->complete_requested()) << "already completed";
    EXPECT_EQ(expects(), std::vector<std::string>{});
}

TEST_F(ElementManagers, AHeldDummyCompletionIsReported) {
    auto list = game_task_list();
    // Turns the answer to the can-complete question to false, which holds the completion. It is
    // connected before the erasure, so the dummy asks and is refused.
    m_creator.sender().connect(logic::k_task_element_can_complete, [](logic::GameAction& action) {
        action.data<logic::GameActionData_Value<std::pair<const TaskElementManagerBase*, bool>>>()
            ->value.second = false;
    });
    auto dummy = std::make_shared<TaskElementManagerDummy>(list, 0);
    dummy->set_task_element(std::make_shared<logic::TaskElementChangeObjState>());
    join(dummy);
    // The index 0 matches the dummy's, so it does try to complete. Its element is already erased,
    // so a completion that does not go through is reported instead of passing silently.
    m_game->do_action(std::make_shared<logic::GameAction>(
        logic::k_erase_from_task, std::make_shared<logic::GameActionData_EraseFromTask>(1, 0)));
    EXPECT_FALSE(dummy->completed());
    EXPECT_EQ(expects(), std::vector<std::string>{"task_element_stats()->completed()"});

    // Without its list it reports the erasure and does nothing.
    auto orphan = std::make_shared<TaskElementManagerDummy>();
    // With an element set and data in the action, the absent list is the one part of the reported
    // condition that can fail.
    orphan->set_task_element(std::make_shared<logic::TaskElementChangeObjState>());
    join(orphan);
    m_log = zorva::testing::LogCapture();
    // Index 5 is not that of the first dummy, which is 0, so the single message expected comes
    // from the orphan.
    m_game->do_action(std::make_shared<logic::GameAction>(
        logic::k_erase_from_task, std::make_shared<logic::GameActionData_EraseFromTask>(0, 5)));
    EXPECT_EQ(expects(),
              std::vector<std::string>{"data && task_element_stats() && !m_task_list.expired()"});
}

TEST_F(ElementManagers, TheDummyRecordKeepsItsListAndIndex) {
    // TestTaskList is a class of the tests, so it gets a factory entry of its own, held until both
    // the writing and the reading are done.
    zorva::Factory<TestTaskList, 3> lists;
    auto list = std::make_shared<TestTaskList>();
    auto dummy = std::make_shared<TaskElementManagerDummy>(list, 3);
    dummy->set_task_element(std::make_shared<logic::TaskElementChangeObjState>());
    // The list goes into the dummy's record as a shared reference; the reading stream keeps it
    // alive while nothing else holds it.
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        // Written through the base pointer, as managers are elsewhere, so the dummy's class is
        // part of what has to survive.
        out << std::shared_ptr<TaskElementManagerBase>(dummy);
        ASSERT_TRUE(out.good());
    }
    zorva::io::IStream in(&buffer);
    std::shared_ptr<TaskElementManagerBase> back;
    in >> back;
    ASSERT_TRUE(in.good());
    auto* read = dynamic_cast<TaskElementManagerDummy*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->element_index(), 3);
    EXPECT_NE(read->task_element_data_base(), nullptr);
    // Locked into a local first: the dummy's own reference is weak, and the raw pointer cast below
    // needs an owner while it is examined.
    std::shared_ptr<logic::TaskList> read_list = read->task_list().lock();
    ASSERT_NE(read_list, nullptr) << "the stream keeps the list alive";
    EXPECT_NE(dynamic_cast<TestTaskList*>(read_list.get()), nullptr);
}

// ---- Objects that react to a completed element ---------------------------------------------

class ElementCompleteReaction : public ElementManagers {
protected:
    // The door opens when the element of that id completes.
    void door_opens_on(const std::string& element_id) {
        // Call this before the door is put into the game. The reaction goes into the scene data,
        // and an object decides on joining whether to listen. It is attached to state 0, where the
        // door starts, and moves the door to state 1.
        auto set_state = std::make_shared<logic::ObjActionSetState>();
        set_state->state_index = 1;
        logic::ObjReaction reaction;
        reaction.event = logic::ObjEvent(
            logic::ObjEventId::task_element_complete,
            std::make_shared<logic::ObjEventTaskElementComplete>(zorva::BasicStrDup(element_id)));
        reaction.action = logic::ObjAction(logic::ObjActionId::set_state, set_state);
        m_manager->data()->objs[zorva::BasicStrDup("door")]->states[0].reactions.push_back(
            reaction);
    }
};

TEST_F(ElementCompleteReaction, TheObjectHearsTheCompletedElementsId) {
    door_opens_on("apple_task");
    auto door = put("door");
    auto pear_element = by_title("pear");
    pear_element->id = zorva::BasicStrDup("pear_task");
    // complete() is called directly, so no pear has to exist or be taken. The door hears this
    // completion too and must turn it down by its id.
    manager_for(pear_element)->complete();
    EXPECT_EQ(door->state_index(), 0) << "another element";

    auto apple_element = by_title("apple");
    apple_element->id = zorva::BasicStrDup("apple_task");
    manager_for(apple_element)->complete();
    EXPECT_EQ(door->state_index(), 1);
}

TEST_F(ElementCompleteReaction, ACompletionWithoutElementDeliversNothing) {
    // The reaction makes the door a listener; without one the two actions below would not reach it
    // and the test would prove nothing.
    door_opens_on("");
    auto door = put("door");
    // Has neither an element nor a game. The action refers to it by reference, so it must stay
    // alive during the do_action call.
    TaskElementTakeObjsManager empty;
    m_game->do_action(std::make_shared<logic::GameAction>(
        logic::k_task_element_complete,
        std::make_shared<logic::GameActionData_Value<TaskElementManagerBase&>>(empty)));
    // This time there is no data at all, which fails an earlier check than the missing element,
    // hence the second, different message.
    m_game->do_action(std::make_shared<logic::GameAction>(logic::k_task_element_complete));
    EXPECT_EQ(door->state_index(), 0);
    EXPECT_EQ(
        expects(),
        (std::vector<std::string>{
            "element_data", "game_action.data<GameActionData_Value<TaskElementManagerBase&> >()"}));
}

TEST_F(ElementCompleteReaction, AnObjectWithoutSuchReactionDoesNotListen) {
    auto door = put("door");
    door_opens_on("x"); // after the door joined: it did not subscribe
    // An action without data is reported by any door that listens, as the previous test shows. The
    // empty log therefore proves that this door did not subscribe.
    m_game->do_action(std::make_shared<logic::GameAction>(logic::k_task_element_complete));
    EXPECT_EQ(expects(), std::vector<std::string>{});
}

} // namespace

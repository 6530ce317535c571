// What running the model does: the built-in actions with the events they send and the state
// they change, the conditions, the enabling of quests, the answers' actions and availability,
// and when the whole story is done.
#include "lumo/quests/quests_fixture.h"

#include "lumo/quests/QuestDialog.h"
#include "lumo/quests/Quests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using quests_test::RecordingEvents;
using zorva::lumo::quests::Quest;
using zorva::lumo::quests::QuestAction;
using zorva::lumo::quests::QuestDialogAnswer;
using zorva::lumo::quests::QuestDialogQuestion;
using zorva::lumo::quests::Quests;
using zorva::lumo::quests::QuestsEvents;
using zorva::lumo::quests::SubQuest;

using EventLines = std::vector<std::string>;

// The quest "q" with the sub-quests "s" (the one running the actions) and "t", and the quest
// "other" in the same container.
struct Story {
    // The quest and sub-quest constructors take raw pointers to their parent, so the container
    // stands first, then q, then its sub-quests. Members are initialised in declaration order and
    // destroyed in reverse; moved below q, quests would have its address handed out before it is
    // constructed.
    Quests quests;
    std::shared_ptr<Quest> q = std::make_shared<Quest>(&quests, "q");
    std::shared_ptr<SubQuest> s = std::make_shared<SubQuest>(q.get(), "s");
    std::shared_ptr<SubQuest> t = std::make_shared<SubQuest>(q.get(), "t");
    std::shared_ptr<Quest> other = std::make_shared<Quest>(&quests, "other");

    Story() {
        // Constructing a sub-quest with its parent's pointer is not relied on to register it:
        // actions look up "t" by name in q, and conditions look up "other" by name in the
        // container.
        q->add_sub_quest(s);
        q->add_sub_quest(t);
        quests.add(q);
        quests.add(other);
    }
};

// Each row runs one action on s in a fresh story, so no row depends on the one before, and checks
// the return value, the events in order and the state left behind.
TEST(QuestActions, TheBuiltInActionsAndTheirEffects) {
    struct Case {
        QuestAction action;
        bool handled;
        EventLines lines;
        int status;          // q's afterwards
        std::wstring detail; // q's afterwards
        bool t_opened;
    };
    // A missing attribute and an empty one are different cases: disable_sub_quest with name ""
    // disables the running sub-quest s, while without a name it does nothing. A name that finds
    // nothing does not cancel the second half of next_sub_quest, so "missing" still gives
    // "disabled s". The two bytes C4 E0 of set_detail come out as the two wide characters U+0414
    // U+0430.
    const Case cases[] = {
        {{"enable_sub_quest", {{"name", "t"}}}, true, {"enabled t"}, 0, L"", false},
        {{"enable_sub_quest", {}}, true, {}, 0, L"", false},
        {{"enable_sub_quest", {{"name", ""}}}, true, {}, 0, L"", false},
        {{"enable_sub_quest", {{"name", "missing"}}}, true, {}, 0, L"", false},
        {{"disable_sub_quest", {{"name", "t"}}}, true, {"disabled t"}, 0, L"", false},
        {{"disable_sub_quest", {{"name", ""}}}, true, {"disabled s"}, 0, L"", false},
        {{"disable_sub_quest", {}}, true, {}, 0, L"", false},
        {{"next_sub_quest", {{"name", "t"}}}, true, {"enabled t", "disabled s"}, 0, L"", false},
        {{"next_sub_quest", {{"name", "missing"}}}, true, {"disabled s"}, 0, L"", false},
        {{"next_sub_quest", {}}, true, {}, 0, L"", false},
        // Enabled before it is opened.
        {{"open_next_sub_quest", {{"name", "t"}}}, true, {"enabled t", "disabled s"}, 0, L"", true},
        {{"open_next_sub_quest", {{"name", "missing"}}}, true, {"disabled s"}, 0, L"", false},
        {{"set_detail", {{"text", "\xC4\xE0"}}}, true, {}, 0, L"\u0414\u0430", false},
        {{"set_detail", {}}, true, {}, 0, L"", false},
        {{"set_quest_status", {{"status", "done"}}}, true, {"disabled s"}, 1, L"", false},
        {{"set_quest_status", {{"status", "Done"}}}, true, {}, 0, L"", false},
        {{"set_quest_status", {{"status", "none"}}}, true, {}, 0, L"", false},
        {{"set_quest_status", {}}, true, {}, 0, L"", false},
        {{"play_sound", {{"name", "bell"}, {"volume", "80"}}}, false, {}, 0, L"", false},
        {{"Enable_sub_quest", {{"name", "t"}}}, false, {}, 0, L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(quests_test::describe(c.action));
        Story story;
        // The "none" row starts from a done quest, because from the initial status 0 a change to 0
        // could not be told from no change. The count comes before at, which would throw for the
        // row without attributes.
        if (c.action.name == "set_quest_status" && c.action.attributes.count("status") &&
            c.action.attributes.at("status") == "none")
            story.q->set_status(Quest::k_status_done);
        RecordingEvents events;
        // The result tells whether the name is a built-in action, not whether it had an effect:
        // enabling "missing" returns true with no event, while "Enable_sub_quest" returns false
        // because names are case-sensitive.
        EXPECT_EQ(story.s->execute_action(events, c.action), c.handled);
        EXPECT_EQ(events.lines, c.lines);
        EXPECT_EQ(story.q->status(), c.status);
        EXPECT_EQ(story.q->detail(), c.detail);
        EXPECT_EQ(story.t->opened(), c.t_opened);
        // No action in the table opens the sub-quest it runs on; open_next_sub_quest opens its
        // target t alone.
        EXPECT_FALSE(story.s->opened());
        EXPECT_EQ(story.other->status(), Quest::k_status_none);
    }
}

// A built-in action between two unknown ones shows that the list order is kept across both kinds,
// and that an unknown action reaches on_custom_action with its attributes.
TEST(QuestActions, RunActionsHandsTheUnknownOnesOn) {
    Story story;
    story.s->add_action({"play_sound", {{"name", "bell"}, {"volume", "80"}}});
    story.s->add_action({"open_next_sub_quest", {{"name", "t"}}});
    story.s->add_action({"give_item", {}});
    RecordingEvents events;
    story.s->run_actions(events);
    // The second action disables s itself, yet give_item is still reported: disabling the running
    // sub-quest does not end the run. "enabled t" has no "(opened)" after it because t is opened
    // after the event.
    EXPECT_EQ(events.lines, (EventLines{"custom play_sound{name=bell;volume=80;}", "enabled t",
                                        "disabled s", "custom give_item{}"}));
}

// A receiver that adds to the running sub-quest's actions while they run.
class GrowingEvents : public RecordingEvents {
public:
    // Not owned. While it is null the receiver just records, and the test sets it once the story
    // exists.
    SubQuest* grow = nullptr;
    void on_custom_action(const QuestAction& action) override {
        RecordingEvents::on_custom_action(action);
        // A hundred additions to a list of two will in practice make the vector reallocate, so a
        // loop holding iterators or references into the live list would be left with dangling
        // ones. The action is recorded before this loop, while the reference to it is certainly
        // still good.
        for (int i = 0; grow && i < 100; ++i)
            grow->add_action({"later", {}});
    }
};

// The growing action comes first, so that one of the original actions still has to run after the
// list has changed.
TEST(QuestActions, ActionsAddedWhileRunningWaitForTheNextRun) {
    Story story;
    story.s->add_action({"grow", {}});
    story.s->add_action({"enable_sub_quest", {{"name", "t"}}});
    GrowingEvents events;
    events.grow = story.s.get();
    story.s->run_actions(events);
    EXPECT_EQ(events.lines, (EventLines{"custom grow{}", "enabled t"}));
    // The 2 original actions and the 100 added ones are all kept. Had a "later" run in the same
    // pass, it would have been recorded as custom and added another hundred.
    EXPECT_EQ(story.s->actions().size(), 102u);
}

TEST(QuestActions, AnAnswersActionsRunOnItsQuestionsSubQuest) {
    Story story;
    // The question belongs to t and not to s, so the events show which sub-quest the answer's
    // actions act on.
    QuestDialogQuestion question(story.t.get());
    auto answer = std::make_shared<QuestDialogAnswer>(&question);
    question.add_answer(answer);
    answer->add_action({"disable_sub_quest", {{"name", ""}}});
    answer->add_action({"set_quest_status", {{"status", "done"}}});
    answer->add_action({"wave", {}});
    RecordingEvents events;
    answer->run_actions(events);
    // The first "disabled t" comes from the empty name, which means the running sub-quest; the
    // second comes from setting q done, which disables it as well. The event is sent again
    // although t was already disabled.
    EXPECT_EQ(events.lines, (EventLines{"disabled t", "disabled t", "custom wave{}"}));
    EXPECT_EQ(story.q->status(), Quest::k_status_done);
}

TEST(QuestConditions, QuestStatusAndTheOnesTheEventsAnswer) {
    struct Case {
        QuestAction condition;
        bool handled;
        bool met; // starting from true, to show an untouched value
    };
    // The rows expecting false prove that a resolved condition writes its result. An unresolved
    // one returns true and leaves the caller's value alone, so the starting value decides what it
    // counts as.
    const Case cases[] = {
        {{"quest_status", {{"name", "done_one"}, {"status", "done"}}}, true, true},
        {{"quest_status", {{"name", "done_one"}, {"status", "none"}}}, true, false},
        {{"quest_status", {{"name", "other"}, {"status", "none"}}}, true, true},
        {{"quest_status", {{"name", "other"}, {"status", "done"}}}, true, false},
        // Unresolved: handled, the value as it was.
        {{"quest_status", {{"name", "other"}, {"status", "Done"}}}, true, true},
        {{"quest_status", {{"name", "missing"}, {"status", "done"}}}, true, true},
        {{"quest_status", {{"status", "done"}}}, true, true},
        {{"quest_status", {{"name", "other"}}}, true, true},
        {{"has_item", {{"name", "key"}}}, false, true},
    };
    Story story;
    auto done = std::make_shared<Quest>(&story.quests, "done_one");
    done->set_status(Quest::k_status_done);
    story.quests.add(done);
    // One story serves all rows, as they just compare the statuses set up above: done_one is done,
    // other is still at none.
    for (const Case& c : cases) {
        SCOPED_TRACE(quests_test::describe(c.condition));
        bool met = true;
        EXPECT_EQ(story.q->check_condition(c.condition, met), c.handled);
        EXPECT_EQ(met, c.met);
    }
}

// The list names t before s, the reverse of the order in which the story added them, so the events
// show that the list's order decides.
TEST(QuestEnabling, EventsInOrderAndOnlyOnce) {
    Story story;
    story.q->add_enabled_sub_quest("t");
    story.q->add_enabled_sub_quest("missing");
    story.q->add_enabled_sub_quest("s");
    RecordingEvents events;
    story.q->try_enable(events);
    EXPECT_EQ(events.lines, (EventLines{"quest enabled q", "enabled t", "enabled s"}));
    EXPECT_TRUE(story.q->enabled());
    // The name "missing" sends no event but leaves the pending list with the others, so it is not
    // tried again. The enabled list keeps all 3 names.
    EXPECT_TRUE(story.q->pending_sub_quests().empty());
    EXPECT_EQ(story.q->enabled_sub_quests().size(), 3u);
    // From here q is tried twice more, once directly and once through the container, and must stay
    // silent both times.
    events.lines.clear();
    story.q->try_enable(events);
    story.quests.try_enable_all(events);
    // Only "other" was still to enable.
    EXPECT_EQ(events.lines, (EventLines{"quest enabled other"}));
}

TEST(QuestEnabling, ConditionsHoldTheQuestBack) {
    struct Case {
        const char* name;
        std::vector<QuestAction> conditions;
        // What the receiver answers to a custom condition. Rows with no custom condition reached
        // set it opposite to the expected outcome, so a needless question to the receiver could
        // not pass unseen.
        bool custom_answer;
        bool enabled;
        EventLines lines;
    };
    // The "missing" row shows how enabling treats an unresolved condition: it is handled, so no
    // "condition" line appears, and the quest stays held back, so the value starts as not met.
    const Case cases[] = {
        {"a missing quest",
         {{"quest_status", {{"name", "missing"}, {"status", "none"}}}},
         true,
         false,
         {}},
        {"a met status",
         {{"quest_status", {{"name", "other"}, {"status", "none"}}}},
         false,
         true,
         {"quest enabled q", "enabled t"}},
        {"a custom one answered no", {{"has_key", {}}}, false, false, {"condition has_key{}"}},
        {"a custom one answered yes",
         {{"has_key", {}}},
         true,
         true,
         {"condition has_key{}", "quest enabled q", "enabled t"}},
        // The first one not met stops the evaluation.
        {"two, the first not met",
         {{"quest_status", {{"name", "other"}, {"status", "done"}}}, {"has_key", {}}},
         true,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.q->add_enabled_sub_quest("t");
        for (const QuestAction& condition : c.conditions)
            story.q->add_enable_condition(condition);
        RecordingEvents events;
        events.answer = [&c](const QuestAction&) { return c.custom_answer; };
        story.q->try_enable(events);
        EXPECT_EQ(story.q->enabled(), c.enabled);
        EXPECT_EQ(events.lines, c.lines);
        // A quest held back keeps its pending list whole, ready for a later try.
        EXPECT_EQ(story.q->pending_sub_quests().empty(), c.enabled);
    }
    // The plain events hold no custom condition true.
    Story story;
    story.q->add_enable_condition({"has_key", {}});
    QuestsEvents plain;
    // Trying twice shows that a failed try changes nothing by itself; the quest is enabled once
    // its conditions are cleared.
    story.q->try_enable(plain);
    story.q->try_enable(plain);
    EXPECT_FALSE(story.q->enabled());
    story.q->clear_enable_conditions();
    story.q->try_enable(plain);
    EXPECT_TRUE(story.q->enabled());
}

TEST(QuestAnswers, ActiveWhenEveryConditionHolds) {
    Story story;
    QuestDialogQuestion question(story.s.get());
    QuestDialogAnswer answer(&question);
    RecordingEvents events;
    // Without conditions an answer is active.
    EXPECT_TRUE(answer.is_active(events));
    answer.add_condition({"quest_status", {{"name", "other"}, {"status", "none"}}});
    EXPECT_TRUE(answer.is_active(events));
    answer.add_condition({"asked", {}});
    // No answer function is set yet, so the receiver returns false for "asked" although the first
    // condition holds.
    EXPECT_FALSE(answer.is_active(events));
    events.answer = [](const QuestAction&) { return true; };
    EXPECT_TRUE(answer.is_active(events));
    story.other->set_status(Quest::k_status_done);
    // The earlier checks recorded "condition asked{}" lines. They are cleared so that the empty
    // list below proves that the failed first condition stops the evaluation before "asked".
    events.lines.clear();
    EXPECT_FALSE(answer.is_active(events));
    EXPECT_TRUE(events.lines.empty());

    // A question made without a sub-quest: nothing built in can be evaluated or run.
    QuestDialogQuestion loose(nullptr);
    QuestDialogAnswer stray(&loose);
    stray.add_condition({"quest_status", {{"name", "other"}, {"status", "done"}}});
    stray.add_action({"set_quest_status", {{"status", "done"}}});
    events.lines.clear();
    EXPECT_TRUE(stray.is_active(events));
    stray.run_actions(events);
    // One line is the condition and one the action: with no sub-quest to evaluate them, both
    // built-in names go to the receiver, whose function still answers true.
    EXPECT_EQ(events.lines.size(), 2u);
}

TEST(QuestsAllDone, OnlyTheLocationsOpenerMayStayOpen) {
    struct Case {
        const char* name;
        std::vector<std::string> open; // quests with status 0 and an enabled list
        bool done;
    };
    const Case cases[] = {
        {"none open", {}, true},
        {"the opener only", {"open_all_locations"}, true},
        {"another", {"open_all_locations", "b"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quests quests;
        for (const char* name : {"a", "b", "open_all_locations"}) {
            auto quest = std::make_shared<Quest>(&quests, name);
            // The name "x" matches no sub-quest; what counts here is that the list is not empty.
            quest->add_enabled_sub_quest("x");
            quest->set_status(Quest::k_status_done);
            quests.add(quest);
        }
        // In progress without sub-quests to enable counts as done.
        quests.add(std::make_shared<Quest>(&quests, "empty"));
        for (const std::string& name : c.open)
            quests.find_quest(name)->set_status(Quest::k_status_none);
        EXPECT_EQ(quests.all_done(), c.done);
    }
    // An empty container has nothing left open.
    EXPECT_TRUE(Quests().all_done());
}

} // namespace

// The quest model's own operations: the visit of a dialog's entries with their text paths, the
// enabled list, the answers' lookup, the action's attribute readers, the state a quest takes
// over from the one it replaces, and the diary record read from an element.
#include "lumo/lumo_fixture.h"
#include "lumo/quests/quests_fixture.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "lumo/quests/DiaryRecord.h"
#include "lumo/quests/Quests.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/math/Box2.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zorva::lumo::quests::DiaryRecord;
using zorva::lumo::quests::Quest;
using zorva::lumo::quests::QuestAction;
using zorva::lumo::quests::QuestDialog;
using zorva::lumo::quests::QuestDialogAnswer;
using zorva::lumo::quests::QuestDialogEvents;
using zorva::lumo::quests::QuestDialogPhrase;
using zorva::lumo::quests::QuestDialogQuestion;
using zorva::lumo::quests::Quests;
using zorva::lumo::quests::SubQuest;

// Records each call as a line, so that a missing call, an extra one or the wrong kind shows up in
// a comparison. Phrases carry the path they were given, questions get none.
class RecordingVisitor : public QuestDialogEvents {
public:
    std::vector<std::string> calls;
    void fill_phrase(QuestDialogPhrase& phrase, const std::string& text_path) override {
        calls.push_back("phrase " + phrase.talker + " at " + text_path);
    }
    void on_question(QuestDialogQuestion& question) override {
        calls.push_back("question " + question.phrase().talker);
    }
};

// Entries: phrase a, question q, phrase c, an empty entry, a phrase-and-question, question r.
QuestDialog mixed_dialog() {
    QuestDialog dialog;
    dialog.add_phrase({"a", L"", "", ""});
    // The visit reads no sub-quest, so null will do; the talker names tell the entries apart.
    auto question = std::make_shared<QuestDialogQuestion>(nullptr);
    question->set_phrase({"q", L"", "", ""});
    dialog.add_question(question);
    dialog.add_phrase({"c", L"", "", ""});
    dialog.add_entry({});
    // The entry holds a phrase and the same question object as entry 1. If the visit handed out
    // the question too, an extra "question q" would be recorded.
    dialog.add_entry(
        {std::make_shared<QuestDialogPhrase>(QuestDialogPhrase{"both", L"", "", ""}), question});
    auto other = std::make_shared<QuestDialogQuestion>(nullptr);
    other->set_phrase({"r", L"", "", ""});
    dialog.add_question(other);
    return dialog;
}

// The number in a phrase's path is its entry index plus one: c is the second phrase but sits at
// index 2, so it gets phrase_3. A question's path carries no number. An empty entry or an index
// past the end leaves the path as it was and calls nothing.
TEST(QuestDialogVisit, HandsOutOneEntryWithItsTextPath) {
    struct Case {
        std::size_t index;
        std::string path;  // after the visit, from "P"
        std::string calls; // joined by "|"
    };
    const Case cases[] = {
        {0, "P/phrase_1/@text", "phrase a at P/phrase_1/@text"},
        {1, "P/question/@text", "question q"},
        // Phrases are numbered by entry, the question included.
        {2, "P/phrase_3/@text", "phrase c at P/phrase_3/@text"},
        {3, "P", ""},
        {4, "P/phrase_5/@text", "phrase both at P/phrase_5/@text"},
        {5, "P/question/@text", "question r"},
        {6, "P", ""},
        {1000, "P", ""},
    };
    const QuestDialog dialog = mixed_dialog();
    ASSERT_EQ(dialog.size(), 6u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RecordingVisitor visitor;
        // The path is read and written: the visit appends to what the caller put in, so it has to
        // start from "P" again for each row.
        std::string path = "P";
        dialog.visit(visitor, c.index, path);
        EXPECT_EQ(path, c.path);
        std::string calls;
        // The separator makes two calls for one entry visible instead of letting them run
        // together.
        for (const std::string& call : visitor.calls)
            calls += (calls.empty() ? "" : "|") + call;
        EXPECT_EQ(calls, c.calls);
    }
}

// The accessors are stricter than the visit: an index past the end throws, while an entry that
// lacks the part asked for gives null. Callers must therefore test the result even for a valid
// index.
TEST(QuestDialogVisit, IndexedAccessIsRangeChecked) {
    const QuestDialog dialog = mixed_dialog();
    EXPECT_EQ(dialog.phrase(0)->talker, "a");
    EXPECT_FALSE(dialog.question(0));
    EXPECT_FALSE(dialog.phrase(1));
    EXPECT_EQ(dialog.question(1)->phrase().talker, "q");
    EXPECT_THROW(dialog.phrase(6), std::out_of_range);
    EXPECT_THROW(dialog.question(6), std::out_of_range);
    EXPECT_TRUE(dialog.diary_record().lang_xml_path.empty());
    EXPECT_EQ(dialog.diary_record().diary_chapter, 0);

    QuestDialogQuestion question(nullptr);
    // With no answers, index 0 is already out of range.
    EXPECT_THROW(question.answer(0), std::out_of_range);
}

// Adding a name already present first takes it out and then appends it: adding "b" to a, b, c
// gives a, c, b. Removing a name that is not there changes nothing.
TEST(QuestEnabledList, AddMovesANameToTheEndOfBothListsOnce) {
    struct Case {
        std::vector<std::string> start;
        std::string name;
        bool add;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, "b", true, {"a", "c", "b"}},
        {{"a", "b", "c"}, "d", true, {"a", "b", "c", "d"}},
        {{"a", "b", "c"}, "c", true, {"a", "b", "c"}},
        {{"a", "b", "c"}, "b", false, {"a", "c"}},
        {{"a", "b", "c"}, "d", false, {"a", "b", "c"}},
        {{}, "a", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.add ? " added" : " removed"));
        Quest quest(nullptr, "q");
        for (const std::string& name : c.start)
            quest.add_enabled_sub_quest(name);
        if (c.add)
            quest.add_enabled_sub_quest(c.name);
        else
            quest.remove_enabled_sub_quest(c.name);
        EXPECT_EQ(quest.enabled_sub_quests(), c.after);
        // Before the quest is enabled the pending list mirrors the enabled one, order included.
        // Once try_enable has emptied it, the two differ.
        EXPECT_EQ(quest.pending_sub_quests(), c.after);
    }
}

TEST(QuestDialogAnswers, IndexOfAnswerSearchesFromTheLast) {
    QuestDialogQuestion question(nullptr);
    std::vector<std::shared_ptr<QuestDialogAnswer>> answers;
    for (int i = 0; i < 3; ++i) {
        answers.push_back(std::make_shared<QuestDialogAnswer>(&question));
        question.add_answer(answers.back());
    }
    // The same answer twice: the later place is found.
    question.add_answer(answers[0]);
    // Made for this question but never added. The constructor does not register an answer, so the
    // count stays at 4 and the lookup gives -1.
    const QuestDialogAnswer foreign(&question);
    EXPECT_EQ(question.answers_count(), 4u);
    EXPECT_EQ(question.index_of_answer(&foreign), -1);
    EXPECT_EQ(question.index_of_answer(nullptr), -1);
    EXPECT_EQ(question.index_of_answer(answers[2].get()), 2);
    // The first answer sits at places 0 and 3, and the search from the end meets 3 first.
    EXPECT_EQ(question.index_of_answer(answers[0].get()), 3);
    EXPECT_EQ(question.index_of_answer(question.answer(question.answers_count() - 1)),
              static_cast<int>(question.answers_count()) - 1);
    question.clear_answers();
    // The local vector still owns the answer, so its pointer is valid although the question has
    // let go of it.
    EXPECT_EQ(question.index_of_answer(answers[1].get()), -1);
}

TEST(QuestActionGet, ReadsPresentAttributesInEachForm) {
    QuestAction action;
    action.name = "a";
    action.attributes = {{"n", " -12x"}, {"plus", "+7"}, {"word", "abc"}, {"big", "99999999999"},
                         {"t", "true"},  {"one", "1"},   {"cap", "True"}, {"empty", ""}};
    struct IntCase {
        const char* attribute;
        bool found;
        int value;
    };
    // The result tells whether the attribute is present, not whether its text is a number. " -12x"
    // skips the space and stops at the x, giving -12; "abc" and "" give 0; a value too large for
    // an int is held at 2147483647.
    const IntCase ints[] = {{"n", true, -12},          {"plus", true, 7},  {"word", true, 0},
                            {"big", true, 2147483647}, {"empty", true, 0}, {"absent", false, 55}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.attribute);
        // 55 is none of the parsed values, so the absent row proves that the caller's value is
        // left alone.
        int value = 55;
        EXPECT_EQ(action.get(c.attribute, value), c.found);
        EXPECT_EQ(value, c.value);
    }
    struct BoolCase {
        const char* attribute;
        bool found;
        bool value;
    };
    // Just the exact text "true" reads as true. "1" and "True" are present, so they overwrite the
    // starting true with false, while an absent attribute keeps it.
    const BoolCase bools[] = {{"t", true, true},
                              {"one", true, false},
                              {"cap", true, false},
                              {"empty", true, false},
                              {"absent", false, true}};
    for (const BoolCase& c : bools) {
        SCOPED_TRACE(c.attribute);
        bool value = true;
        EXPECT_EQ(action.get(c.attribute, value), c.found);
        EXPECT_EQ(value, c.value);
    }
    std::string text = "kept";
    EXPECT_FALSE(action.get("absent", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(action.get("n", text));
    // The string form returns the attribute as it is, leading space included, where the int form
    // read -12 from the same text.
    EXPECT_EQ(text, " -12x");
}

TEST(QuestActionGet, EqualByNameAndAttributes) {
    const QuestAction a{"set_detail", {{"text", "x"}}};
    EXPECT_EQ(a, (QuestAction{"set_detail", {{"text", "x"}}}));
    EXPECT_NE(a, (QuestAction{"set_details", {{"text", "x"}}}));
    EXPECT_NE(a, (QuestAction{"set_detail", {{"text", "y"}}}));
    // An extra attribute makes a difference even when its value is empty.
    EXPECT_NE(a, (QuestAction{"set_detail", {{"text", "x"}, {"more", ""}}}));
    EXPECT_NE(a, (QuestAction{"set_detail", {}}));
}

// Status and the enabled flag are taken over, the detail text and the sub-quests' opened flags are
// not. The pending list follows the old quest just when both enabled lists are equal.
TEST(QuestTakeState, FromTheQuestItReplaces) {
    struct Case {
        const char* name;
        std::vector<std::string> old_enabled;
        bool old_tried; // the old quest was enabled, which empties its pending list
        std::vector<std::string> new_enabled;
        std::vector<std::string> pending; // the new quest's after taking the state
    };
    // Order counts in comparing the lists: b, a against a, b is a different list, so the new quest
    // keeps its own pending names in full although it arrives already enabled. In the second row
    // the old pending list is still full, so both ways give the same result.
    const Case cases[] = {
        {"same list, enabled", {"a", "b"}, true, {"a", "b"}, {}},
        {"same list, not enabled", {"a", "b"}, false, {"a", "b"}, {"a", "b"}},
        {"other order", {"b", "a"}, true, {"a", "b"}, {"a", "b"}},
        {"one more", {"a"}, true, {"a", "b"}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quests container;
        Quest old(&container, "q");
        for (const std::string& name : c.old_enabled)
            old.add_enabled_sub_quest(name);
        auto opened = std::make_shared<SubQuest>(&old, "a");
        // The old "a" is opened and the new "a" is not, so the last check below would notice the
        // flag being carried over.
        opened->set_opened(true);
        old.add_sub_quest(opened);
        if (c.old_tried) {
            zorva::lumo::quests::QuestsEvents events;
            // Neither quest has conditions, so the plain events are enough to enable it. The name
            // "b" has no sub-quest here and is cleared from the pending list all the same.
            old.try_enable(events);
            ASSERT_TRUE(old.pending_sub_quests().empty());
        }
        old.set_status(Quest::k_status_done);
        old.set_detail(L"old detail");

        Quest fresh(&container, "q");
        for (const std::string& name : c.new_enabled)
            fresh.add_enabled_sub_quest(name);
        fresh.add_sub_quest(std::make_shared<SubQuest>(&fresh, "a"));
        fresh.take_state_from(old);
        EXPECT_EQ(fresh.pending_sub_quests(), c.pending);
        EXPECT_EQ(fresh.enabled_sub_quests(), c.new_enabled);
        EXPECT_EQ(fresh.status(), Quest::k_status_done);
        EXPECT_EQ(fresh.enabled(), c.old_tried);
        EXPECT_TRUE(fresh.detail().empty());
        EXPECT_FALSE(fresh.find_sub_quest("a")->opened());
    }
}

class DiaryRecordTest : public lumo_test::LumoTest {};

// Both attributes or neither is accepted silently; one alone is reported. A lone chapter is still
// taken, while a lone path leaves the path empty. Text that is no number counts as present, so
// "abc" gives chapter 0 without a report, and values beyond 32 bits are held at the nearest limit.
TEST_F(DiaryRecordTest, TakesBothAttributesOrReportsOne) {
    struct Case {
        const char* attributes;
        std::string path;
        std::int32_t chapter;
        bool reported;
    };
    const Case cases[] = {
        {"lang_xml_path=\"d/p.xml\" diary_chapter=\"4\"", "d/p.xml", 4, false},
        {"diary_chapter=\"4\"", "", 4, true},
        {"lang_xml_path=\"d/p.xml\"", "", 0, true},
        {"", "", 0, false},
        {"lang_xml_path=\"x\" diary_chapter=\" -12x\"", "x", -12, false},
        {"lang_xml_path=\"x\" diary_chapter=\"99999999999\"", "x", 2147483647, false},
        {"lang_xml_path=\"x\" diary_chapter=\"-99999999999\"", "x", -2147483647 - 1, false},
        {"lang_xml_path=\"x\" diary_chapter=\"abc\"", "x", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        put("diary.xml", std::string("<root><diary_record ") + c.attributes + "/></root>");
        const zorva::lumo::xml::XmlNodeReader document("diary.xml");
        const auto node = document.find_node("root/diary_record");
        // The node is dereferenced below, so the test has to stop here if it was not found.
        ASSERT_TRUE(node);
        // Started after the document is read, so the capture holds what making the record logs and
        // nothing from the parsing.
        zorva::testing::LogCapture log;
        const DiaryRecord record(*node);
        EXPECT_EQ(record.lang_xml_path, c.path);
        EXPECT_EQ(record.diary_chapter, c.chapter);
        EXPECT_EQ(zorva::testing::soft_checks(log),
                  c.reported ? std::vector<std::string>{"EXPECT: !lang_xml_path_loaded && "
                                                        "!diary_chapter_loaded"}
                             : std::vector<std::string>{});
    }
}

TEST(StoryHelpers, BoolTextAndTheBoxOfAnEmptySize) {
    EXPECT_EQ(zorva::to_string_bool(false), "false");
    EXPECT_EQ(zorva::to_string_bool(true), "true");
    // Built from a position and a size, compared with a box given by its two corners: 10 + 0 and
    // 20 + 0 put the second corner on the first. Dimensions of 0 by 0 confirm that the corner is
    // not counted as an extra unit.
    const zorva::math::Box2<int> box({10, 20}, {0, 0});
    EXPECT_EQ(box, (zorva::math::Box2<int>(10, 20, 10, 20)));
    EXPECT_EQ(box.position(), (zorva::math::Point2<int>(10, 20)));
    EXPECT_EQ(box.dimensions(), (zorva::math::Dimensions2<int>(0, 0)));
}

} // namespace

// The quests description: quests and sub-quests by name, dialogs of phrases and questions, a
// second quest of one name, broken files, the names of the enabled list, and the texts that
// replace the description's or are written out from it.
#include "lumo/lumo_fixture.h"
#include "lumo/quests/quests_fixture.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "lumo/quests/Quests.h"
#include "lumo/xml/XmlNodeReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quests_test::describe;
using quests_test::k_fixtures;
using zorva::lumo::quests::QuestAction;
using zorva::lumo::quests::QuestDialog;
using zorva::lumo::quests::Quests;
using zorva::lumo::quests::split_names;

// Binary mode hands the fixture's bytes to put() unchanged, whatever code page they are in. A file
// that cannot be opened gives an empty string and no error here, so the count asserted after the
// load is what tells of a missing fixture.
std::string fixture(const std::string& name) {
    std::ifstream in(k_fixtures + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each part serves a check: "gone" exists only in the first "q", the question stands between the
// two phrases so that positions and phrase numbers can be told apart, "farewell" has no dialog,
// and "other" has neither attributes nor children. Several tests share this text, so a change here
// shifts their expected counts and indexes.
const char k_description[] =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<quests>\n"
    "  <q header=\"Old\"><sub_quests><gone header=\"x\"/></sub_quests></q>\n"
    "  <q header=\"Quest\">\n"
    "    <sub_quests>\n"
    "      <arrival holder=\"h\" header=\"Arrival\">\n"
    "        <dialog>\n"
    "          <phrase talker=\"anna\" text=\"Hello\" background=\"bg.png\"/>\n"
    "          <question text=\"?\"/>\n"
    "          <phrase text=\"Bye\" voice_file_path=\"v.ogg\"/>\n"
    "        </dialog>\n"
    "      </arrival>\n"
    "      <farewell header=\"Farewell\"/>\n"
    "    </sub_quests>\n"
    "  </q>\n"
    "  <other/>\n"
    "</quests>\n";

class QuestsTest : public lumo_test::LumoTest {};

TEST_F(QuestsTest, ADescriptionBecomesQuestsOfSubQuestsAndPhrases) {
    put("dialogs.xml", k_description);
    Quests quests;
    quests.load("dialogs.xml");
    // Three elements stand under "quests", but two of them are named "q" and names are unique,
    // which leaves two.
    EXPECT_EQ(quests.quests().size(), 2u);
    ASSERT_TRUE(quests.find_quest("other"));
    EXPECT_FALSE(quests.find_quest("none"));

    // The second "q" replaced the first.
    const auto q = quests.find_quest("q");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->header(), L"Quest");
    // The owner is a plain pointer back to the model, so the model has to stay in place for as
    // long as its quests are used.
    EXPECT_EQ(q->owner(), &quests);
    // The replacement is whole: the sub-quests of the first "q" are not merged into the second.
    EXPECT_FALSE(q->find_sub_quest("gone"));
    EXPECT_FALSE(q->find_sub_quest("missing"));

    const auto arrival = q->find_sub_quest("arrival");
    ASSERT_TRUE(arrival);
    EXPECT_EQ(arrival->quest(), q.get());
    EXPECT_EQ(arrival->header(), L"Arrival");
    ASSERT_TRUE(arrival->dialog());
    // Phrases and questions share one sequence: index 0 is a phrase, 1 the question, 2 the other
    // phrase. The same index is used for phrase() and question().
    ASSERT_EQ(arrival->dialog()->size(), 3u);
    const auto* hello = arrival->dialog()->phrase(0);
    EXPECT_EQ(hello->talker, "anna");
    EXPECT_EQ(hello->text, L"Hello");
    EXPECT_EQ(hello->background, "bg.png");
    EXPECT_FALSE(arrival->dialog()->phrase(1)); // the question
    EXPECT_EQ(arrival->dialog()->phrase(2)->voice_file_path, "v.ogg");
    // An index inside the dialog that holds a question gives null, while an index past the end
    // throws. Callers that walk a dialog have to keep the two apart.
    EXPECT_THROW(arrival->dialog()->phrase(3), std::out_of_range);
    // A sub-quest without a "dialog" element has a null dialog, not an empty one.
    EXPECT_FALSE(q->find_sub_quest("farewell")->dialog());
}

// One model goes through three failures in turn: no file, a whole document with another root, and
// a document cut off inside an attribute value. The single check for emptiness at the end covers
// them all.
TEST_F(QuestsTest, UnreadableFilesAddNothing) {
    Quests quests;
    quests.load("missing.xml");
    put("no_quests.xml", "<root><q/></root>");
    quests.load("no_quests.xml");
    put("broken.xml", "<quests><q header=\"cut");
    quests.load("broken.xml");
    EXPECT_TRUE(quests.quests().empty());
    EXPECT_FALSE(quests.apply_texts("missing.xml", "menu/dialogs"));
}

TEST_F(QuestsTest, TheTextsReplaceHeadersAndPhrasesWhereTheyHaveThem) {
    put("dialogs.xml", k_description);
    // Text elements are numbered from one by their place in the dialog, questions counted in, so
    // index 2 is found as "phrase_3". The name "phrase_2" would stand for index 1, which holds the
    // question, and so it changes no phrase.
    put("texts.xml",
        "<menu><dialogs><quests><q header=\"Localised quest\"><sub_quests>"
        "<arrival header=\"Localised arrival\"><dialog>"
        "<phrase_2 text=\"not a phrase\"/><phrase_3 text=\"Localised bye\"/></dialog></arrival>"
        "</sub_quests></q></quests></dialogs></menu>");
    Quests quests;
    quests.load("dialogs.xml");
    EXPECT_TRUE(quests.apply_texts("texts.xml", "menu/dialogs"));
    const auto q = quests.find_quest("q");
    EXPECT_EQ(q->header(), L"Localised quest");
    const auto arrival = q->find_sub_quest("arrival");
    EXPECT_EQ(arrival->header(), L"Localised arrival");
    // A phrase, or below a sub-quest, that the texts leave out keeps the wording of the
    // description instead of being blanked.
    EXPECT_EQ(arrival->dialog()->phrase(0)->text, L"Hello");
    EXPECT_EQ(arrival->dialog()->phrase(2)->text, L"Localised bye");
    EXPECT_EQ(q->find_sub_quest("farewell")->header(), L"Farewell");

    // Without a base path the paths start at "quests".
    put("bare.xml", "<quests><q header=\"Bare\"/></quests>");
    EXPECT_TRUE(quests.apply_texts("bare.xml", ""));
    // The pointer was fetched before both calls and shows the new header, so texts are changed in
    // place and no quest is built anew.
    EXPECT_EQ(q->header(), L"Bare");
}

TEST_F(QuestsTest, TheFixtureLoadsWithItsTextsAtTheEntryPaths) {
    put("dialogs.xml", fixture("dialogs.xml"));
    put("texts.xml", fixture("texts.xml"));
    Quests quests;
    quests.load("dialogs.xml");
    ASSERT_EQ(quests.quests().size(), 3u);
    const auto q = quests.find_quest("q");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->sub_quests().size(), 2u);
    EXPECT_EQ(q->enabled_sub_quests(), (std::vector<std::string>{"arrival", "farewell"}));
    // Before anything is enabled, the pending list equals the enabled list, order included.
    EXPECT_EQ(q->pending_sub_quests(), q->enabled_sub_quests());
    ASSERT_EQ(q->enable_conditions().size(), 1u);
    // Conditions have the same type as actions: the element's name and its attributes as pairs of
    // name and value.
    EXPECT_EQ(q->enable_conditions()[0],
              (QuestAction{"quest_status", {{"name", "open_all_locations"}, {"status", "none"}}}));

    const auto arrival = q->find_sub_quest("arrival");
    ASSERT_TRUE(arrival && arrival->dialog());
    EXPECT_EQ(arrival->holder(), "anna");
    EXPECT_EQ(arrival->actions().size(), 2u);
    EXPECT_EQ(arrival->actions()[1],
              (QuestAction{"play_sound", {{"name", "bell"}, {"volume", "80"}}}));
    // This reference, like the question and answer pointers below, is taken before the texts are
    // applied and read again afterwards. That holds only while apply_texts() edits the existing
    // objects.
    const QuestDialog& dialog = *arrival->dialog();
    ASSERT_EQ(dialog.size(), 3u);
    EXPECT_EQ(dialog.phrase(0)->background, "bg/hall.png");
    EXPECT_EQ(dialog.phrase(0)->voice_file_path, "v/hello.ogg");
    EXPECT_EQ(dialog.diary_record(), zorva::lumo::quests::DiaryRecord("diary/arrival", 2));
    const auto* question = dialog.question(1);
    ASSERT_TRUE(question);
    // A question points back to its sub-quest, and an answer below to its question, also as plain
    // pointers.
    EXPECT_EQ(question->sub_quest(), arrival.get());
    ASSERT_EQ(question->answers_count(), 2u);
    const auto* yes = question->answer(0);
    EXPECT_EQ(yes->question(), question);
    EXPECT_EQ(yes->conditions().size(), 1u);
    EXPECT_EQ(yes->actions(), (std::vector<QuestAction>{{"set_detail", {{"text", "Agreed"}}}}));
    ASSERT_TRUE(yes->dialog());
    EXPECT_EQ(yes->dialog()->size(), 2u);
    // The second answer leads to no further dialog, which is again shown by null.
    EXPECT_FALSE(question->answer(1)->dialog());

    EXPECT_TRUE(quests.apply_texts("texts.xml", "menu/dialogs"));
    EXPECT_EQ(q->header(), L"Localised lamp");
    EXPECT_EQ(arrival->header(), L"Localised arrival");
    EXPECT_EQ(q->find_sub_quest("farewell")->header(), L"Farewell");
    EXPECT_EQ(dialog.phrase(0)->text, L"Localised hello");
    // From here on the texts must reach every depth: the question's own wording, the answers, and
    // the phrases of the dialog inside an answer.
    EXPECT_EQ(question->phrase().text, L"Localised help?");
    EXPECT_EQ(dialog.phrase(2)->text, L"Localised bye");
    EXPECT_EQ(yes->text(), L"Localised yes");
    EXPECT_EQ(question->answer(1)->text(), L"Localised no");
    EXPECT_EQ(yes->dialog()->phrase(0)->text, L"Localised thanks");
    EXPECT_EQ(yes->dialog()->phrase(1)->text, L"Localised go");
    // Talkers are not texts.
    EXPECT_EQ(dialog.phrase(2)->talker, "bob");
}

// Loading a description again builds new quests but carries over what play has changed: the
// status, the enabled flag and the list of sub-quests still pending. Two quests are compared, "q"
// both enabled and done, "cellar" done without having been enabled.
TEST_F(QuestsTest, ASecondReadingKeepsTheRunTimeState) {
    put("dialogs.xml", fixture("dialogs.xml"));
    Quests quests;
    quests.load("dialogs.xml");
    const auto first = quests.find_quest("q");
    zorva::lumo::quests::QuestsEvents events;
    quests.find_quest("cellar")->set_status(zorva::lumo::quests::Quest::k_status_done);
    first->try_enable(events);
    first->set_status(zorva::lumo::quests::Quest::k_status_done);
    // Without this the checks after the second load would prove nothing, since a quest that had
    // not been enabled would have no state to keep.
    ASSERT_TRUE(first->enabled());

    quests.load("dialogs.xml");
    EXPECT_EQ(quests.quests().size(), 3u);
    const auto second = quests.find_quest("q");
    // The old quest is still held by "first", so its address cannot be reused and a different
    // pointer really means a new object.
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->enabled());
    EXPECT_EQ(second->status(), zorva::lumo::quests::Quest::k_status_done);
    // A freshly read quest would list "arrival" and "farewell" here. The empty list comes from the
    // old quest, whose sub-quests were enabled before the reload.
    EXPECT_TRUE(second->pending_sub_quests().empty());
    EXPECT_EQ(quests.find_quest("cellar")->status(), zorva::lumo::quests::Quest::k_status_done);
    // Setting the status alone does not touch the pending list, so "stairs" is still waiting after
    // the reload.
    EXPECT_EQ(quests.find_quest("cellar")->pending_sub_quests(),
              (std::vector<std::string>{"stairs"}));
}

TEST_F(QuestsTest, TheEnabledListKeepsTheAttributesOrder) {
    // The attribute names "b" before "a" while the elements stand the other way round, so the
    // order of the events shows which of the two is followed. The blank after the semicolon must
    // be trimmed for "a" to be found.
    put("dialogs.xml", "<quests><q enabled_sub_quests=\"b; a\"><sub_quests><a/><b/></sub_quests>"
                       "</q></quests>");
    Quests quests;
    quests.load("dialogs.xml");
    quests_test::RecordingEvents events;
    quests.try_enable_all(events);
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"quest enabled q", "enabled b", "enabled a"}));
}

// Empty pieces between semicolons are kept as empty names, but a last piece that is empty after
// trimming is dropped. So "a;;" has the pieces "a", "" and "", and gives "a" and "".
TEST(SplitNames, CutsAtSemicolonsAndTrims) {
    struct Case {
        std::string text;
        std::vector<std::string> names;
    };
    // The control bytes \x01 and \x1f are trimmed together with blanks and tabs. The literals with
    // \xA0 are written in two parts because a following "a" would be read as one more hexadecimal
    // digit of the escape.
    const Case cases[] = {
        {"a;b;c", {"a", "b", "c"}},
        {"a; b; c", {"a", "b", "c"}},
        {"a;;b", {"a", "", "b"}},
        {"a; ", {"a"}},
        {"a;;", {"a", ""}},
        {"", {}},
        {" ", {}},
        {" a ;b\t", {"a", "b"}},
        {"a", {"a"}},
        {";a", {"", "a"}},
        {"a;\x01\x1f b", {"a", "b"}},
        // Only ASCII white space is trimmed: the code page's no-break space is a character.
        {"\xA0"
         "a;b",
         {"\xA0"
          "a",
          "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split_names(c.text), c.names);
    }
}

TEST_F(QuestsTest, AnActionIsTheElementsAttributesOnly) {
    put("dialogs.xml", "<quests><q><sub_quests><s><actions>"
                       "<set_detail text=\"\xC4\xE0\"><child text=\"no\"/>body</set_detail>"
                       "</actions></s></sub_quests></q></quests>");
    Quests quests;
    quests.load("dialogs.xml");
    const auto s = quests.find_quest("q")->find_sub_quest("s");
    ASSERT_TRUE(s);
    // The child element and the body text leave no trace, and the two bytes above 0x7F come back
    // just as they stood in the file. Action values are narrow strings, unlike headers and phrase
    // texts, which are wide.
    EXPECT_EQ(s->actions(), (std::vector<QuestAction>{{"set_detail", {{"text", "\xC4\xE0"}}}}));
}

TEST_F(QuestsTest, ADiaryRecordOfOneAttributeIsReported) {
    // The first record lacks its chapter and the second is complete. The expected outcome is an
    // empty record, so the second is not taken as a substitute for the first.
    put("dialogs.xml", "<quests><q><sub_quests><s><dialog><phrase text=\"x\"/>"
                       "<diary_record lang_xml_path=\"d/p\"/>"
                       "<diary_record lang_xml_path=\"d/second\" diary_chapter=\"3\"/>"
                       "</dialog></s></sub_quests></q></quests>");
    Quests quests;
    // The capture has to exist before the load, or the message would be gone by the time it is
    // looked for.
    zorva::testing::LogCapture log;
    quests.load("dialogs.xml");
    const auto s = quests.find_quest("q")->find_sub_quest("s");
    ASSERT_TRUE(s && s->dialog());
    EXPECT_TRUE(s->dialog()->diary_record().lang_xml_path.empty());
    // A soft check logs the text of its condition and lets the load go on. Exactly one is
    // expected, so the complete second record adds no message.
    EXPECT_EQ(zorva::testing::soft_checks(log),
              std::vector<std::string>{"EXPECT: !lang_xml_path_loaded && !diary_chapter_loaded"});
}

TEST_F(QuestsTest, BrokenDescriptionsChangeNothingAndSaySo) {
    put("good.xml", k_description);
    Quests quests;
    quests.load("good.xml");
    // The model's written-out form serves as a snapshot: any change that describe() shows would
    // make a later comparison fail.
    const std::string before = describe(quests);
    for (const std::string& input : lumo_test::broken_xml_inputs()) {
        SCOPED_TRACE(testing::PrintToString(input.substr(0, 40)));
        put("dialogs.xml", input);
        // A fresh capture for each input makes the count of one below hold per load and not for
        // the whole loop.
        zorva::testing::LogCapture log;
        EXPECT_NO_THROW(quests.load("dialogs.xml"));
        EXPECT_EQ(describe(quests), before);
        EXPECT_EQ(log.count("The quests description is not read: dialogs.xml"), 1u)
            << log.messages();

        put("texts.xml", input);
        EXPECT_FALSE(quests.apply_texts("texts.xml", "menu/dialogs"));
        EXPECT_EQ(describe(quests), before);
    }
    // A whole document without "quests" changes nothing either, silently.
    put("dialogs.xml", "<root><q header=\"x\"/></root>");
    // This capture starts after the loop, so its text must be empty for both loads: neither a
    // document without quests nor a missing file is logged, unlike a document that cannot be
    // parsed.
    zorva::testing::LogCapture log;
    quests.load("dialogs.xml");
    quests.load("missing.xml");
    EXPECT_EQ(describe(quests), before);
    EXPECT_EQ(log.text(), "");
}

TEST_F(QuestsTest, ExportedTextsReadBackAndReplaceTheBaseNode) {
    put("dialogs.xml", fixture("dialogs.xml"));
    // "other" lies beside the base node and must survive. The "stale" attribute and the "old"
    // child belong to the base node and must go, which tells replacing from merging.
    put("texts.xml", "<menu><other keep=\"1\"/><dialogs stale=\"1\"><old/></dialogs></menu>");
    Quests quests;
    quests.load("dialogs.xml");
    ASSERT_TRUE(quests.export_texts("texts.xml", "menu/dialogs"));

    const zorva::lumo::xml::XmlNodeReader texts("texts.xml");
    EXPECT_TRUE(texts.find_node("menu/other"));
    EXPECT_FALSE(texts.find_node("menu/dialogs/old"));
    std::wstring value;
    EXPECT_FALSE(zorva::lumo::xml::get_attribute(texts, "menu/dialogs", "stale", value));
    const std::string arrival = "menu/dialogs/quests/q/sub_quests/arrival/dialog";
    EXPECT_TRUE(zorva::lumo::xml::get_attribute(texts, arrival + "/phrase_3", "text", value));
    EXPECT_EQ(value, L"Bye");
    // The question's step has no number here, answers count from one, and the phrases of an
    // answer's dialog stand directly under the answer. So answer_1/phrase_2 is the phrase at index
    // 1 in the dialog of answer 0.
    EXPECT_TRUE(zorva::lumo::xml::get_attribute(texts, arrival + "/question/answer_1/phrase_2",
                                                "text", value));
    EXPECT_EQ(value, L"Let us go");
    // Empty headers are written too.
    EXPECT_TRUE(zorva::lumo::xml::get_attribute(texts, "menu/dialogs/quests/open_all_locations",
                                                "header", value));
    EXPECT_EQ(value, L"");

    // Read into a second model whose texts were changed, the exported ones come back.
    Quests other;
    other.load("dialogs.xml");
    put("blank.xml", "<menu><dialogs><quests><q header=\"changed\"/></quests></dialogs></menu>");
    other.apply_texts("blank.xml", "menu/dialogs");
    // Makes sure that the two models really differ, otherwise the final comparison would pass even
    // if nothing were read back.
    ASSERT_EQ(other.find_quest("q")->header(), L"changed");
    EXPECT_TRUE(other.apply_texts("texts.xml", "menu/dialogs"));
    EXPECT_EQ(describe(other), describe(quests));
}

TEST_F(QuestsTest, AnExportOverABrokenTextsFileKeepsACopy) {
    put("dialogs.xml", fixture("dialogs.xml"));
    put("texts.xml", "<menu><other keep=\"1\"/><dialogs>");
    Quests quests;
    quests.load("dialogs.xml");
    EXPECT_TRUE(quests.export_texts("texts.xml", "menu/dialogs"));
    // The export succeeds although the old file cannot be parsed. Its bytes are kept unchanged
    // under the added ".broken" suffix, so entries such as "other" can still be recovered by hand.
    EXPECT_EQ(get("texts.xml.broken"), "<menu><other keep=\"1\"/><dialogs>");
}

} // namespace

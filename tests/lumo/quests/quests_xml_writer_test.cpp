// The description written back: nothing for no quests, the exact layout of a small quest, the
// skeleton without texts, and the fixture read back from what was written, texts with quotes,
// ampersands and angle brackets included.
#include "lumo/lumo_fixture.h"
#include "lumo/quests/quests_fixture.h"

#include "lumo/quests/Quests.h"
#include "lumo/quests/quests_xml_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using quests_test::describe;
using quests_test::Describe;
using zorva::lumo::quests::Quest;
using zorva::lumo::quests::QuestDialog;
using zorva::lumo::quests::QuestDialogAnswer;
using zorva::lumo::quests::QuestDialogQuestion;
using zorva::lumo::quests::Quests;
using zorva::lumo::quests::SubQuest;

class QuestsXmlWriterTest : public lumo_test::LumoTest {
protected:
    // Collects the output in a string, so that a test can compare it to the byte or store it as a
    // file and load it again.
    std::string written(const Quests& quests, bool with_texts) const {
        std::ostringstream out;
        quests.write_xml(out, with_texts);
        return out.str();
    }
    // Returns nothing because a fatal assertion can stand only in a void function, hence the model
    // passed in by reference. A failure leaves this helper but not the calling test, which then
    // goes on with whatever was loaded.
    void load_fixture(Quests& quests) const {
        std::ifstream in(quests_test::k_fixtures + "/dialogs.xml", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        put("fixture.xml", bytes.str());
        quests.load("fixture.xml");
        ASSERT_EQ(quests.quests().size(), 3u);
    }
};

// One sub-quest: two phrases and a question whose second answer has only actions.
void small_quest(Quests& quests) {
    // Parents are handed down as plain pointers, quest to sub-quest to question to answer, while
    // ownership goes the other way through the shared pointers given to the add and set calls. The
    // model passed in must therefore outlive the quest.
    auto quest = std::make_shared<Quest>(&quests, "q");
    quest->set_header(L"Q");
    // Only the name is stored, so it may be listed before the sub-quest of that name is added.
    quest->add_enabled_sub_quest("s");
    auto sub_quest = std::make_shared<SubQuest>(quest.get(), "s");
    sub_quest->set_holder("h");
    sub_quest->set_header(L"S");
    auto dialog = std::make_shared<QuestDialog>();
    // Both media values are filled in although the expected layout below shows neither, which
    // makes their absence from the output a real check.
    dialog->add_phrase({"a", L"Hi", "bg.png", "v.ogg"});
    dialog->add_phrase({"b", L"Yo", "", ""});
    auto question = std::make_shared<QuestDialogQuestion>(sub_quest.get());
    question->set_phrase({"a", L"Go?", "", ""});
    auto yes = std::make_shared<QuestDialogAnswer>(question.get());
    yes->set_text(L"Yes");
    question->add_answer(yes);
    auto no = std::make_shared<QuestDialogAnswer>(question.get());
    no->set_text(L"No");
    // Only this answer gets an action. It is written as an open element with its actions inside,
    // while the bare "Yes" becomes a single closed tag, so both forms are covered.
    no->add_action({"set_quest_status", {{"status", "done"}}});
    question->add_answer(no);
    // The question lands at index 2, after the two phrases, and is reached as question(2) later
    // on.
    dialog->add_question(question);
    sub_quest->set_dialog(dialog);
    quest->add_sub_quest(sub_quest);
    quests.add(quest);
}

// Without quests even the enclosing "quests" element is left out, so the output is empty rather
// than an empty document.
TEST_F(QuestsXmlWriterTest, NoQuestsWriteNothing) {
    const Quests quests;
    EXPECT_EQ(written(quests, true), "");
    EXPECT_EQ(written(quests, false), "");
}

TEST_F(QuestsXmlWriterTest, ASmallQuestInTheExactLayout) {
    Quests quests;
    small_quest(quests);
    // The empty "enable_condition" of the quest and the empty "actions" of the sub-quest are
    // written out as pairs of tags, whereas an answer without actions gets no such pair. Phrases
    // put each attribute on a line of its own, and no newline follows the last tag.
    const std::string expected = "<quests>\n"
                                 "\n"
                                 "  <!-- //////////////////// q //////////////////// -->\n"
                                 "  <q header=\"Q\" enabled_sub_quests=\"s\">\n"
                                 "\n"
                                 "    <enable_condition>\n"
                                 "    </enable_condition>\n"
                                 "\n"
                                 "    <sub_quests>\n"
                                 "\n"
                                 "      <!-- s -->\n"
                                 "      <s holder=\"h\" header=\"S\">\n"
                                 "        <dialog>\n"
                                 "          <phrase\n"
                                 "            talker=\"a\"\n"
                                 "            text=\"Hi\"\n"
                                 "          />\n"
                                 "          <phrase\n"
                                 "            talker=\"b\"\n"
                                 "            text=\"Yo\"\n"
                                 "          />\n"
                                 "          <question\n"
                                 "            talker=\"a\"\n"
                                 "            text=\"Go?\"\n"
                                 "          >\n"
                                 "            <answer text=\"Yes\" />\n"
                                 "            <answer text=\"No\">\n"
                                 "              <actions>\n"
                                 "                <set_quest_status status=\"done\" />\n"
                                 "              </actions>\n"
                                 "            </answer>\n"
                                 "          </question>\n"
                                 "        </dialog>\n"
                                 "        <actions>\n"
                                 "        </actions>\n"
                                 "      </s>\n"
                                 "\n"
                                 "    </sub_quests>\n"
                                 "\n"
                                 "  </q>\n"
                                 "\n"
                                 "\n"
                                 "</quests>";
    EXPECT_EQ(written(quests, true), expected);

    // Deeper in, the quest still closes two blanks in.
    std::ostringstream deep;
    zorva::lumo::quests::write_quest_xml(deep, *quests.find_quest("q"), 6, true);
    // Six blanks of indent and the four characters that open the comment make the ten compared
    // here.
    EXPECT_EQ(deep.str().substr(0, 10), "      <!--");
    EXPECT_NE(deep.str().find("\n\n  </q>\n\n"), std::string::npos);
    EXPECT_EQ(deep.str().find("      </q>"), std::string::npos);
}

TEST_F(QuestsXmlWriterTest, WithoutTextsOnlyTheSkeleton) {
    Quests quests;
    load_fixture(quests);
    const std::string text = written(quests, false);
    // Headers of quests and sub-quests alike are left out together with their attribute name, not
    // written as empty values.
    EXPECT_EQ(text.find("header="), std::string::npos);
    // An action's attribute of that name is no displayed text.
    std::string texts_left = text;
    const std::size_t action = texts_left.find("<set_detail text=\"Agreed\" />");
    // This guards the erase, which would throw on a position that was not found, and it shows that
    // actions keep their attributes when texts are left out.
    ASSERT_NE(action, std::string::npos);
    // The search for leftovers works on a copy, because the untouched output is stored and loaded
    // again further down.
    texts_left.erase(action, 30);
    EXPECT_EQ(texts_left.find("text="), std::string::npos);
    EXPECT_NE(text.find("talker=\"anna\""), std::string::npos);
    EXPECT_NE(text.find("holder=\"anna\""), std::string::npos);
    // Neither media nor the diary record is written.
    EXPECT_EQ(text.find("background"), std::string::npos);
    EXPECT_EQ(text.find("diary_record"), std::string::npos);

    put("skeleton.xml", text);
    Quests back;
    back.load("skeleton.xml");
    // The last flag is the one that differs from the comparison with texts in the next test. Here
    // both sides are described without them, as the skeleton has none to read back.
    const Describe skeleton{true, false, false};
    EXPECT_EQ(describe(back, skeleton), describe(quests, skeleton));
}

TEST_F(QuestsXmlWriterTest, TheFixtureReadsBackButForMediaAndDiary) {
    Quests quests;
    load_fixture(quests);
    put("written.xml", written(quests, true));
    Quests back;
    back.load("written.xml");
    const Describe without_media{true, false, true};
    EXPECT_EQ(describe(back, without_media), describe(quests, without_media));
    // The pointers in this chain may be temporaries, but the dialog itself belongs to the model,
    // so the reference stays good for as long as "back" does.
    const QuestDialog& dialog = *back.find_quest("q")->find_sub_quest("arrival")->dialog();
    // The comparison above leaves these fields out on both sides, so their loss has to be checked
    // directly.
    EXPECT_TRUE(dialog.phrase(0)->background.empty());
    EXPECT_TRUE(dialog.phrase(0)->voice_file_path.empty());
    EXPECT_TRUE(dialog.diary_record().lang_xml_path.empty());
}

TEST_F(QuestsXmlWriterTest, ValuesAreEscapedSoThatTheyReadBack) {
    Quests quests;
    small_quest(quests);
    QuestDialog& dialog = *quests.find_quest("q")->find_sub_quest("s")->dialog();
    // The quest is changed in place through references into the model, so the writer below sees
    // these values without anything being added again.
    dialog.phrase(0)->text = L"He said \"<go> & run\"";
    dialog.phrase(1)->talker = "Tom & 'Jerry'";
    // Index 2 counts the two phrases before the question, and answer 1 is the one that reads "No".
    dialog.question(2)->answer(1)->set_text(L"a > b");
    quests.find_quest("q")->find_sub_quest("s")->set_holder("<h>");
    const std::string text = written(quests, true);
    // Only this value has its exact spelling fixed. The apostrophes, the holder's angle brackets
    // and the answer's ">" just have to read back as they were, whichever way they are written.
    EXPECT_NE(text.find("text=\"He said &quot;&lt;go&gt; &amp; run&quot;\""), std::string::npos);

    put("escaped.xml", text);
    Quests back;
    back.load("escaped.xml");
    ASSERT_EQ(back.quests().size(), 1u);
    EXPECT_EQ(describe(back, {true, false, true}), describe(quests, {true, false, true}));
    // Checked against the literal as well, so that the test does not rest on describe() alone.
    EXPECT_EQ(back.find_quest("q")->find_sub_quest("s")->dialog()->phrase(0)->text,
              L"He said \"<go> & run\"");
}

} // namespace

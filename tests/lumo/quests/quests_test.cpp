// The quests description: quests and sub-quests by name, dialogs of phrases, a second quest of
// one name, unreadable files, and the texts that replace the description's.
#include "lumo/lumo_fixture.h"

#include "lumo/quests/Quests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorva::lumo::quests::Quests;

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
    EXPECT_EQ(quests.quests().size(), 2u);
    ASSERT_TRUE(quests.find_quest("other"));
    EXPECT_FALSE(quests.find_quest("none"));

    // The second "q" replaced the first.
    const auto q = quests.find_quest("q");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->header(), L"Quest");
    EXPECT_EQ(q->owner(), &quests);
    EXPECT_FALSE(q->find_sub_quest("gone"));
    EXPECT_FALSE(q->find_sub_quest("missing"));

    const auto arrival = q->find_sub_quest("arrival");
    ASSERT_TRUE(arrival);
    EXPECT_EQ(arrival->quest(), q.get());
    EXPECT_EQ(arrival->header(), L"Arrival");
    ASSERT_TRUE(arrival->dialog());
    ASSERT_EQ(arrival->dialog()->size(), 3u);
    const auto* hello = arrival->dialog()->phrase(0);
    EXPECT_EQ(hello->talker, "anna");
    EXPECT_EQ(hello->text, L"Hello");
    EXPECT_EQ(hello->background, "bg.png");
    EXPECT_FALSE(arrival->dialog()->phrase(1)); // the question
    EXPECT_EQ(arrival->dialog()->phrase(2)->voice_file_path, "v.ogg");
    EXPECT_THROW(arrival->dialog()->phrase(3), std::out_of_range);
    EXPECT_FALSE(q->find_sub_quest("farewell")->dialog());
}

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
    EXPECT_EQ(arrival->dialog()->phrase(0)->text, L"Hello");
    EXPECT_EQ(arrival->dialog()->phrase(2)->text, L"Localised bye");
    EXPECT_EQ(q->find_sub_quest("farewell")->header(), L"Farewell");

    // Without a base path the paths start at "quests".
    put("bare.xml", "<quests><q header=\"Bare\"/></quests>");
    EXPECT_TRUE(quests.apply_texts("bare.xml", ""));
    EXPECT_EQ(q->header(), L"Bare");
}

} // namespace

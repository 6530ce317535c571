/*
 * Tests the three campaign kinds, graph, random level and graph groups, in the same steps: put a
 * campaign file in place, construct the campaign, then compare ids, actions and soft checks. The
 * constructors read the shared campaign table, which loads on first use, so the file must be there
 * before the object is made. A level id spells its position as "chapter;level" or, with groups,
 * "chapter;group;level". A failed range check gives an empty value and a log entry, while a value
 * in the file that cannot be understood raises an error.
 */
#include "Core/campaign/campaign_fixture.h"

#include "Core/campaign/CampaignGraph.h"
#include "Core/campaign/CampaignGraphGroups.h"
#include "Core/campaign/CampaignRandomLevel.h"
#include "Core/progress/CampaignGraphGroupsProgress.h"
#include "Core/progress/CampaignGraphProgress.h"
#include "Core/progress/CampaignRandomLevelProgress.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using core_test::CampaignTest;
using zorva::BasicStrDup;
using zorva::game::core::CampaignGraph;
using zorva::game::core::CampaignGraphGroups;
using zorva::game::core::CampaignRandomLevel;
using zorva::game::core::LevelActionDescriptor;
using zorva::game::core::make_level_id2;
using zorva::game::core::make_level_id3;

// Copies the ids out as plain strings in their order, so that a test can compare a whole list with
// literals.
std::vector<std::string> texts_of(const std::vector<BasicStrDup>& ids) {
    std::vector<std::string> texts;
    for (const BasicStrDup& id : ids)
        texts.push_back(id.str());
    return texts;
}

// The log holds the checked condition as source text, so rewording that condition in the campaign
// code, even by renaming a variable, means changing this text as well.
const char k_graph_range[] =
    "EXPECT: chapter < chapters.size() && level < chapters[chapter].levels_num()";

TEST_F(CampaignTest, AGraphCampaignListsItsLevelsInOrder) {
    use_campaign("graph.xml");
    const CampaignGraph campaign;
    const std::vector<BasicStrDup> ids = campaign.level_ids();
    EXPECT_EQ(texts_of(ids), (std::vector<std::string>{"0;0", "0;1", "0;2", "1;0"}));
    // Ids are pooled: the one made from numbers is the campaign's entry.
    EXPECT_EQ(make_level_id2(0, 1).pooled(), ids[1].pooled());

    const auto& level1 = campaign.level_actions(ids[1]);
    // ASSERT leaves the test on a wrong size, because the element reads below would otherwise go
    // past the end.
    ASSERT_EQ(level1.size(), 2u);
    EXPECT_EQ(level1[0].type, LevelActionDescriptor::dialog);
    EXPECT_EQ(level1[1].type, LevelActionDescriptor::game);
    // A level with a button and no actions stays.
    EXPECT_TRUE(campaign.level_actions(ids[2]).empty());
    EXPECT_EQ(campaign.level_button_id(ids[2]).str(), "button_c");

    ASSERT_EQ(campaign.chapters().size(), 2u);
    const auto& chapter0 = *campaign.chapters()[0];
    EXPECT_EQ(chapter0.background, "map0.png");
    EXPECT_EQ(chapter0.level(1).level_for_activation, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(chapter0.level(0).level_for_activation.empty());
    EXPECT_TRUE(chapter0.start_level_auto().empty());
    // The start level is a full level id: the chapter's own number is joined with the level
    // number, here 1 and 0.
    EXPECT_EQ(campaign.chapters()[1]->start_level_auto(), make_level_id2(1, 0));
    EXPECT_EQ(campaign.chapter_index(ids[3]), 1);
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

// Chapter 5 does not exist, and chapter 0 has levels 0 to 2, so "0;3" is the first one past its
// end. Both lookups make the same check, and so the same text is logged twice.
TEST_F(CampaignTest, AGraphLevelOutOfRangeIsAnEmptyLevel) {
    use_campaign("graph.xml");
    const CampaignGraph campaign;
    EXPECT_TRUE(campaign.level_actions(BasicStrDup("5;0")).empty());
    EXPECT_TRUE(campaign.level_button_id(BasicStrDup("0;3")).empty());
    EXPECT_EQ(expects(), (std::vector<std::string>{k_graph_range, k_graph_range}));
}

// The parser reports the negative number but does not stop the lookup, so the range check fails
// after it and logs a second entry. The order of the two entries is part of the test.
TEST_F(CampaignTest, ANegativeNumberIsReportedByTheParserAndThenOutOfRange) {
    use_campaign("graph.xml");
    const CampaignGraph campaign;
    EXPECT_TRUE(campaign.level_actions(BasicStrDup("-1;0")).empty());
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"EXPECT: v.x() >= 0 && v.y() >= 0", k_graph_range}));
}

TEST_F(CampaignTest, AGraphChapterLevelOfABadIndexIsAnEmptyLevel) {
    use_campaign("graph.xml");
    const CampaignGraph campaign;
    const auto& chapter0 = *campaign.chapters()[0];
    // levels_num() is the first index past the end. Asking the chapter directly meets its own
    // check, whose text differs from the campaign's.
    const auto& level = chapter0.level(chapter0.levels_num());
    EXPECT_TRUE(level.button_descriptor.actions.empty());
    EXPECT_TRUE(level.button_descriptor.level_button_id.empty());
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: index < levels.size()"}));
}

// Ids have the same two parts as in a graph campaign, but the range check is written with
// levels.size() instead of levels_num(), so k_graph_range would not match here.
TEST_F(CampaignTest, ARandomLevelCampaignHasItsOwnRangeText) {
    use_campaign("random.xml");
    const CampaignRandomLevel campaign;
    EXPECT_EQ(campaign.type(), 2);
    EXPECT_EQ(texts_of(campaign.level_ids()), (std::vector<std::string>{"0;0", "0;1", "0;2"}));
    EXPECT_EQ(campaign.level_button_id(BasicStrDup("0;2")).str(), "button_c");
    EXPECT_TRUE(campaign.level_actions(BasicStrDup("5;0")).empty());
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: chapter < chapters.size() && "
                                                   "level < chapters[chapter].levels.size()"}));
}

TEST_F(CampaignTest, AGraphGroupsCampaignFindsItsGroupsAndTheirLevels) {
    use_campaign("groups.xml");
    const CampaignGraphGroups campaign;
    EXPECT_EQ(campaign.type(), 3);
    const std::vector<BasicStrDup> ids = campaign.level_ids();
    // Group 0 has three levels and group 1 has one. The ids run through a group's levels before
    // going on to the next group.
    EXPECT_EQ(texts_of(ids), (std::vector<std::string>{"0;0;0", "0;0;1", "0;0;2", "0;1;0"}));
    EXPECT_EQ(make_level_id3(0, 1, 0).pooled(), ids[3].pooled());
    // The level number is not checked for the button.
    EXPECT_EQ(campaign.level_button_id(BasicStrDup("0;1;7")).str(), "group_b");
    // The group id drops the level part and is written with a blank after the semicolon, unlike
    // the level ids. group_levels takes this form and answers with three-part ids.
    EXPECT_EQ(campaign.group_id(BasicStrDup("0;1;0")).str(), "0; 1");
    EXPECT_EQ(texts_of(campaign.group_levels(BasicStrDup("0; 0"))),
              (std::vector<std::string>{"0;0;0", "0;0;1", "0;0;2"}));
    const auto& comics = campaign.level_actions(ids[3]);
    ASSERT_EQ(comics.size(), 1u);
    EXPECT_EQ(comics[0].type, LevelActionDescriptor::comics);
    EXPECT_EQ(campaign.chapters()[0]->groups[1].group_for_activation,
              (std::vector<std::int32_t>{0}));
    EXPECT_EQ(campaign.chapter_index(ids[3]), 0);
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

// The three lookups each go wrong in another part: chapter 3, group 2 of a chapter with groups 0
// and 1, and level 3 of a group with levels 0 to 2. Only level_actions checks the level as well,
// so its text is longer.
TEST_F(CampaignTest, AGraphGroupsLookupOutOfRangeIsEmpty) {
    use_campaign("groups.xml");
    const CampaignGraphGroups campaign;
    const std::string group_range =
        "EXPECT: chapter < m->chapters.size() && group < m->chapters[chapter].groups.size()";
    EXPECT_TRUE(campaign.group_levels(BasicStrDup("3; 0")).empty());
    EXPECT_TRUE(campaign.level_button_id(BasicStrDup("0;2;0")).empty());
    EXPECT_TRUE(campaign.level_actions(BasicStrDup("0;0;3")).empty());
    EXPECT_EQ(expects(),
              (std::vector<std::string>{
                  group_range, group_range,
                  "EXPECT: chapter < m->chapters.size() && group < "
                  "m->chapters[chapter].groups.size() && level < "
                  "m->chapters[chapter].groups[group].button_descriptor.group_descriptor.levels."
                  "size()"}));
}

TEST_F(CampaignTest, AGroupLevelWithoutActionsEndsTheGroupAndAGroupWithoutLevelsStays) {
    // level1 has an attribute but no actions, which ends group0 there, so level2 is never listed
    // although it has an action. In a graph campaign a level with a button and no actions stays.
    write_campaign("num_fouls_for_level=\"1\"",
                   "<chapter0 background=\"b\" start_level_auto=\"2\">"
                   "<group0 level_button_id=\"g0\">"
                   "<level0><action0 type=\"game\" fname=\"a\"/></level0>"
                   "<level1 x=\"1\"/>"
                   "<level2><action0 type=\"game\" fname=\"c\"/></level2>"
                   "</group0>"
                   "<group1 level_button_id=\"g1\"/>"
                   "</chapter0>");
    const CampaignGraphGroups campaign;
    EXPECT_EQ(texts_of(campaign.level_ids()), (std::vector<std::string>{"0;0;0"}));
    // group1 counts as a group through its button alone, yet it adds nothing to the level ids.
    ASSERT_EQ(campaign.chapters()[0]->groups.size(), 2u);
    // The start level of a graph-groups chapter has two parts, as in the other kinds.
    EXPECT_EQ(campaign.chapters()[0]->start_level_auto().str(), "0;2");
}

TEST_F(CampaignTest, TheChapterListEndsAtTheFirstChapterWithoutBackgroundOrAnimation) {
    // chapter0 has an animation and no background, which is enough to count. chapter1 has neither
    // and ends the list, so chapter2 is left out in spite of its background.
    write_campaign("num_fouls_for_level=\"1\"",
                   "<chapter0 animation_3d_path=\"a.a3d\" start_level_auto=\"-4\">"
                   "<level0 level_button_id=\"b0\"/></chapter0>"
                   "<chapter1 start_level_auto=\"0\"><level0 level_button_id=\"b1\"/></chapter1>"
                   "<chapter2 background=\"c\"><level0 level_button_id=\"b2\"/></chapter2>");
    const CampaignGraph campaign;
    ASSERT_EQ(campaign.chapters().size(), 1u);
    EXPECT_EQ(campaign.chapters()[0]->animation_3d_path, "a.a3d");
    EXPECT_EQ(campaign.chapters()[0]->background, "");
    // The negative start level, "-4", is taken as no start level and raises nothing.
    EXPECT_TRUE(campaign.chapters()[0]->start_level_auto().empty());
    EXPECT_EQ(texts_of(campaign.level_ids()), (std::vector<std::string>{"0;0"}));
}

// Text that is no number is treated more strictly than a negative number: the constructor raises,
// and no campaign object comes into being.
TEST_F(CampaignTest, AStartLevelThatIsNoNumberRaisesTheConversionError) {
    write_campaign("num_fouls_for_level=\"1\"",
                   "<chapter0 background=\"b\" start_level_auto=\"x\"/>");
    try {
        const CampaignRandomLevel campaign;
        FAIL() << "no error raised";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Cannot convert value to Int");
    }
}

TEST_F(CampaignTest, AnUnknownActionTypeEndsTheConstructionAndFreesWhatWasRead) {
    // The bad action stands in chapter 1, so the constructor raises after chapter 0 has been read.
    // The destructor of an object whose constructor throws does not run; only its finished bases
    // and members are destroyed, so what was read must already belong to one of them.
    use_campaign("bad_type.xml");
    try {
        const CampaignGraph campaign;
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        // The message joins the unknown type with the full path of the action, which leads
        // straight to the place in the file.
        EXPECT_STREQ(error.what(), "Did not find type: cutscene LevelAction::path = "
                                   "campaign/chapter1/level0/action0");
    }
}

TEST_F(CampaignTest, EachKindMakesItsOwnProgress) {
    using zorva::game::core::CampaignGraphGroupsProgress;
    using zorva::game::core::CampaignGraphProgress;
    using zorva::game::core::CampaignRandomLevelProgress;
    use_campaign("graph.xml");
    // The temporary campaign and its progress live until the end of the full expression, so the
    // pointer is still valid when it is tested.
    EXPECT_TRUE(dynamic_cast<CampaignGraphProgress*>(CampaignGraph().create_progress().get()));
    EXPECT_TRUE(
        dynamic_cast<CampaignRandomLevelProgress*>(CampaignRandomLevel().create_progress().get()));
    // The table still holds graph.xml, and copying another file over it changes nothing until the
    // reset makes the next constructor read again.
    zorva::game::core::testing::reset_campaign_xml();
    use_campaign("groups.xml");
    EXPECT_TRUE(
        dynamic_cast<CampaignGraphGroupsProgress*>(CampaignGraphGroups().create_progress().get()));
    EXPECT_TRUE(expects().empty());
}

} // namespace

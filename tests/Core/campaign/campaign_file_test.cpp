/*
 * Tests how the campaign file is found, loaded and kept: the values of the common base, the single
 * read, missing and broken files, and the localised copy. A test puts its file in place before the
 * first read, because the table loads on first use and then stays until it is reset. Soft checks
 * are compared as a complete list of logged texts, so an unexpected extra report fails the test
 * too.
 */
#include "Core/campaign/campaign_fixture.h"

#include "Core/campaign/CampaignGraph.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using core_test::CampaignTest;
using zorva::game::core::campaign_xml;
using zorva::game::core::CampaignGraph;
using Point = zorva::math::Point2<int>;

TEST_F(CampaignTest, TheBaseReadsTheKindTheFoulsAndTheScoreGroupsUpToTheFirstGap) {
    use_campaign("graph.xml");
    CampaignGraph campaign;
    EXPECT_EQ(campaign.type(), 1);
    EXPECT_EQ(campaign.num_fouls_for_level(), 3u);
    // "30;10" is stored smaller first; group 2 is not read, because group 1 is missing.
    EXPECT_EQ(campaign.score_groups(), (std::vector<Point>{{10, 30}}));
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

// The missing attribute alone logs a soft check, which is why tests that compare the whole list of
// reports write num_fouls_for_level even when its value does not matter.
TEST_F(CampaignTest, MissingFoulsAreZeroWithOneReport) {
    write_campaign("type=\"graph\"", "");
    CampaignGraph campaign;
    EXPECT_EQ(campaign.num_fouls_for_level(), 0u);
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: xml_reader.exists(num_fouls_key)"}));
}

TEST_F(CampaignTest, AScoreGroupWithoutSemicolonIsReportedAndKeepsItsIndex) {
    write_campaign("num_fouls_for_level=\"1\" score_group_0=\"7\" score_group_1=\"2;-4\"", "");
    CampaignGraph campaign;
    // Each pair is stored smaller first. "7" counts as 7 with a missing part of 0, which gives 0
    // and 7, and "2;-4" gives -4 and 2. The faulty text still fills place 0, so reading goes on to
    // group 1.
    EXPECT_EQ(campaign.score_groups(), (std::vector<Point>{{0, 7}, {-4, 2}}));
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: incorrect string for Vector2I: 7"}));
}

TEST_F(CampaignTest, TheFileIsReadOnceAndAChangeLaterIsNotSeen) {
    write_campaign("num_fouls_for_level=\"1\"", "");
    // This call loads the file. The address is kept to show that the later call answers with the
    // same object, not merely with equal values.
    const zorva::lumo::XmlAttributesReader* first = &campaign_xml();
    write_campaign("num_fouls_for_level=\"2\"", "");
    EXPECT_EQ(&campaign_xml(), first);
    EXPECT_EQ(campaign_xml().value_or_empty("campaign/@num_fouls_for_level"), "1");
}

// A failed load leaves nothing behind that would block the next one, so the file can appear later
// and is then read without a reset.
TEST_F(CampaignTest, AMissingFileRaisesAndTheNextCallTriesAgain) {
    try {
        campaign_xml();
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot open campaign file");
    }
    write_campaign("num_fouls_for_level=\"4\"", "");
    EXPECT_EQ(campaign_xml().get<unsigned int>("campaign/@num_fouls_for_level", 0), 4u);
}

TEST_F(CampaignTest, BrokenFilesGiveWhatTheyHoldOrAClearError) {
    for (const std::string& bytes : lumo_test::broken_xml_inputs()) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // Without the reset, a table loaded from one input would be kept and the following inputs
        // would never be read.
        zorva::game::core::testing::reset_campaign_xml();
        put("L/campaign.xml", bytes);
        // Two outcomes are allowed for a broken input: a campaign without levels, or this one
        // error. A different error text fails the test.
        try {
            const CampaignGraph campaign;
            EXPECT_TRUE(campaign.level_ids().empty());
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Cannot open campaign file");
        }
    }
    // A file cut inside a chapter keeps what stood before the cut.
    zorva::game::core::testing::reset_campaign_xml();
    // The cut falls inside level1's button id, so level1 is not listed and only level0 remains,
    // with its one action.
    put("L/campaign.xml", "<root><campaign num_fouls_for_level=\"2\"><chapter0 background=\"b\">"
                          "<level0 level_button_id=\"l0\"><action0 type=\"game\" fname=\"a\"/>"
                          "</level0><level1 level_button_id=\"l");
    const CampaignGraph campaign;
    EXPECT_EQ(campaign.num_fouls_for_level(), 2u);
    ASSERT_EQ(campaign.level_ids().size(), 1u);
    EXPECT_EQ(campaign.level_actions(campaign.level_ids()[0]).size(), 1u);
}

class CampaignFileLocalised : public CampaignTest {
protected:
    void SetUp() override {
        // The base comes first: it prepares the folder that put writes into and sets the levels
        // folder to "L", which is replaced below.
        CampaignTest::SetUp();
        zorva::lumo::testing::reset_skin_settings();
        // Set after the reset, which would otherwise undo it.
        zorva::lumo::set_skin_language("de");
        core_test::set_levels_dir("data/logic/levels");
        put("data/logic/levels/campaign.xml", "<root><campaign num_fouls_for_level=\"1\"/></root>");
    }
    void TearDown() override {
        zorva::lumo::testing::reset_skin_settings();
        CampaignTest::TearDown();
    }
};

TEST_F(CampaignFileLocalised, AnExistingLocalisedCopyIsReadInstead) {
    // The language folder goes in directly after "data". The two files differ only in the number,
    // so 8 shows that the localised one was read.
    put("data/de/logic/levels/campaign.xml", "<root><campaign num_fouls_for_level=\"8\"/></root>");
    EXPECT_EQ(campaign_xml().value_or_empty("campaign/@num_fouls_for_level"), "8");
}

// The language is still "de" here; only the copy is absent, so the plain levels folder answers
// with its 1.
TEST_F(CampaignFileLocalised, WithoutALocalisedCopyTheLevelsFolderIsRead) {
    EXPECT_EQ(campaign_xml().value_or_empty("campaign/@num_fouls_for_level"), "1");
}

} // namespace

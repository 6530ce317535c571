// The services of the layers below that the campaign reads through, under the names it calls.
#include "Core/campaign/campaign_fixture.h"

#include "Core/objdata/small_readers.h"
#include "framework/services/archive/pak.h"
#include "framework/services/files/folders.h"
#include "lib/converters/vector_strings.h"
#include "lib/gui_services/value_texts.h"
#include "lumo/config/ConfigValue.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using core_test::CampaignTest;

// A key is the element path followed by "/@" and the attribute name. An attribute with an empty
// text still exists, while an absent one reads as empty text or as the caller's default.
TEST_F(CampaignTest, TheFlatTableAnswersKeysTextsAndNumbers) {
    write_campaign("num_fouls_for_level=\"2\" a=\"-3\" b=\"x\" c=\"\"", "");
    const zorva::lumo::XmlAttributesReader& reader = zorva::game::core::campaign_xml();
    EXPECT_TRUE(reader.exist("campaign/@c"));
    EXPECT_FALSE(reader.exist("campaign/@d"));
    EXPECT_EQ(reader.value_or_empty("campaign/@num_fouls_for_level"), "2");
    EXPECT_EQ(reader.value_or_empty("campaign/@d"), "");
    // The signed read with a default.
    EXPECT_EQ(reader.get<int>("campaign/@d", 17), 17);
    EXPECT_EQ(reader.get<int>("campaign/@a", 0), -3);
    try {
        reader.get<int>("campaign/@b", 0);
        // FAIL returns from the test instead of throwing a standard exception, so the handler
        // below cannot mistake it for the expected error.
        FAIL() << "no error raised";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Cannot convert value to Int");
    }
}

TEST_F(CampaignTest, TheLevelsFolderDefaultsAndNamesTheLevelPaths) {
    // The fixture has set the folder to "L". Loading a file that does not exist has to bring the
    // default back.
    zorva::lumo::app_config().load("no_such_config.xml");
    zorva::lumo::app_config().sync_values();
    // The "unused" default would show up in value() if the key were not already there.
    zorva::lumo::ConfigValueReadOnly<std::string> dir("levels/@dir", "unused");
    EXPECT_FALSE(dir.sync()); // the pass above added the key with its default
    EXPECT_EQ(dir.value(), "data/logic/levels");
    EXPECT_EQ(zorva::game::core::level_path("lvl_a"), "data/logic/levels/lvl_a");
}

TEST_F(CampaignTest, TheTextConvertersOfIdsAndGroups) {
    EXPECT_EQ(zorva::game::lib::vector2i_from_string("3; 4", true),
              (zorva::game::lib::Vector2I{3, 4}));
    // A colour part that the text leaves out reads as 0.
    EXPECT_EQ(zorva::game::lib::rgb_from_string("1;2"), (zorva::game::lib::Rgb{1, 2, 0}));
    // The written form has a blank after the semicolon, the same form in which the group ids of a
    // graph-groups campaign appear.
    EXPECT_EQ(zorva::game::gui::point2i_to_string(zorva::math::Point2<int>(0, 1)), "0; 1");
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

TEST_F(CampaignTest, TheArchiveFileExistsAsksTheDiskWithoutAnArchive) {
    put("L/there.xml", "<root/>");
    EXPECT_TRUE(pak_file_exists("L/there.xml"));
    EXPECT_FALSE(pak_file_exists("L/missing.xml"));
}

TEST_F(CampaignTest, TheUserDataPathIsNotTheAppDataPrefix) {
    lumo_test::TestApp app;
    Lumo::reset_user_data_path();
    Lumo::set_user_data_subfolder("\\Maker\\Game\\Pub\\");
    const std::string user_path = Lumo::get_user_data_path();
    // The path and subfolder are put back before the first check, because a failing ASSERT leaves
    // the test at once and would pass the changed setting on.
    Lumo::reset_user_data_path();
    Lumo::set_user_data_subfolder("");
    const std::string suffix = "\\Maker\\Game\\Pub\\";
    // Without this check a shorter path would make the unsigned subtraction below wrap. Being
    // strictly longer also proves that something stands before the subfolder.
    ASSERT_GT(user_path.size(), suffix.size());
    EXPECT_EQ(user_path.substr(user_path.size() - suffix.size()), suffix);
    // The prefix the tests set is another folder.
    EXPECT_EQ(Lumo::get_app_data_folder(), m_folder);
    EXPECT_NE(user_path, m_folder);
}

} // namespace

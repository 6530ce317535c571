/*
 * Checks how one action node of a campaign file becomes a descriptor with typed data, and how a
 * level id with an action index leads to the names of that level's data files. The first fixture
 * writes a small campaign with a single action, reads it back as XML and hands the reader to the
 * descriptor, so a case is just a string of attributes. Three outcomes are kept apart: a quiet
 * false, a false with a soft check in the log, and an exception. The second fixture asks ready
 * campaign files by level id and index.
 */
#include "Core/campaign/campaign_fixture.h"

#include "Core/campaign/CampaignGraph.h"
#include "Core/campaign/CampaignGraphGroups.h"
#include "logic/actions/payloads.h"
#include "logic/marking/LevelMarkingData.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <typeinfo>

namespace {

using core_test::CampaignTest;
using zorva::BasicStrDup;
using zorva::game::core::LevelActionData_Dialog;
using zorva::game::core::LevelActionDescriptor;
using zorva::game::core::LevelActionID;
using zorva::game::core::LevelActionList;

// Has to follow the elements that load() nests below: chapter0, level0, action0. The same text
// comes back inside the unknown-type error.
const std::string k_action_path = "campaign/chapter0/level0/action0";

class LevelActions : public CampaignTest {
protected:
    // The action node of the attributes, loaded into a descriptor.
    bool load(const std::string& attributes, LevelActionDescriptor& action) {
        // Each call writes the campaign anew, so one test can load many nodes in turn.
        write_campaign("", "<chapter0><level0><action0 " + attributes +
                               " x=\"\"/></level0></chapter0>");
        zorva::lumo::XmlAttributesReader reader;
        // ASSERT_TRUE cannot stand here: it returns without a value, and this function returns
        // bool. A failed read is recorded and the load goes on.
        EXPECT_TRUE(reader.load(native("L/campaign.xml")));
        return action.load(reader, k_action_path);
    }
};

TEST_F(LevelActions, EachWordGivesItsTypeAndDataKind) {
    struct Case {
        const char* attributes;
        std::int32_t type;
        // A reference, because type_info cannot be copied; the object behind typeid lives until
        // the program ends.
        const std::type_info& data;
    };
    const Case cases[] = {
        {"type=\"dialog\" id=\"d\"", LevelActionDescriptor::dialog,
         typeid(zorva::game::core::LevelActionData_Dialog)},
        {"type=\"scenario_action\" id=\"s\" image=\"i\"", LevelActionDescriptor::scenario_action,
         typeid(zorva::game::core::LevelActionData_ScenarioAction)},
        {"type=\"mini_game\" mini_game_type=\"gears\" id=\"m\"", LevelActionDescriptor::mini_game,
         typeid(zorva::game::core::LevelActionData_MiniGame)},
        {"type=\"game\" fname=\"lvl\"", LevelActionDescriptor::game,
         typeid(zorva::game::core::LevelActionData_Game)},
        {"type=\"comics\" images_folder=\"f\" fragments_skin_path=\"p\"",
         LevelActionDescriptor::comics, typeid(zorva::game::core::LevelActionData_Comics)},
        {"type=\"animation_a3d\" id=\"a\"", LevelActionDescriptor::animation_a3d,
         typeid(zorva::game::core::LevelActionData_animation_a3d)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        LevelActionDescriptor action;
        EXPECT_TRUE(load(c.attributes, action));
        EXPECT_EQ(action.type, c.type);
        // Stops the test on a null pointer, which the next line would dereference.
        ASSERT_TRUE(action.data);
        // Gives the type of the object itself, not of the pointer, so a class derived from the
        // expected one would fail too.
        EXPECT_EQ(typeid(*action.data), c.data);
    }
    // Read once after the loop: none of the six kinds may leave a soft check.
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

// A load that returns false has two meanings, told apart only by the log: no type means the end of
// the list and stays quiet, while a known type without its keys reports data_loaded.
TEST_F(LevelActions, NodesThatEndTheListOrFail) {
    struct Case {
        const char* attributes;
        bool loaded;
        std::vector<std::string> expects;
    };
    const Case cases[] = {
        // No type: the list ends silently.
        {"id=\"x\"", false, {}},
        // A kind without its required keys.
        {"type=\"mini_game\" mini_game_type=\"gears\"", false, {"EXPECT: data_loaded"}},
        {"type=\"scenario_action\" id=\"s\"", false, {"EXPECT: data_loaded"}},
        {"type=\"comics\" images_folder=\"f\"", false, {"EXPECT: data_loaded"}},
        {"type=\"game\"", false, {"EXPECT: data_loaded"}},
        {"type=\"dialog\" background_level=\"lvl\"", false, {"EXPECT: data_loaded"}},
        {"type=\"animation_a3d\"", false, {"EXPECT: data_loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A capture for each row, so that the checks of earlier rows are not counted again.
        zorva::testing::LogCapture log;
        LevelActionDescriptor action;
        EXPECT_EQ(load(c.attributes, action), c.loaded);
        EXPECT_EQ(zorva::testing::soft_checks(log), c.expects);
    }
}

TEST_F(LevelActions, ANodeWithoutTypeChangesNothing) {
    LevelActionDescriptor action;
    // Set beforehand so that an untouched type can be told from one that the load has reset.
    action.type = LevelActionDescriptor::comics;
    EXPECT_FALSE(load("id=\"x\"", action));
    EXPECT_EQ(action.type, LevelActionDescriptor::comics);
    EXPECT_FALSE(action.data);
}

// An unknown word is neither the end of the list nor a soft failure: it throws, and the message
// carries both the word and the node's path.
TEST_F(LevelActions, AnUnknownWordRaisesWithThePath) {
    LevelActionDescriptor action;
    try {
        load("type=\"cutscene\"", action);
        // Reached only when nothing was thrown; FAIL also leaves the test.
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Did not find type: cutscene LevelAction::path = "
                                   "campaign/chapter0/level0/action0");
    }
    // Words compare exactly.
    EXPECT_THROW(load("type=\"Game\" fname=\"l\"", action), std::runtime_error);
}

TEST_F(LevelActions, DialogFields) {
    struct Case {
        const char* attributes;
        std::string background_level;
        // Filled from need_for_open_0 upwards until a number is missing, so its size is the length
        // of the unbroken run.
        std::vector<unsigned int> need_for_open;
    };
    const Case cases[] = {
        {"", "", {}},
        {"background_level=\"\"", "", {}},
        {"background_level=\"lvl_a\"", "/dialogs/lvl_a", {}},
        // Number 1 is missing, so number 2 is never looked at.
        {"need_for_open_0=\"4\" need_for_open_2=\"9\"", "", {4}},
        {"need_for_open_0=\"4\" need_for_open_1=\"0\"", "", {4, 0}},
        // The sign goes through the unsigned conversion of the attribute table.
        {"need_for_open_0=\"-1\"", "", {4294967295u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        LevelActionDescriptor action;
        // The type and the id are the same for all rows, since a dialog without an id does not
        // load; the rows add only optional attributes.
        ASSERT_TRUE(load(std::string("type=\"dialog\" id=\"talk\" ") + c.attributes, action));
        // Yields null for any other data class, which the next line catches before the fields are
        // read.
        const auto* dialog = dynamic_cast<const LevelActionData_Dialog*>(action.data.get());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->id, "talk");
        // A name gets the dialogs folder in front, "lvl_a" becoming "/dialogs/lvl_a"; an empty
        // name stays empty instead of becoming a bare folder.
        EXPECT_EQ(dialog->background_level, c.background_level);
        EXPECT_EQ(dialog->need_for_open, c.need_for_open);
    }
}

// Unlike "-1", which wraps to 4294967295, a word without digits is not turned into a number: the
// exception passes through load to the caller.
TEST_F(LevelActions, ANeedForOpenThatIsNoNumberRaisesTheConversionError) {
    LevelActionDescriptor action;
    try {
        load("type=\"dialog\" id=\"talk\" need_for_open_0=\"four\"", action);
        FAIL() << "no error raised";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Cannot convert value to UInt");
    }
}

TEST_F(LevelActions, FirstGameActionIndex) {
    // The descriptors carry a type and no data, so the search has to manage with the type alone.
    auto list_of = [](std::initializer_list<std::int32_t> types) {
        LevelActionList list;
        for (std::int32_t type : types)
            list.push_back(LevelActionDescriptor{type, nullptr});
        return list;
    };
    using zorva::game::core::first_game_action_index;
    // Index 0 is a real answer, so the largest unsigned value stands for "no game action".
    const unsigned none = std::numeric_limits<unsigned>::max();
    EXPECT_EQ(
        first_game_action_index(list_of({LevelActionDescriptor::dialog, LevelActionDescriptor::game,
                                         LevelActionDescriptor::game})),
        1u);
    EXPECT_EQ(first_game_action_index(list_of({LevelActionDescriptor::game})), 0u);
    EXPECT_EQ(first_game_action_index(
                  list_of({LevelActionDescriptor::dialog, LevelActionDescriptor::comics})),
              none);
    // An empty list gives the same answer as a list without a game action.
    EXPECT_EQ(first_game_action_index({}), none);
}

TEST(LevelActionIds, RideInAGameActionsPayload) {
    // Chapter 0 and level 1 are joined to the text "0;1"; the action index 2 is kept apart from
    // it.
    const zorva::game::logic::GameActionData_Value<LevelActionID> payload(
        LevelActionID(zorva::game::core::make_level_id2(0, 1), 2));
    EXPECT_EQ(payload.value.level_id(), BasicStrDup("0;1"));
    EXPECT_EQ(payload.value.level_action_index(), 2u);
    EXPECT_TRUE(LevelActionID().level_id().empty());
}

class LevelDataFilesOfAction : public CampaignTest {
protected:
    zorva::game::logic::LevelDataFiles files_of(const zorva::game::core::CampaignBase& campaign,
                                                const char* level_id, unsigned index) {
        // The index is passed on unchecked, which lets the tests ask for an action past the end.
        return zorva::game::core::level_data_files_of_action(
            campaign, LevelActionID(BasicStrDup(level_id), index));
    }
};

TEST_F(LevelDataFilesOfAction, GameAndDialogStepsNameTheirLevelsFiles) {
    use_campaign("graph.xml");
    const zorva::game::core::CampaignGraph campaign;
    const auto game = files_of(campaign, "0;0", 0);
    EXPECT_EQ(game.objs_data_file, "L/lvl_a_objs.xml");
    EXPECT_EQ(game.level_marking_file, "L/lvl_a.dat");
    // The two slashes stay: the text is also the location's key.
    const auto dialog = files_of(campaign, "0;1", 0);
    // The folder "L/" and the dialog's "/dialogs/lvl_a" are simply put together, hence the double
    // slash.
    EXPECT_EQ(dialog.objs_data_file, "L//dialogs/lvl_a_objs.xml");
    EXPECT_EQ(dialog.shadows_data_file, "L//dialogs/lvl_a_shadows.xml");
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

TEST_F(LevelDataFilesOfAction, AnIndexEqualToTheCountGivesFourEmptyNames) {
    use_campaign("graph.xml");
    const zorva::game::core::CampaignGraph campaign;
    // Level "0;0" has one action, so index 1 is the first one out of range: the check 1 < 1 fails.
    const auto files = files_of(campaign, "0;0", 1);
    // The joined text is empty only if each of the four names is.
    EXPECT_EQ(files.level_marking_file + files.objs_data_file + files.shadows_data_file +
                  files.light_sources_data_file,
              "");
    EXPECT_EQ(expects(),
              (std::vector<std::string>{
                  "EXPECT: level_action_id.level_action_index() < level.actions.size()"}));
}

TEST_F(LevelDataFilesOfAction, AComicsStepIsReportedAndNamesNoLevel) {
    use_campaign("groups.xml");
    const zorva::game::core::CampaignGraphGroups campaign;
    // This campaign has groups, so its level ids have three parts instead of two.
    const auto files = files_of(campaign, "0;1;0", 0);
    EXPECT_EQ(files.objs_data_file, "");
    const std::vector<std::string> lines = expects();
    // Guards the access to lines[0]. Only the first line is compared, as more checks may follow
    // it.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "EXPECT: level_action.type == LevelActionDescriptor::game || "
                        "level_action.type == LevelActionDescriptor::dialog");
    // The empty level's description cannot be read: the files reader says so.
    EXPECT_TRUE(logged("fname = \".xml\"")) << m_log.messages();
}

} // namespace

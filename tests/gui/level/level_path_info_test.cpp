// A level's identity: the path from the levels folder and the name, and equality by path.
#include "gui/level/LevelPathInfo.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorva::game::gui::LevelPathInfo;

// The folder goes into the application's shared config, so it outlasts the test that sets it.
void set_levels_folder(const std::string& folder) {
    zorva::lumo::app_config().set<std::string>("levels/@dir", folder);
    zorva::lumo::app_config().sync_values();
}

TEST(LevelPathInfoTest, ThePathIsTheLevelsFolderAndTheNameAndNamesTheLevel) {
    set_levels_folder("L");
    const zorva::BasicStrDup action_id("0;0;1");
    const LevelPathInfo in_campaign(action_id, "orchard");
    EXPECT_EQ(in_campaign.level_action_id(), action_id);
    EXPECT_EQ(in_campaign.name(), "orchard");
    EXPECT_EQ(in_campaign.path(), "L/orchard");

    // Equality ignores the action id: an empty one and "0;0;1" match because both paths are
    // "L/orchard", while "L/garden" differs despite the same id.
    const LevelPathInfo outside(zorva::BasicStrDup(), "orchard");
    EXPECT_TRUE(outside.level_action_id().empty());
    EXPECT_EQ(outside, in_campaign) << "the same path";
    EXPECT_FALSE(LevelPathInfo(action_id, "garden") == in_campaign);
    const LevelPathInfo copy = in_campaign;
    EXPECT_EQ(copy.path(), "L/orchard");
    // Later tests in the process would otherwise get paths under "L"; the checks above are
    // EXPECTs, so a failed one still reaches this line.
    set_levels_folder("data/logic/levels");
}

} // namespace

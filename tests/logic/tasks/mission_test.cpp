#include "logic/tasks/Mission.h"

#include <gtest/gtest.h>

namespace {

using zorva::game::logic::Mission;

TEST(MissionTest, TheSettersStoreOnly) {
    Mission mission;
    EXPECT_EQ(mission.state(), Mission::in_progress);
    EXPECT_EQ(mission.game(), nullptr);
    EXPECT_FALSE(mission.completion_blocked());

    // Failed whatever the state was, a failed one too.
    for (int runs = 0; runs < 2; ++runs) {
        mission.fail();
        EXPECT_EQ(mission.state(), Mission::failed);
    }

    mission.block_completion();
    mission.block_completion();
    EXPECT_TRUE(mission.completion_blocked());
    mission.unblock_completion();
    EXPECT_FALSE(mission.completion_blocked());
}

} // namespace

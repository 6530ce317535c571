/*
 * Checks that packet_sender() follows the life of the session: null before one is made, that
 * session's own sender while it exists, and null again after it is destroyed.
 */
#include "gui/app/packet_sender.h"

#include "Core/profiles/ProfilesList.h"
#include "Core/session/SingleSession.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PacketSender, IsTheCurrentSessionsSender) {
    const win::testing::Sandbox sandbox;
    zorva::game::core::ProfilesList profiles;
    EXPECT_EQ(zorva::game::packet_sender(), nullptr);
    auto session = std::make_unique<zorva::game::core::SingleSession>(profiles);
    EXPECT_EQ(zorva::game::packet_sender(), &session->packet_sender());
    session.reset();
    EXPECT_EQ(zorva::game::packet_sender(), nullptr);
}

} // namespace

#include "gui/app/packet_sender.h"

#include "Core/session/Session.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PacketSender, IsTheCurrentSessionsSender) {
    EXPECT_EQ(zorva::game::packet_sender(), nullptr);
    auto session = std::make_unique<zorva::game::core::Session>();
    EXPECT_EQ(zorva::game::packet_sender(), &session->packet_sender());
    session.reset();
    EXPECT_EQ(zorva::game::packet_sender(), nullptr);
}

} // namespace

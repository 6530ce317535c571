// The designers' levels scroll of the heads-up display: it keeps its desktop and listens on the
// current session's game actions without subscribing to any.
#include "gui/editor/GroupLevelsScrollInterface.h"
#include "gui/level/desktop_fixture.h"

#include "Core/session/Session.h"
#include "logic/actions/GamePacketClient.h"

#include <gtest/gtest.h>

namespace {

using GroupLevelsScrollTest = gui_test::DesktopTest;

TEST_F(GroupLevelsScrollTest, ListensOnTheCurrentSessionsSenderWithoutSubscriptions) {
    start();
    zorva::game::gui::GameDesktop& desktop = loose_desktop("0;0");
    zorva::game::logic::GamePacketSender& sender = session().packet_sender();
    ASSERT_EQ(&desktop.session_of(), &session());
    zorva::game::gui::GroupLevelsScrollInterface scroll(desktop, desktop, "/group_levels_scroll");
    EXPECT_EQ(&scroll.desktop(), &desktop);
    EXPECT_EQ(scroll.packet_client().sender(), &sender);
    EXPECT_TRUE(scroll.packet_client().enabled());
    const zorva::game::logic::GamePacketClient fresh(&sender);
    EXPECT_EQ(scroll.packet_client().subscription_count(), fresh.subscription_count());
}

} // namespace

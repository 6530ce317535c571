// The trophy shop over a small shop of two slots: the free trophies taken at the room's
// activation, scrolling past bought trophies, a sold-out slot giving up its place, the panel's
// slides, the purchase dialog and the room's refusal below the price, the placeholder slot, and
// the bound of the free-trophy loop.
#include "gui/menus/trophy_room_fixture.h"

#include "Core/campaign/TrophyItemInfo.h"
#include "gui/menus/TrophyBuyScreen.h"
#include "gui/renderers/BasicRenderer.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace core = zorva::game::core;
using Key = core::TrophyKey;

// Works on the shop of a play-mode room, calling the shop, its slots and the room directly for the
// rules and going through the window where a player's click or key matters. The tests share three
// pieces of state: score 1, the coins a purchase spends; score 2, which keeps what was earned; and
// the player's list of bought trophies. Pushing the room already takes the free trophy, so
// expectations start from one bought item. Slides and button states advance with the room's steps,
// which is why steps are run before many of the checks.
class TrophyShopTest : public gui_test::TrophyRoomTest {
protected:
    // The data is already read when a test body begins, so a test that edits the skin files needs
    // a fixture that starts later.
    void SetUp() override {
        TrophyRoomTest::SetUp();
        start_room_data();
    }
    // Steps of the room until the condition holds, at most the seconds.
    template <class Done>
    bool run_until(Done done, float seconds = 10.0f) {
        // The limit counts game time and not the clock on the wall: with steps of 20 ms, ten
        // seconds are about 500 steps. The step has to be longer than zero for the loop to end.
        const float step_seconds = static_cast<float>(screens().step_ms()) / 1000.0f;
        for (float t = 0; t < seconds; t += step_seconds) {
            if (done())
                return true;
            run_one_step();
        }
        // Asked once more because the last step may have fulfilled the condition after the loop's
        // final check.
        return done();
    }
    // As a player presses it, through the game window.
    void press_enter() {
        win::testing::ScriptedInput(m_app->m_hwnd).key(win::input::key::enter);
        // The step takes in the key, and settling lets the dialog it closes leave the stack.
        run_one_step();
        settle();
    }
};

TEST_F(TrophyShopTest, TheFreeTrophyIsTakenAtActivationAndScrollingSkipsTheBoughtOnes) {
    const auto room = pushed_room(Room::k_play_mode);
    Shop& shop = room->buy_interface();
    ASSERT_EQ(shop.built_chapter(), 0);
    ASSERT_EQ(shop.slots().size(), 2u);
    EXPECT_EQ(bought(), (std::vector<Key>{{0, 0, 0}}));
    EXPECT_EQ(progress().score(1), 0) << "free";
    ASSERT_EQ(room->renderers().size(), 1u);
    Shop::Slot& first = *shop.slots()[0];
    EXPECT_EQ(first.current_item(), 1);
    // The arrows are read after a step, so that they reflect where the slot now stands.
    run_one_step();
    EXPECT_FALSE(first.left_button()->enabled()) << "only the bought trophy lies left";
    EXPECT_TRUE(first.right_button()->enabled());
    first.scroll_right();
    EXPECT_EQ(first.current_item(), 2);
    run_one_step();
    EXPECT_FALSE(first.right_button()->enabled());
    EXPECT_TRUE(first.left_button()->enabled());
    // Bought in the middle: scrolling left from the end skips it, and from the start back too.
    player()->add_trophy({0, 0, 1});
    // From index 2 the scroll passes 1 and 0, both bought, and stops at the start. The search then
    // turns right from there and comes back to 2.
    first.scroll_left();
    EXPECT_EQ(first.remembered(), 0) << "past the bought ones to the start";
    EXPECT_EQ(first.current_item(), 2) << "and on to the lamp, the only one unbought";
    // A search that runs off the end without an unbought trophy gives -1.
    EXPECT_EQ(first.find_unbought(1, -1), -1);
    EXPECT_EQ(first.find_unbought(0, 1), 2);
}

TEST_F(TrophyShopTest, ASoldOutSlotShowsNothingAndTheNextSlidesUpWithItsButtons) {
    give_coins(100);
    const auto room = pushed_room(Room::k_play_mode);
    Shop& shop = room->buy_interface();
    Shop::Slot& second = *shop.slots()[1];
    // A copy, since the button moves up with its slot later on.
    const zorva::math::Point2<int> right_before = second.right_button()->position();
    // The vase costs 30 and the lamp 50, so 100 coins leave 20.
    room->buy(shop.slots()[0]->trophies()[1], true);
    room->buy(shop.slots()[0]->trophies()[2], true);
    EXPECT_EQ(progress().score(1), 20) << "exactly the two prices";
    EXPECT_EQ(bought(), (std::vector<Key>{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}));
    Shop::Slot& first = *shop.slots()[0];
    // An index at or past the count marks a slot with nothing left to show.
    EXPECT_GE(first.current_item(), first.count());
    run_one_step();
    EXPECT_FALSE(first.left_button()->visible());
    EXPECT_FALSE(first.right_button()->visible());
    // The target changes at once, while the slot's own position follows over the next steps.
    EXPECT_EQ(second.target(), first.home());
    EXPECT_TRUE(second.right_mover().moving()) << "the buttons travel along";
    EXPECT_FALSE(second.right_button()->visible());
    ASSERT_TRUE(run_until([&] { return second.top_left() == second.target(); }));
    EXPECT_EQ(second.top_left().y, 100.0f);
    // The buttons have movers of their own, so the slot's arrival does not prove theirs, and they
    // stay hidden until they arrive.
    ASSERT_TRUE(run_until([&] { return !second.right_mover().moving(); }));
    EXPECT_TRUE(second.right_button()->visible());
    EXPECT_EQ(second.right_button()->position(),
              (zorva::math::Point2<int>{right_before.x, right_before.y - 140}));
    // The hovered point finds the clock where the first slot stood.
    const auto at = shop.item_at({120, 160});
    ASSERT_TRUE(at);
    EXPECT_EQ(at->fname, "clock");
}

TEST_F(TrophyShopTest, ThePanelSlidesFromWhereItIsWithItsButtonsHidden) {
    const auto room = pushed_room(Room::k_play_mode);
    Shop& shop = room->buy_interface();
    ASSERT_EQ(shop.state(), Shop::k_shown);
    EXPECT_EQ(shop.hidden_position().x, -300);
    shop.on_toggle();
    EXPECT_EQ(shop.state(), Shop::k_disappearing);
    EXPECT_FALSE(room->toggle_button().visible());
    EXPECT_FALSE(shop.slots()[0]->right_button()->visible());
    // Two steps bring the panel off its shown place but not yet to the hidden one, which the
    // bounds below confirm.
    run_one_step();
    run_one_step();
    const float part_way = shop.position().x;
    EXPECT_LT(part_way, 0.0f);
    EXPECT_GT(part_way, -300.0f);
    // Back from where it is: no jump.
    shop.on_toggle();
    EXPECT_EQ(shop.state(), Shop::k_appearing);
    // Exact equality holds because toggling only changes the direction; the position moves with
    // the steps.
    EXPECT_EQ(shop.position().x, part_way);
    ASSERT_TRUE(run_until([&] { return shop.state() == Shop::k_shown; }));
    EXPECT_EQ(shop.position().x, 0.0f);
    EXPECT_TRUE(room->toggle_button().visible());
    EXPECT_TRUE(shop.slots()[0]->right_button()->visible());
    shop.on_toggle();
    ASSERT_TRUE(run_until([&] { return shop.state() == Shop::k_hidden; }));
    EXPECT_EQ(shop.position().x, -300.0f) << "arrives at full speed and snaps";
    EXPECT_TRUE(room->toggle_button().visible());
    // The toggle travels with the panel: 230 when shown, 230 - 300 = -70 when hidden.
    EXPECT_EQ(room->toggle_button().position().x, 230 - 300);
}

TEST_F(TrophyShopTest, ThePurchaseDialogSpendsThePriceOrIsRefusedBelowIt) {
    // Five coins short of the vase's price of 30.
    give_coins(25);
    const auto room = pushed_room(Room::k_play_mode);
    Shop& shop = room->buy_interface();
    const core::TrophyItemInfo vase = shop.slots()[0]->trophies()[1];
    // Enter while "/ok" is disabled still calls back; the room refuses and the dialog closes.
    auto dialog = std::make_shared<gui::TrophyBuyScreen>(screens(), vase);
    // The dialog only reports the choice; the price is checked in the room's buy, so the refusal
    // is tested there.
    dialog->set_callback([&](const core::TrophyItemInfo& trophy) { room->buy(trophy, true); });
    zorva::game::gui::push_modal_screen(dialog);
    settle();
    EXPECT_FALSE(dialog->ok_button().enabled());
    press_enter();
    // The test still owns the closed dialog, so its address cannot belong to a newer screen.
    EXPECT_NE(screens().top_screen(), dialog.get());
    EXPECT_EQ(progress().score(1), 25);
    EXPECT_EQ(bought(), (std::vector<Key>{{0, 0, 0}}));
    // A click on the slot opens the dialog for the trophy on show.
    give_coins(10);
    // The hover point has to be on the slot before the click, hence the move and the step first.
    move_mouse(120, 160);
    run_one_step();
    click_at(120, 160);
    settle();
    auto* opened = dynamic_cast<gui::TrophyBuyScreen*>(screens().top_screen());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->trophy().fname, "vase");
    EXPECT_TRUE(opened->ok_button().enabled());
    press_enter();
    EXPECT_EQ(screens().top_screen(), room.get());
    // 25 + 10 coins less the price of 30 leave 5, while score 2 keeps the full 35.
    EXPECT_EQ(progress().score(1), 5);
    EXPECT_EQ(progress().score(2), 35) << "the game score keeps what was earned";
    EXPECT_EQ(bought(), (std::vector<Key>{{0, 0, 0}, {0, 0, 1}}));
}

TEST_F(TrophyShopTest, ANewerTrophyOfTheGroupEndsTheOlderOne) {
    give_coins(200);
    const auto room = pushed_room(Room::k_play_mode);
    Shop& shop = room->buy_interface();
    room->buy(shop.slots()[0]->trophies()[2], false);
    ASSERT_EQ(room->renderers().size(), 2u);
    // Kept for comparing addresses only; the renderer may be gone after the next purchase and is
    // not to be used through this pointer.
    const gui::BasicRenderer* lamp_a = room->renderers()[1].get();
    room->buy(shop.slots()[1]->trophies()[1], true);
    // The older lamp's renderer leaves during the step. One came and one went, so the count stays
    // at 2.
    run_one_step();
    ASSERT_EQ(room->renderers().size(), 2u) << "the free one and the newer lamp";
    EXPECT_NE(room->renderers()[0].get(), lamp_a);
    EXPECT_NE(room->renderers()[1].get(), lamp_a);
}

TEST_F(TrophyShopTest, AMissingSlotIdGivesThePlaceholder) {
    const auto room = pushed_room(Room::k_play_mode);
    // An unknown id still gives a valid reference, to an empty slot with id -1, so a caller tells
    // it by its id or count.
    Shop::Slot& missing = room->buy_interface().slot_by_id(7);
    EXPECT_EQ(missing.id(), -1);
    EXPECT_EQ(missing.count(), 0);
    EXPECT_EQ(&room->buy_interface().slot_by_id(9), &missing) << "one shared placeholder";
    EXPECT_EQ(room->buy_interface().slot_by_id(1).id(), 1);
}

TEST_F(TrophyShopTest, AFreeTrophyTheRoomRefusesEndsTheLoop) {
    // Below zero coins the room takes nothing, not even a free trophy.
    progress().dec_score(5, core::CampaignProgressBase::k_event_trophy);
    ASSERT_LT(progress().score(1), 0);
    const auto room = pushed_room(Room::k_play_mode);
    EXPECT_TRUE(bought().empty());
    int calls = 0;
    // The callback buys nothing, so the same free trophy is still on show after the call. The loop
    // has to notice this and stop instead of offering it again.
    room->buy_interface().for_each_free_item([&](const core::TrophyItemInfo&) { ++calls; });
    EXPECT_EQ(calls, 1) << "one call for the free trophy that stayed on show";
}

} // namespace

// The trophy room's tests: the demo at its main menu with a player on a new campaign, and a
// small shop in chapter 0: slot 0 of a free trophy, a vase and a lamp of the group "lamp"; slot 1
// of a clock and a second lamp. Every trophy has a room picture and an icon of its own colour;
// the free trophy (depth 5), the vase (3) and the lamps (4) overlap, the clock stands apart.
#pragma once

#include "gui/menus/menus_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/app/game_functions.h"
#include "gui/menus/TrophyScreen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gui_test {

// The offsets go with k_trophy_picture_size: the vase stands 20 and the lamps 30 pixels from the
// free trophy on each axis, less than the 40 of a picture, so they overlap. Both lamps share one
// place as well as their group.
inline constexpr char k_trophy_shop_common[] = R"(
  <trophy-room show_button_done_before_last_level="true">
    <BuyInterface position_hide_x="-300">
      <Slot text_position_center="100; 100">
        <title position_center="100; 12" color="250; 240; 200" id="menu/main/title/font"/>
        <price color="250; 250; 100"/>
        <items_scrolling enable="true"/>
      </Slot>
    </BuyInterface>
    <chapter0 background="data/gui/trophy/room">
      <items_sell>
        <slot0 pos="20; 100" size="200; 120">
          <trophy0 fname="free" price="0" pos="400; 300" depth="5"/>
          <trophy1 fname="vase" price="30" pos="420; 320" depth="3"/>
          <trophy2 fname="lamp_a" price="50" pos="430; 330" depth="4" group="lamp"/>
        </slot0>
        <slot1 pos="20; 240" size="200; 120">
          <trophy0 fname="clock" price="20" pos="700; 300" depth="6"/>
          <trophy1 fname="lamp_b" price="40" pos="430; 330" depth="4" group="lamp"/>
        </slot1>
      </items_sell>
    </chapter0>
  </trophy-room>
)";
// The same buttons as in k_trophy_shop_places, here with their looks and there with their places.
// The element names and their nesting must agree between the two, so a button added to one needs
// its entry in the other.
inline constexpr char k_trophy_shop_looks[] = R"(
  <trophy-room>
    <play type="default" text_path="play"/><done type="default" text_path="ok"/>
    <menu type="default" text_path="menu"/><back type="default" text_path="cancel"/>
    <show_buy_interface type="default" text_path="ok"/>
    <BuyInterface><Slot><items_scrolling>
      <left type="default" text_path="ok"/><right type="default" text_path="ok"/>
    </items_scrolling></Slot></BuyInterface>
  </trophy-room>
  <TrophyBuyScreen text="Buy for %cost%?">
    <ok type="default" text_path="ok"/><cancel type="default" text_path="cancel"/>
  </TrophyBuyScreen>
)";
inline constexpr char k_trophy_shop_places[] = R"(
  <trophy-room dimensions="1024; 768" position="0; 0">
    <play position="800; 700"/><done position="800; 700"/><menu position="20; 700"/>
    <back position="800; 700"/><show_buy_interface position="230; 20"/>
    <BuyInterface><Slot><items_scrolling>
      <left position="0; 125"/><right position="170; 125"/>
    </items_scrolling></Slot></BuyInterface>
  </trophy-room>
  <TrophyBuyScreen dimensions="1024; 768" position="0; 0">
    <ok position="332; 470"/><cancel position="532; 470"/><icon position="480; 300"/>
  </TrophyBuyScreen>
)";
// The Slot's price in the common skin names no font, unlike its title, so the id here carries the
// price's path.
inline constexpr char k_price_font[] =
    R"(<Font path="data/fonts/dejavu_sans_16.txt" id="menu/trophy-room/BuyInterface/price/font"/>)";

// fname ties a picture to the shop: it equals the fname attribute in the XML and is the stem of
// the files written in SetUp. A trophy added to the shop needs an entry here to get its pictures.
struct ShopTrophy {
    const char* fname;
    std::uint32_t colour;
};
// No two colours are the same, so one pixel is enough to tell which trophy is drawn on top.
inline constexpr ShopTrophy k_shop_trophies[] = {
    {"free", 0xFF40C0C0u},  {"vase", 0xFFC04040u},   {"lamp_a", 0xFFE0E040u},
    {"clock", 0xFF4040C0u}, {"lamp_b", 0xFFE08020u},
};
inline constexpr int k_trophy_picture_size = 40;

// A test calls start_room_data() first, since the player and progress helpers need a running
// campaign, then gives coins if it needs them and opens the room with pushed_room().
class TrophyRoomTest : public MenusTest {
protected:
    using Room = zorva::game::gui::TrophyScreen;
    using Shop = Room::BuyInterface;

    void SetUp() override {
        MenusTest::SetUp();
        // The demo's own room gives way to the fixture's.
        replace_block("data/common_skin.xml", "<trophy-room", "</trophy-room>", "");
        replace_block("data/skin_en.xml", "<trophy-room>", "</trophy-room>", "");
        replace_block("data/skin_en.xml", "<TrophyBuyScreen", "</TrophyBuyScreen>", "");
        // The block is emptied and not removed, so its id still exists with nothing in it.
        replace_block("data/resources.xml", "<Resources id=\"menu/trophy-room\">", "</Resources>",
                      "<Resources id=\"menu/trophy-room\"/>");
        // Added only after the demo's blocks are gone: replace_block() takes the first match and
        // could otherwise cut out the fixture's own nodes.
        add_first_to_properties(k_trophy_shop_places);
        add_to_skin(k_trophy_shop_looks);
        add_to_common_skin(k_trophy_shop_common);
        add_start_up_resource(k_price_font);
        for (const ShopTrophy& trophy : k_shop_trophies) {
            const std::filesystem::path folder = program() / "data/gui/trophy";
            ASSERT_TRUE(write_solid_picture(folder / (std::string(trophy.fname) + ".png"),
                                            k_trophy_picture_size, k_trophy_picture_size,
                                            trophy.colour));
            // The icon has the trophy's colour at half the picture's size and goes into a folder
            // of its own under the same name.
            ASSERT_TRUE(write_solid_picture(folder / "icons" / (std::string(trophy.fname) + ".png"),
                                            20, 20, trophy.colour));
        }
        ASSERT_TRUE(
            write_solid_picture(program() / "data/gui/trophy/room.png", 1024, 768, 0xFF302820u));
    }
    // The first text from begin through end in the program's file, replaced; nothing without it.
    void replace_block(const std::string& file, const std::string& begin, const std::string& end,
                       const std::string& by) const {
        const std::string path = (program() / file).string();
        std::string text = m_sandbox->read_file(path);
        const std::size_t from = text.find(begin);
        if (from == std::string::npos)
            return;
        // The search starts at the block's beginning, so an earlier end tag of the same name is
        // passed over. The end tag goes too: a block from 10 whose 14-letter end tag starts at 50
        // loses 50 + 14 - 10 = 54 characters.
        const std::size_t to = text.find(end, from);
        ASSERT_NE(to, std::string::npos) << file;
        text.replace(from, to + end.size() - from, by);
        m_sandbox->write_file(path, text);
    }
    // Started with a new campaign at chapter 0.
    void start_room_data() {
        // The order counts: the new campaign is made on the current player, which player() looks
        // up after the start.
        start();
        player()->new_campaign(session().campaign());
    }
    static std::shared_ptr<zorva::game::core::CampaignPlayer> player() {
        return zorva::game::current_campaign_player();
    }
    // Follows both pointers without a check, so there must be a current player with a campaign.
    static zorva::game::core::CampaignProgressBase& progress() { return *player()->progress(); }
    static void give_coins(std::int32_t coins) {
        zorva::game::core::CampaignProgressBase& held = progress();
        // The coins are booked while "0;0" is the current level, wherever the campaign stands. The
        // held id is put back afterwards, so the gift does not move the player.
        const zorva::BasicStrDup level = held.level_id_curr();
        held.set_level_id_curr(zorva::BasicStrDup("0;0"));
        held.inc_score(coins, zorva::game::core::CampaignProgressBase::k_event_coins);
        held.set_level_id_curr(level);
    }
    std::shared_ptr<Room> pushed_room(int mode) {
        // The test shares ownership of the room and can still look at it after it has been closed.
        auto room = std::make_shared<Room>(screens(), mode, false);
        controller().push_screen(room);
        settle();
        return room;
    }
    // Returned by value: a list taken before a purchase stays as it was and can be compared with
    // one taken after.
    static std::vector<zorva::game::core::TrophyKey> bought() { return player()->trophies(); }
};

} // namespace gui_test

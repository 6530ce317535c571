// The level screen's game creator: the play-mode components of a fresh game, the campaign data
// of players with and without progress, what a player carries over into a new level, the level
// record it resets, a level started without a player, an object the game drops and the
// desktop's end while its game still runs.
#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/results/StatsRecord.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
namespace core = zorva::game::core;

// The fixture offers two ways to a game: pushed_level() for a level on the screen stack, and the
// desktop below for tests that need to act between its construction and set_up_level().
class GameCreatorTest : public gui_test::DesktopTest {
protected:
    // A desktop without a parent over the field, before its level is set up.
    gui::GameDesktop& prepared_loose_desktop() {
        // The data is kept in the fixture because it is needed twice: once for the constructor
        // here, and again when the test passes *m_data to set_up_level().
        m_data = level_data("0;0");
        m_data->prepare();
        m_desktop = std::make_unique<gui::GameDesktop>(nullptr, *m_data);
        return *m_desktop;
    }
    // The session's player is dereferenced without a check, so this is for tests that called
    // start() with a player, not start(false).
    std::shared_ptr<core::CampaignPlayer> campaign_player() const {
        return zorva::game::campaign_player_of(*session().player());
    }
};

TEST_F(GameCreatorTest, AFreshGameGetsTheComponentOfItsPlayModeOnly) {
    // The mode text closes its own attribute and opens a second one. Put between the quotes of the
    // level file, it yields search_pairs as the mode and task_mode="num" beside it.
    put_field_in_mode("pairs", "search_pairs\" task_mode=\"num");
    start();
    // Each under its own id: a level left running is saved under its id and comes back from it.
    struct Row {
        const char* level_id;
        const char* level;
        bool pairs;
    };
    // Each row ends by popping the screen, running a step and dropping the fixture's own pointer,
    // so that the next row starts without the old level. The reference to the game must not be
    // used after that.
    for (const Row& row : {Row{"0;0", "field", false}, Row{"0;1", "pairs", true}}) {
        SCOPED_TRACE(row.level);
        const logic::Game& game = pushed_level(row.level_id, row.level).game();
        ASSERT_TRUE(game.is_created());
        EXPECT_EQ(game.mode_search_pairs() != nullptr, row.pairs);
        EXPECT_EQ(game.mode_search_differences(), nullptr);
        controller().pop_screen();
        step();
        m_screen.reset();
    }
}

TEST_F(GameCreatorTest, APlayerWithoutProgressGivesTheGameNoCampaignData) {
    start();
    // The new CampaignPlayer takes the place of the one the player had and comes without progress,
    // which the next line confirms. The game is still created; only its campaign data stays null.
    session().player()->set_property(std::make_shared<core::CampaignPlayer>());
    ASSERT_FALSE(campaign_player()->progress());
    const logic::Game& game = pushed_level("0;0").game();
    ASSERT_TRUE(game.is_created());
    EXPECT_EQ(game.campaign_data(), nullptr);
}

TEST_F(GameCreatorTest, CarriedLivesAndPointsReplaceTheNewGamesAndTheLevelRecordStartsThere) {
    start();
    const std::shared_ptr<core::CampaignPlayer> player = campaign_player();
    // A count left over from an earlier level. The expected record below keeps the default count,
    // so the comparison fails unless the record was reset before the new score went in.
    player->current_mode_stats().count = 4;
    player->set_carried(3, 250);
    // The carried values alone change nothing: they are used only with this flag on, as the next
    // test shows by leaving it off.
    player->set_carry_over(true);
    ASSERT_TRUE(player->carry_over());
    const logic::Game& game = pushed_level("0;0").game();
    EXPECT_EQ(game.lives(), 3);
    EXPECT_EQ(game.points(), 250);
    // The score is 250 because the record is filled from the game after the carried points were
    // put into it. Filled earlier, it would hold the points of a fresh game.
    core::StatsRecord expected;
    expected.score = 250;
    expected.game_time = 0.0f; // at the creation
    EXPECT_EQ(player->current_mode_stats(), expected) << "reset, then filled from the game";
}

TEST_F(GameCreatorTest, WithoutCarryOverTheNewGameKeepsItsOwnLivesAndPoints) {
    start();
    // The values are there but the carry-over is not switched on. The points must differ from 250,
    // and the record must still agree with whatever the game started with.
    campaign_player()->set_carried(3, 250);
    const logic::Game& game = pushed_level("0;0").game();
    EXPECT_NE(game.points(), 250);
    EXPECT_EQ(campaign_player()->current_mode_stats().score, game.points());
}

TEST_F(GameCreatorTest, ALevelWithoutAPlayerSaysSoAndRunsWithItsOwnLivesAndPoints) {
    start(false);
    gui::GameDesktop& desktop = prepared_loose_desktop();
    // The capture begins after the desktop is built, so the one message counted comes from
    // set_up_level(). Its absence of a player is reported once and does not stop the game or the
    // renderers from being made.
    zorva::testing::LogCapture log;
    desktop.set_up_level(*m_data);
    const logic::Game& game = desktop.game();
    ASSERT_TRUE(game.is_created());
    EXPECT_EQ(log.count("EXPECT: campaign_player"), 1u) << log.messages();
    EXPECT_EQ(game.points(), 0);
    EXPECT_EQ(game.campaign_data(), nullptr);
    EXPECT_FALSE(desktop.renderers().empty());
}

// Removal goes through two stages: the game lets go of the object, and the desktop drops the
// renderer on its next update. The number of renderers is checked after each stage.
TEST_F(GameCreatorTest, AnObjectTheGameDropsReachesTheRemovalHandlerWhichLeavesTheRenderers) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    logic::Game& game = desktop.game();
    // A weak pointer lets the test watch the object without keeping it alive. Each lock() below
    // lasts only to the end of its own statement, so remove_expired_objs() can really end the
    // object.
    std::weak_ptr<logic::MaterialObj> ring = game.find_obj(zorva::BasicStrDup("ring"));
    ASSERT_FALSE(ring.expired());
    ASSERT_TRUE(desktop.renderer_of(ring.lock().get()));
    const std::size_t before = desktop.renderers().size();
    game.remove_obj(ring.lock().get());
    game.remove_expired_objs();
    // The renderer still exists at this point, so an expired pointer also shows that no renderer
    // owns the object it draws.
    EXPECT_TRUE(ring.expired());
    EXPECT_EQ(desktop.renderers().size(), before) << "the handler drops nothing itself";
    // A time of 0 is enough, because the renderer goes for want of its object and not after some
    // delay.
    desktop.update_renderers(0.0f);
    EXPECT_EQ(desktop.renderers().size(), before - 1) << "finished with its object";
}

TEST_F(GameCreatorTest, TheDesktopEndsWithItsGameStillRunning) {
    start();
    gui::GameDesktop& desktop = prepared_loose_desktop();
    desktop.set_up_level(*m_data);
    ASSERT_TRUE(desktop.game().is_created());
    ASSERT_FALSE(desktop.renderers().empty());
    // Every function object the game keeps points into the desktop: none may run afterwards.
    m_desktop.reset();
    // The data goes only after the desktop that was built from it. The step then runs a frame with
    // both gone, which would expose a call that still leads back to the desktop.
    m_data.reset();
    step();
}

TEST_F(GameCreatorTest, TheImageParametersComeFromTheLevelsObjectDataAndTheDocumentsMayBeMissing) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    gui::SimpleGameCreator& creator = Access::impl(desktop).m_game_creator;
    // The returned function is called with an object's id. "box" has a size of 30 by 30 in the
    // level's data, while an id without data gets default parameters instead of an error.
    const auto params = creator.drawing_image_params_function();
    const logic::ObjDrawingImageParams box = params(zorva::BasicStrDup("box"));
    EXPECT_EQ(box.width, 30.0f);
    EXPECT_EQ(box.height, 30.0f);
    EXPECT_EQ(params(zorva::BasicStrDup("nothing")), logic::ObjDrawingImageParams())
        << "the defaults";
    // The two readers take their arguments in different orders: this one the document and then the
    // node, the next one the presentation's name first. A document that does not exist gives an
    // empty string in both cases.
    EXPECT_EQ(creator.read_obj_data_function()("data/logic/levels/none.xml", "root/obj0"), "");
    EXPECT_EQ(creator.read_presentation_function()("box", "data/logic/levels/none.xml",
                                                   "root/obj0/presentation"),
              "");
}

} // namespace

/*
 * Checks how a game keeps the objects collected over a campaign and how it reads its planes. The
 * collected names and counts live in the progress data that the creator hands out, so most tests
 * act through the game's campaign helpers and compare list 0 of that progress afterwards. A search
 * by key goes from a collected name to its object data, then to the presentation of its state and
 * the keys held there, which is why the fixture registers data and presentations together. The
 * last test writes planes to a memory buffer and reads them back.
 */
#include "logic/game_harness.h"
#include "logic/logic_fixture.h"

#include "logic/game/CampaignProgressData.h"
#include "logic/game/Plane.h"
#include "logic/game/obj_refs.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zorva::game::logic;
using zorva::BasicStrDup;

class GameCampaign : public logic_test::LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // Two objects share the key "fire", so a search has a choice to make, while the coin's
        // other key means that it has to be passed over.
        add("matches", "matches", "fire");
        add("flint", "flint", "fire");
        add("coin", "coin", "money");
    }
    // Object data with one state whose presentation holds the key.
    void add(const char* name, const char* presentation_id, const char* key) {
        auto presentation = std::make_shared<PresentationData>();
        presentation->id = BasicStrDup(presentation_id);
        presentation->keys.insert(key);
        m_objs_data->data()->presentations[presentation->id] = presentation;
        auto data = std::make_shared<StaticObjData>();
        data->name = BasicStrDup(name);
        // The state refers to the presentation by id only, so its keys can be found only if the
        // presentation is registered under the same id.
        data->states.push_back({presentation->id, {}});
        m_objs_data->data()->objs[data->name] = data;
    }
    std::vector<std::string> collected() {
        std::vector<std::string> names;
        // The tests compare the list in its stored order, which is the order in which the names
        // were first added, not the alphabet.
        for (const auto& [name, count] : m_creator.progress().items(0))
            names.push_back(name.str() + "*" + std::to_string(count));
        return names;
    }

    // The order of these members matters: the creator is built from the data manager and the game
    // from the creator, and they are destroyed in reverse.
    std::shared_ptr<ObjsDataManager> m_objs_data = std::make_shared<ObjsDataManager>();
    logic_test::TestGameCreator m_creator{m_objs_data};
    std::unique_ptr<Game> m_game = logic_test::make_test_game(m_creator);
};

// The collected objects are list 0 of the campaign progress.
TEST_F(GameCampaign, ListZeroCountsUpAndErasesAtZero) {
    CampaignProgressData& progress = m_creator.progress();
    progress.add_item(0, BasicStrDup("coin"));
    progress.add_item(0, BasicStrDup("key"));
    progress.add_item(0, BasicStrDup("coin"));
    EXPECT_EQ(collected(), (std::vector<std::string>{"coin*2", "key*1"}));
    // The count of "key" falls from 1 to 0 and the entry goes with it, so the second removal finds
    // nothing and returns false.
    EXPECT_TRUE(progress.remove_item(0, BasicStrDup("key")));
    EXPECT_EQ(collected(), (std::vector<std::string>{"coin*2"}));
    EXPECT_FALSE(progress.remove_item(0, BasicStrDup("key")));
}

TEST_F(GameCampaign, RemovingTheLastOneForgetsTheName) {
    m_game->campaign_add_obj(BasicStrDup("coin"));
    EXPECT_TRUE(m_game->campaign_has_obj("coin"));
    // Names have to match in full; the beginning of one is not enough.
    EXPECT_FALSE(m_game->campaign_has_obj("coi"));
    EXPECT_TRUE(m_game->campaign_remove_obj(BasicStrDup("coin")));
    EXPECT_FALSE(m_game->campaign_has_obj("coin"));
    EXPECT_FALSE(m_game->campaign_remove_obj(BasicStrDup("coin")));
}

TEST_F(GameCampaign, TheFirstListedObjectWithTheKeyIsUsed) {
    // "flint" is added twice but keeps its first place, ahead of "matches". The first use lowers
    // it from 2 to 1 and the second erases it, so "matches" is left alone both times.
    for (const char* name : {"ghost", "coin", "flint", "matches", "flint"})
        m_game->campaign_add_obj(BasicStrDup(name));
    EXPECT_TRUE(m_game->campaign_has_obj_with_key("fire"));
    EXPECT_TRUE(logged("EXPECT: obj_data")) << m_log.text(); // "ghost" has no data
    EXPECT_TRUE(m_game->campaign_use_obj_with_key("fire"));
    EXPECT_EQ(collected(), (std::vector<std::string>{"ghost*1", "coin*1", "flint*1", "matches*1"}));
    EXPECT_TRUE(m_game->campaign_use_obj_with_key("fire"));
    EXPECT_EQ(collected(), (std::vector<std::string>{"ghost*1", "coin*1", "matches*1"}));
    EXPECT_FALSE(m_game->campaign_use_obj_with_key("water"));
    EXPECT_FALSE(m_game->campaign_has_obj_with_key("water"));
}

TEST_F(GameCampaign, WithoutCampaignDataEveryHelperDeclines) {
    Game game;
    struct NoCampaign : logic_test::TestGameCreator {
        using TestGameCreator::TestGameCreator;
        // The game is bound to a creator that has no progress to give. Each helper then returns
        // without an effect, and those with a result return false.
        CampaignProgressData* campaign_data() override { return nullptr; }
    } no_campaign(m_objs_data);
    game.bind_creator(no_campaign);
    game.campaign_add_obj(BasicStrDup("coin"));
    EXPECT_FALSE(game.campaign_has_obj("coin"));
    EXPECT_FALSE(game.campaign_remove_obj(BasicStrDup("coin")));
    EXPECT_FALSE(game.campaign_use_obj_with_key("fire"));
    EXPECT_FALSE(game.campaign_has_obj_with_key("fire"));
    EXPECT_TRUE(logged("EXPECT: m_campaign_data")) << m_log.text();
}

TEST_F(GameCampaign, PlanesRoundTripAsAList) {
    std::vector<std::shared_ptr<Plane>> planes{std::make_shared<Plane>(),
                                               std::make_shared<Plane>()};
    planes[0]->position = {10.0f, 20.0f};
    planes[0]->size = {800.0f, 600.0f};
    planes[1]->position = {-5.5f, 0.0f};
    planes[1]->size = {1024.0f, 600.0f};
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        // read_planes takes one byte ahead of the list, so the test has to write it. The check for
        // 0 bytes left shows that both were read.
        out << std::uint8_t(0);
        ASSERT_TRUE(write_shared_list(out, planes));
    }
    zorva::io::IStream in(&buffer);
    ASSERT_TRUE(m_game->read_planes(in));
    EXPECT_EQ(in.bytes_left(), 0);
    ASSERT_EQ(m_game->planes().size(), 2u);
    for (std::size_t i = 0; i < planes.size(); ++i) {
        EXPECT_EQ(m_game->planes()[i]->position, planes[i]->position);
        EXPECT_EQ(m_game->planes()[i]->size, planes[i]->size);
    }
    // The plane's position is subtracted from the point: 0 - (-5.5) = 5.5 for x and 0 - 0 = 0 for
    // y.
    EXPECT_EQ(m_game->plane_by_index(1)->to_plane({0.0f, 0.0f}),
              (zorva::math::Vector2<float>{5.5f, 0.0f}));
}

} // namespace

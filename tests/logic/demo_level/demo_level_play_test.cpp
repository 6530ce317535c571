// The demo level through the game's own readers: the campaign's first level plays it, its
// description, marking and objects load, and the by-title filling gives the six objects to find
// to the task list and keeps the background, which is no task, by its place's everpresent flag.
#include "logic/demo_level/demo_level_fixture.h"

#include "Core/campaign/CampaignGraph.h"
#include "Core/campaign/Chapters.h"
#include "Core/campaign/LevelActionDescriptor.h"
#include "Core/objdata/small_readers.h"
#include "lib/containers/IndexedFlags.h"
#include "logic/common_skin.h"
#include "logic/game/game/Game.h"
#include "logic/game_harness.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/marking/PlayParams.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "zorva/log_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zorva::game::logic;
using demo_level_test::DemoLevelTest;

const char k_background[] = "demo01_background";
// The order is part of the data. TheMarkingAndTheObjectsLoad compares the places and the task
// elements with this list unsorted, so a place moved in the marking needs the same move here. The
// filling and game tests sort both sides first.
const std::vector<std::string> k_findable = {"key", "cup", "gear", "book", "ring", "clock"};

// Takes its list by value, so callers can pass the constant k_findable and keep its order.
// Repeated names stay in the result, so an object made twice still makes a comparison fail.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The six and the background, in name order.
std::vector<std::string> all_seven() {
    std::vector<std::string> names = k_findable;
    names.push_back(k_background);
    return sorted(names);
}

// Gives the keys in the list's own order; callers sort them before comparing. Both casts are to
// references, so a list or an element of another kind throws std::bad_cast and fails the test
// instead of being skipped.
std::vector<std::string> titles_listed(const TaskList& list) {
    std::vector<std::string> titles;
    for (const auto& record : dynamic_cast<const TaskListTitles&>(list).elements())
        titles.push_back(dynamic_cast<const TaskElementObjByTitle&>(*record.data).title_key);
    return titles;
}

std::vector<std::string> names_of(const GeneratedLevelObjs& result) {
    std::vector<std::string> names;
    for (const ObjCreationData& data : result.objs)
        names.push_back(data.obj_name.str());
    return sorted(names);
}

// The reference points into the marking, which has to outlive it. Empty play parameters throw from
// at(0). The pointer form of the cast gives null both for a missing filling and for one of another
// kind, and both end in the error below.
const NecessaryObjectsTitles& by_titles(const LevelMarkingData& marking) {
    const auto* titles = dynamic_cast<const NecessaryObjectsTitles*>(
        marking.play_params().at(0).necessary_objects.get());
    if (!titles)
        throw std::logic_error("the demo level's play parameters fill by other than titles");
    return *titles;
}

TEST_F(DemoLevelTest, TheCampaignsFirstLevelPlaysTheDemoLevelAndTheNextStartAMiniGame) {
    // The levels folder is set before the campaign file is reset and the graph is built, so that
    // the graph is read from the demo levels. TearDown sets the folder back and resets the
    // campaign file again for the tests that follow.
    demo_level_test::set_text_setting("levels/@dir", demo_level_test::k_levels);
    zorva::game::core::testing::reset_campaign_xml();
    const zorva::game::core::CampaignGraph campaign;
    const std::vector<zorva::BasicStrDup> ids = campaign.level_ids();
    // One level for the demo picture and thirteen for the table below. It is fatal because the
    // loop indexes ids up to 13 without another check.
    ASSERT_EQ(ids.size(), 14u);
    EXPECT_EQ(ids[0].str(), "0;0");
    const auto& actions = campaign.level_actions(ids[0]);
    // Index 0 means that the level opens with the game itself, which is why actions[0] is the
    // action looked into next.
    ASSERT_EQ(zorva::game::core::first_game_action_index(actions), 0u);
    const auto* game =
        dynamic_cast<const zorva::game::core::LevelActionData_Game*>(actions[0].data.get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->fname, "demo01");
    EXPECT_EQ(zorva::game::core::level_path(game->fname), demo_level_test::k_level);

    // Each level after it starts with its mini-game.
    struct MiniGameLevel {
        const char* id;
        const char* type;
        const char* settings;
    } const levels[] = {{"0;1", "pipe", "valve_1"},
                        {"0;2", "combination_lock", "lock_1"},
                        {"0;3", "puzzle", "jigsaw_demo"},
                        {"0;4", "jumble", "jumble_1"},
                        {"0;5", "carving", "carving_1"},
                        {"0;6", "restore_places", "places_1"},
                        {"0;7", "restore_places", "places_2"},
                        {"0;8", "board_recovery", "board_demo"},
                        {"0;9", "pipe_move", "pipe_demo"},
                        {"0;10", "pick_lock", "lock_demo"},
                        {"0;11", "radio", "radio_demo"},
                        {"0;12", "associations", "assoc_demo"},
                        {"0;13", "puzzle_rotation", "tiles_demo"}};
    // Row n belongs to ids[n + 1], since ids[0] is the demo level: row 0 is checked against "0;1"
    // and the last row, n = 12, against ids[13]. A level added to the campaign needs a row here
    // and a new count above.
    for (std::size_t n = 0; n < std::size(levels); ++n) {
        SCOPED_TRACE(levels[n].type);
        EXPECT_EQ(ids[n + 1].str(), levels[n].id);
        const auto& level_actions = campaign.level_actions(ids[n + 1]);
        ASSERT_FALSE(level_actions.empty());
        const auto* mini_game = dynamic_cast<const zorva::game::core::LevelActionData_MiniGame*>(
            level_actions[0].data.get());
        ASSERT_NE(mini_game, nullptr);
        EXPECT_EQ(mini_game->mini_game_type, levels[n].type);
        EXPECT_EQ(mini_game->id, levels[n].settings);
    }
    EXPECT_EQ(zorva::testing::soft_checks(m_log), std::vector<std::string>{}) << m_log.messages();
}

TEST_F(DemoLevelTest, TheMarkingAndTheObjectsLoad) {
    LevelMarkingData marking;
    load_marking(marking);
    EXPECT_EQ(zorva::testing::soft_checks(m_log), std::vector<std::string>{}) << m_log.messages();
    EXPECT_EQ(marking.windows(), (std::vector<LevelMarkingData::WindowRect>{{0, 0, 1024, 768}}));
    ASSERT_EQ(marking.planes().size(), 1u);
    EXPECT_EQ(marking.planes()[0].x, 1024);
    EXPECT_EQ(marking.planes()[0].y, 768);
    EXPECT_EQ(marking.prize(), 100);

    // The background's place first, on the lowest level and kept always; the six above it.
    std::vector<std::string> names;
    // Counts the places as they are read, so the file's order must also be the order of the
    // levels: the background has 0, "key" 1, and so on up to "clock" with 6.
    std::int32_t level = 0;
    for (const Place& place : marking.places()) {
        names.push_back(place.m_obj_creation_data.obj_name.str());
        ASSERT_EQ(place.m_obj_creation_data.positions.size(), 1u);
        const Position& position = place.m_obj_creation_data.positions[0];
        EXPECT_EQ(position.m_window, 0);
        EXPECT_EQ(position.m_plane, 0);
        EXPECT_EQ(position.level(), level++);
        // The name was pushed at the top of the loop, so the size is 1 just for the first place.
        // The flag must be set there and clear on the six others.
        EXPECT_EQ(place.obj_everpresent(), names.size() == 1) << names.back();
        EXPECT_NE(m_manager->obj_data(place.m_obj_creation_data.obj_name), nullptr) << names.back();
    }
    std::vector<std::string> expected = {k_background};
    expected.insert(expected.end(), k_findable.begin(), k_findable.end());
    EXPECT_EQ(names, expected);

    ASSERT_EQ(marking.play_params().size(), 1u);
    EXPECT_EQ(marking.play_params()[0].play_mode, 0);
    const NecessaryObjectsTitles& titles = by_titles(marking);
    // Both numbers equal the count of findable objects. The filling test expects the same 6 from
    // output_group_size() of the list it gets, so all six can be shown together.
    EXPECT_EQ(titles.num, 6);
    EXPECT_EQ(titles.output_group, 6);
    std::vector<std::string> keys;
    for (const auto& element : titles.task_elements)
        keys.push_back(dynamic_cast<const TaskElementObjByTitle&>(*element).title_key);
    EXPECT_EQ(keys, k_findable);
}

TEST_F(DemoLevelTest, TheFillingListsTheSixAndKeepsTheBackgroundOutOfTheList) {
    LevelMarkingData marking;
    load_marking(marking);
    const NecessaryObjectsTitles& titles = by_titles(marking);
    // A copy, because the end of the test clears a flag in it. The marking that owns the titles
    // and the shares stays as it was loaded.
    std::vector<Place> places(marking.places().begin(), marking.places().end());
    EXPECT_TRUE(titles.check_marking(*m_manager, places)) << m_log.messages();
    const float random_share = marking.play_params()[0].random_filling_percentage;
    // Captures by reference, so each call fills from the places as they are at that moment; the
    // last call relies on this to see the cleared flag. The random share is the same in all calls
    // and only the kept share varies.
    auto fill = [&](float kept_share) {
        GeneratedLevelObjs result;
        titles.generate_objs(result, *m_manager, places,
                             zorva::game::lib::IndexedFlags(places.size(), false), random_share,
                             kept_share);
        return result;
    };
    // Even when the filling keeps none of the designer's other objects, the background stays.
    for (float kept_share : {marking.play_params()[0].not_everpresent_objects_percentage, 0.0f}) {
        SCOPED_TRACE(kept_share);
        const GeneratedLevelObjs result = fill(kept_share);
        EXPECT_EQ(names_of(result), all_seven());
        ASSERT_NE(result.task_list, nullptr);
        EXPECT_EQ(sorted(titles_listed(*result.task_list)), sorted(k_findable));
        EXPECT_EQ(result.task_list->output_group_size(), 6u);
    }
    // It is the flag that keeps it.
    places.front().set_obj_everpresent(false);
    EXPECT_EQ(names_of(fill(0.0f)), sorted(k_findable));
    EXPECT_EQ(zorva::testing::soft_checks(m_log), std::vector<std::string>{}) << m_log.messages();
}

TEST_F(DemoLevelTest, AGameOfTheLevelHoldsTheSevenAndListsTheSix) {
    // The skin and the creator are declared before the game, so they are destroyed after it and
    // the game can use them for its whole life.
    logic_test::CommonSkinScope skin(*m_sandbox, "<menu><game score_initial=\"0\"/></menu>");
    logic_test::TestGameCreator creator(m_manager);
    creator.level = demo_level_test::k_level;
    creator.mission = std::make_shared<Mission>();
    Game game;
    game.create(creator, nullptr);
    std::vector<std::string> created;
    // The game may hold objects of other kinds too. Those fail the cast and are passed over, so
    // the comparison below covers the material objects alone.
    for (const auto& obj : game.objs())
        if (const auto* material = dynamic_cast<const MaterialObj*>(obj.get()))
            created.push_back(material->obj_data_id().str());
    EXPECT_EQ(sorted(created), all_seven());
    ASSERT_NE(game.task_list(), nullptr);
    EXPECT_EQ(sorted(titles_listed(*game.task_list())), sorted(k_findable));
}

} // namespace

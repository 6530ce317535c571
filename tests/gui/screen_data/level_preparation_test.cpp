// A level's preparation over the demo level: its progress, the copy of the session's object
// data it works on, the sounds it loads, its start dialog, and the debug overlay of the loader
// that holds it; also prepared on a loader thread while the main thread uses the request lists.
#include "gui/screen_data/level_fixture.h"
#include "gui/screen_data/screen_data_fixture.h"

#include "Core/objdata/ObjsDataReader.h"
#include "Core/profiles/Profile.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/drawers/PrecomputeData.h"
#include "gui/screen_data/DialogScreenData.h"
#include "gui/story/DialogScreen.h"
#include "logic/objdata/ObjsDataManager.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "support/thread_wait.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using gui::ScreenDataLoader;
using gui_test::LevelFixtureTest;

// The keys of each table of the manager's data.
std::vector<std::string> table_keys(const zorva::game::logic::ObjsDataManager& manager) {
    std::vector<std::string> keys;
    const auto& data = *manager.data();
    for (const auto& [name, record] : data.objs)
        keys.push_back("obj " + name.str());
    for (const auto& [id, record] : data.presentations)
        keys.push_back("presentation " + id.str());
    for (const auto& [name, record] : data.shadows)
        keys.push_back("shadow " + name.str());
    for (const auto& [id, record] : data.light_sources)
        keys.push_back("light " + id.str());
    return keys;
}

class LevelPreparationTest : public LevelFixtureTest {
protected:
    gui::ScreenDataRequests& requests() const { return *zorva::game::screen_data_requests(); }
    ScreenDataLoader& loader() const { return *zorva::game::screen_data_loader(); }
    std::shared_ptr<gui::DialogScreenData> arrival() const {
        return std::make_shared<gui::DialogScreenData>(
            m_app->game_screen_system(), gui::DialogScreen::screen_skin_name(), "arrival", 0);
    }
};

TEST_F(LevelPreparationTest, TheProgressFollowsTheStepsOfThePreparation) {
    started();
    std::vector<float> progress;
    gui::testing::set_level_progress_observer([&](float p) { progress.push_back(p); });
    auto level = demo();
    EXPECT_EQ(level->progress(), 0.0f);
    zorva::testing::LogCapture log;
    requests().request(level, false);
    EXPECT_EQ(log.messages(), "") << "a sound level prepares without a word";

    const std::vector<float> expected = {0.05f, 0.275f, 0.5f, 0.725f, 0.95f, 1.0f};
    ASSERT_EQ(progress.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const float ulp = std::nextafter(expected[i], 2.0f) - expected[i];
        EXPECT_LE(std::fabs(progress[i] - expected[i]), ulp);
    }
    EXPECT_EQ(requests().progress(level), 1.0f);
    EXPECT_EQ(requests().state(level), ScreenDataLoader::k_prepared);
}

TEST_F(LevelPreparationTest, TheLevelIsReadIntoACopyOfTheSessionsObjectData) {
    started();
    const zorva::game::logic::ObjsDataManager session =
        zorva::game::objs_data_reader()->objs_data_manager();
    const auto session_data = session.data();
    const std::vector<std::string> session_keys = table_keys(session);
    ASSERT_NE(std::find(session_keys.begin(), session_keys.end(), "obj cup"), session_keys.end());

    auto level = demo();
    requests().request(level, false);
    EXPECT_EQ(zorva::game::objs_data_reader()->objs_data_manager().data(), session_data);
    EXPECT_EQ(table_keys(session), session_keys);
    EXPECT_EQ(session.obj_data(zorva::BasicStrDup("lamp")), nullptr);

    const gui::GameScreenData::LevelObjects& objects = level->level_objects();
    ASSERT_NE(objects.objs_data_manager, nullptr);
    EXPECT_NE(objects.objs_data_manager->data(), session_data);
    EXPECT_EQ(objects.objs_data_manager->data(), objects.reader->objs_data_manager().data());
    EXPECT_NE(objects.objs_data_manager->obj_data(zorva::BasicStrDup("lamp")), nullptr);
    EXPECT_NE(objects.objs_data_manager->obj_data(zorva::BasicStrDup("cup")), nullptr);
    // Every presentation shown has its entry, with the work for each placement of the image.
    EXPECT_EQ(objects.precomputed.size(), 4u);
    const auto& cup = objects.precomputed.at(zorva::BasicStrDup("cup"));
    ASSERT_FALSE(cup->drawings.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<gui::presentation_drawer::ImagePrecomputeData>(
        level->precomputed(zorva::BasicStrDup("cup"), cup->drawings.front().first)));
    // One click sound per kind, and the level's own sounds that the demo data has: the foul, the
    // compound and light changes, three take variants, the inventory take, two bad clicks, the
    // tip and the unlock, the starts of the loupe and of a star tip, the placed object's fade and
    // the taken pictures' flight.
    EXPECT_EQ(level->images_cache().sounds_count(), 19u);
}

TEST_F(LevelPreparationTest, ACampaignLevelWithoutAnAutosavePreparesItsStartDialog) {
    zorva::game::GameApp& app = started();
    zorva::game::core::Session& session = *zorva::game::current_session();
    auto player = std::make_shared<zorva::game::core::Profile>("Ann");
    app.profiles().add(player);
    session.set_player(player);
    const zorva::BasicStrDup key("0;1");
    ASSERT_FALSE(session.saved_game_path(key).empty());

    struct Row {
        const char* level_action_id;
        bool autosave;
        bool dialog_prepared;
    } const rows[] = {
        {"0;1", false, true},
        {"0;1", true, false},
        {"", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.level_action_id) + (row.autosave ? " with autosave" : ""));
        std::string save = session.saved_game_path(key);
        std::replace(save.begin(), save.end(), '\\', '/');
        if (row.autosave)
            put(save, "saved");
        else
            std::filesystem::remove(native(save));
        requests().request(demo(row.level_action_id), false);
        if (row.dialog_prepared) {
            EXPECT_EQ(requests().state(arrival()), ScreenDataLoader::k_prepared);
            EXPECT_EQ(requests().use_count(arrival()), 1);
        } else {
            EXPECT_EQ(requests().use_count(arrival()), -1);
        }
        requests().cancel_all();
    }
}

TEST_F(LevelPreparationTest, AnEqualLevelDataIsNotPreparedAgain) {
    started();
    gui_test::BuilderScope builder(gui::ScreenDataBasic::k_game);
    auto first = demo();
    auto equal = demo("0;7");
    requests().request(first, true);
    requests().request(equal, true);
    EXPECT_EQ(requests().size(), 1u);
    requests().take(equal);
    EXPECT_EQ(builder.built_from, (std::vector<gui::ScreenDataBasic*>{first.get()}));
    EXPECT_EQ(first->progress(), 1.0f);
    EXPECT_EQ(equal->progress(), 0.0f);
}

// The start dialog's request reaches the application's list from the loader thread while the
// main thread keeps using that list and the loader.
TEST_F(LevelPreparationTest, ALevelPreparedOnAThreadRequestsItsStartDialogSafely) {
    started();
    gui::ScreenDataRequests runner;
    auto level = demo("0;1");
    runner.request(level, true);
    auto other = std::make_shared<gui_test::TestData>("other");
    int steps = 0;
    while (runner.state(level) != ScreenDataLoader::k_prepared) {
        requests().request(other, true);
        requests().state(arrival());
        loader().start_next();
        ++steps;
    }
    EXPECT_GT(steps, 0);
    EXPECT_EQ(requests().use_count(arrival()), 1);
    EXPECT_EQ(requests().state(arrival()), ScreenDataLoader::k_prepared);
    EXPECT_EQ(runner.progress(level), 1.0f);
    runner.take(level);
    EXPECT_EQ(runner.size(), 0u);
}

// The preparation on its loader thread reads no skin setting: the main thread reads the common
// skin all the while (as its screens do), and under ThreadSanitizer a read of the loader's would
// show. The sounds the skin names for the level are loaded all the same.
TEST_F(LevelPreparationTest, ALevelPreparedOnAThreadLeavesTheSkinToTheMainThread) {
    started();
    auto level = demo();
    requests().request(level, true);
    std::size_t read = 0;
    ASSERT_TRUE(lumo_test::wait_until(
        [&] { return requests().state(level) == ScreenDataLoader::k_prepared; },
        [&] {
            for (const char* path : {"menu/TaskElementGroup_TakeObjRenderer",
                                     "menu/TaskElementInterface_TakeObjRenderer"})
                read += zorva::lumo::skin_common()
                            .string_value(path, "sound_moving_start_file_path", "")
                            .size();
            loader().start_next();
        }))
        << "the level's loader";
    EXPECT_GT(read, 0u);
    EXPECT_EQ(level->images_cache().sounds_count(), 19u);
    requests().release(level);
}

// The level's ambient sounds are loaded ahead on the loader's thread, into the level's cache.
TEST_F(LevelPreparationTest, ALevelPreparedOnAThreadLoadsItsAmbientSoundsAhead) {
    put("data/sound/game/amb/demo.xml",
        "<root><sounds><sound0 fname=\"wind\" looped=\"1\"/>"
        "<sound fname=\"bell\" looped=\"0\" time_interval=\"10;10\"/></sounds></root>");
    for (const char* sound : {"wind", "bell"})
        std::filesystem::copy_file(std::string(LUMO_FIXTURES_DIR) + "/sound/click.wav",
                                   native(std::string("data/sound/game/amb/") + sound + ".wav"));
    started();
    auto level = demo();
    requests().request(level, true);
    ASSERT_TRUE(lumo_test::wait_until(
        [&] { return requests().state(level) == ScreenDataLoader::k_prepared; },
        [&] { loader().start_next(); }))
        << "the level's loader";
    EXPECT_EQ(level->images_cache().sounds_count(), 19u + 2u);
    requests().release(level);
}

TEST_F(LevelPreparationTest, TheDebugOverlayListsTheLoadersEntries) {
    started();
    loader().add(demo(), false);
    loader().add(nullptr, true);
    const std::vector<ScreenDataLoader::DebugLine> lines = loader().debug_lines();
    struct Row {
        const char* text;
        Lumo::Color color;
        int y;
    } const rows[] = {
        {"GameScreenData(demo) is loaded", Lumo::Color(0, 255, 0), 100},
        {"screen is loading", Lumo::Color(255, 0, 0), 120},
    };
    ASSERT_EQ(lines.size(), std::size(rows));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(rows[i].text);
        EXPECT_EQ(lines[i].text, rows[i].text);
        EXPECT_EQ(lines[i].color.to_argb(), rows[i].color.to_argb());
        EXPECT_EQ(lines[i].position, (zorva::math::Point2<int>{700, rows[i].y}));
    }

    Lumo::MemoryImage frame;
    frame.Create(1024, 200);
    frame.clear();
    {
        Lumo::Graphics g(&frame);
        zorva::game::draw_screen_data_debug(g);
    }
    // Where each colour was drawn: the lines lie right of x 700, the green one above the red.
    int green_top = 200, red_top = 200, left = 1024;
    auto image = ImageLib::Image::create(1024, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 1024; ++x) {
            const std::uint32_t pixel = frame.get_pixel(x, y).to_argb();
            image->m_bits[static_cast<std::size_t>(y * 1024 + x)] = pixel | 0xFF000000u;
            if ((pixel & 0x00FFFFFFu) == 0)
                continue;
            left = std::min(left, x);
            const std::uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF,
                                blue = pixel & 0xFF;
            if (green > 160 && red < 40 && blue < 40)
                green_top = std::min(green_top, y);
            if (red > 160 && green < 40 && blue < 40)
                red_top = std::min(red_top, y);
        }
    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    EXPECT_TRUE(
        ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/screen_data_debug.png", *image));
    EXPECT_GE(left, 700);
    EXPECT_LT(left, 710);
    EXPECT_GE(green_top, 80);
    EXPECT_LT(green_top, 120);
    EXPECT_GT(red_top, green_top + 10);
    EXPECT_LT(red_top, green_top + 30);
}

} // namespace

// A level's saves for the player "Tester" over the tests' field level: the restart snapshot
// taken by a fresh start and put back by a restart, the saved level game with its byte layout,
// its atomic replacement and the blots' picture beside it, a saved game that does not read back,
// and the names that may never reach a path.
#include "gui/level/desktop_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/PlayResults.h"
#include "Core/results/ResultsManager.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/files/folders.h"
#include "gui/effects/FoulBlot.h"
#include "gui/level/GameDesktop_saves.h"
#include "gui/level/interface/Interface.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/Mission.h"
#include "platform/fs/files.h"
#include "platform/fs/path_resolver.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace core = zorva::game::core;
namespace logic = zorva::game::logic;

// This id appears as it stands in the names of the saves: the saved game of "0;1" is the file
// level_0;1 in the player's folder. The semicolon is allowed there, while the ids with separators,
// dots alone, a colon or a tab in the last test are refused.
const char k_saves_level_id[] = "0;1";

// A path the system built ("\" and "/" alike) as the disk knows it.
fs::path on_disk(std::string path) {
    // The path comes by value, so the caller's string keeps its separators. "saves\autosave/P"
    // becomes "saves/autosave/P", which std::filesystem then splits into the same parts on any
    // system.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Binary mode keeps line ends untouched, so lengths and offsets match the disk. A file that cannot
// be opened gives an empty string, so two absent files compare equal; tests that depend on a file
// being there check existence or emptiness first.
std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Missing folders on the way are made first, and an existing file is replaced whole rather than
// written over in part. The stream closes on return, so the next read sees the bytes.
void put_bytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every file below the folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> files_below(const fs::path& root) {
    // A root that does not exist gives an empty map, so a folder that was absent before and after
    // compares equal. Folders get an entry too, their path with "/" behind it and no bytes;
    // without that, an empty folder left by a refused save would go unnoticed.
    std::map<std::string, std::string> files;
    if (!fs::exists(root))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = bytes_of(entry.path());
        else
            files[fs::relative(entry.path(), root).string() + "/"] = "";
    return files;
}

// The logic part of the game as the level's saved game holds it.
std::string game_part(logic::Game& game) {
    // The output stream lives in an inner scope and is gone before the buffer is read, so whatever
    // it writes at its end is in the result. The tests search for these bytes inside a saved file,
    // which works while the game's state is the same as at the save.
    std::stringbuf buffer;
    {
        zorva::io::OStream out(&buffer);
        game.write(out);
    }
    return buffer.str();
}

// A picture of one colour for the blots.
std::shared_ptr<ImageLib::Image> blots_picture(std::uint32_t colour) {
    // The picture is 4 by 4, sixteen pixels, all of the given colour, so a check of the first
    // pixel is enough to tell which picture came back.
    std::shared_ptr<ImageLib::Image> image = ImageLib::Image::create(4, 4);
    for (std::int64_t i = 0; i < image->pixel_count(); ++i)
        image->m_bits[static_cast<std::size_t>(i)] = colour;
    return image;
}
// The same as the blots' picture in memory.
std::shared_ptr<Lumo::MemoryImage> blots_memory_picture(std::uint32_t colour) {
    // The fill count 16 has to equal the 4 by 4 of Create; change one and the other must follow.
    // The colours passed in have FF in their top byte, the byte the rubbing test reads to tell
    // blot from transparent ground.
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(4, 4);
    std::fill_n(image->GetBits(), 16, colour);
    return image;
}

// The blot foul's saved state with that count: version 0, the count, the rest 0.
void set_blot_count(gui::FoulBlot& blots, std::int32_t count) {
    // One version byte and five 32-bit numbers make 1 + 5 * 4 = 21 bytes; the picture's name that
    // may follow is left out, which the reader accepts. The count goes into byte 1, the lowest of
    // its four, so this helper suits small counts. A failed check leaves the helper, not the
    // calling test.
    std::string state(21, '\0');
    state[1] = static_cast<char>(count);
    std::stringbuf buffer(state);
    zorva::io::IStream in(&buffer);
    blots.read(in, "");
    ASSERT_EQ(blots.count(), count);
}

// Holds the level screen in m_screen and its data in m_data, and works out the places of the saves
// from the session on request, so the helpers need a started application. A desktop reference from
// a push is good until the level is left or another is pushed; a restart keeps the same desktop.
class LevelSavesTest : public gui_test::DesktopTest {
protected:
    void TearDown() override {
        // Put back for tests that turned fast loading on and harmless for those that did not. It
        // comes ahead of the base's teardown, while the fixture is still whole.
        set_config("debug/@fast_level_loading", "false");
        DesktopTest::TearDown();
    }

    // Opens the desktop's inner state to the tests, which call its save and load methods directly
    // and read its flags. The reference lives as long as the desktop it came from.
    static gui::GameDesktop::Impl_& impl(gui::GameDesktop& desktop) {
        return Access::impl(desktop);
    }
    // As pushed_level, for a level identity of the test's own.
    gui::GameDesktop& pushed_identity(const gui::LevelPathInfo& level) {
        // The previous screen goes first because it was built over the data replaced next. The
        // data must be prepared before a screen is made from it, and the level is set up before
        // the push. The one step then runs the level, so its game time has already moved on by a
        // step when the desktop is returned.
        m_screen.reset();
        m_data = std::make_shared<gui::GameScreenData>(&screens(),
                                                       std::make_shared<gui::LevelPathInfo>(level));
        m_data->prepare();
        m_screen = std::make_shared<gui_test::StandInLevelScreen>(screens(), *m_data);
        m_screen->desktop().set_up_level(*m_data);
        controller().push_screen(m_screen);
        step();
        return m_screen->desktop();
    }
    // The level screen gone without its autosave.
    void leave_level() {
        // Does nothing without a screen. Otherwise the level is ended by hand first, then the pop
        // is given a step to be carried out while m_screen still holds the screen, and only then
        // is that hold dropped. Desktop references taken earlier must not be used afterwards.
        if (!m_screen)
            return;
        impl(m_screen->desktop()).end_level();
        controller().pop_screen();
        step();
        m_screen.reset();
    }
    // Asked of the session at each call, so a check made after a restore sees the player the
    // session holds now and not one remembered from before.
    std::shared_ptr<core::CampaignPlayer> player() const {
        return zorva::game::campaign_player_of(*session().player());
    }
    fs::path player_folder() const { return on_disk(session().player_saves_folder()); }
    // The folder above the player's own, so a comparison here also catches saves made under
    // another name. The text is joined without a separator, so the user data path has to end in
    // one.
    fs::path autosave_folder() const {
        return on_disk(Lumo::get_user_data_path() + "saves/autosave");
    }
    fs::path game_file() const {
        return on_disk(session().saved_game_path(zorva::BasicStrDup(k_saves_level_id)));
    }
    // The restart snapshot of this level: a folder with the player's data, copies of the files in
    // the player's folder and a copy of the results. Its presence is how the tests tell whether a
    // snapshot was taken or used up.
    fs::path snapshot_folder() const {
        return on_disk(session().restart_save_path(zorva::BasicStrDup(k_saves_level_id)));
    }
    // The results live where their manager keeps them, not among the player's files. The snapshot
    // holds its copy under the same file name, which is how the tests find it there.
    fs::path results_file() const { return on_disk(session().results_manager().path()); }
    // The loading screen runs until the level is set up on its screen again.
    void finish_loading(gui::GameDesktop& desktop) {
        // Loading starts by hand here, then steps run until three things hold together: the
        // level's screen is on top, no screen command is waiting and the level has started. A
        // waiting command could still change the top screen, so the first condition alone would
        // not do. A failure here ends the helper, and the caller goes on.
        zorva::game::screen_data_loader()->start_next();
        ASSERT_TRUE(step_until([&] {
            return screens().top_screen() == m_screen.get() && screens().commands_empty() &&
                   desktop.level_started();
        })) << "the level's loading";
        ASSERT_EQ(screens().top_screen(), m_screen.get());
        ASSERT_TRUE(desktop.level_started());
    }
};

// With an empty id there is no file name to save under, so a direct save, a direct load and a
// whole restart must all leave the folder as it was. The restart still has to load the level
// again, which finish_loading checks.
TEST_F(LevelSavesTest, ALevelWithoutAnIdMakesNoSaves) {
    start();
    set_config("debug/@fast_level_loading", "true");
    put_bytes(player_folder() / "notes.dat", "kept");
    // Taken before the push, so the fresh start's own snapshot would show up as a difference as
    // well as the later saves. The file written just above gives a snapshot something to copy.
    const auto before = files_below(autosave_folder());
    gui::GameDesktop& desktop = pushed_level("");
    gui::GameDesktop::Impl_& d = impl(desktop);
    desktop.save_level_game_if_running();
    d.save_level_game();
    EXPECT_FALSE(d.load_level_game());
    desktop.restart_level();
    finish_loading(desktop);
    leave_level();
    EXPECT_EQ(files_below(autosave_folder()), before);
}

// Everything a snapshot covers is changed after it was taken: score, results and a file of the
// player. The restart must undo all of these and keep the lesson. Two rounds show that the
// snapshot taken by the reload serves as well as the first one.
TEST_F(LevelSavesTest, ARestartBringsBackWhatTheFreshStartFoundAndALaterLessonStaysTaught) {
    start();
    set_config("debug/@fast_level_loading", "true");
    put_bytes(player_folder() / "notes.dat", "before");
    const std::shared_ptr<core::CampaignPlayer> tester = player();
    ASSERT_TRUE(tester && tester->progress());
    const std::int32_t score = tester->progress()->score(0);
    gui::GameDesktop& desktop = pushed_level(k_saves_level_id);
    EXPECT_TRUE(impl(desktop).m_fresh_start);

    const fs::path snapshot = snapshot_folder();
    const std::string results_name = results_file().filename().string();
    for (const char* name : {"player_data.dat", "notes.dat", results_name.c_str()})
        EXPECT_TRUE(fs::exists(snapshot / name)) << name;
    // Read from the snapshot rather than from the live file, since this copy is what a restart has
    // to put back. The check for emptiness matters: bytes_of gives an empty string for a missing
    // file, and two missing files would agree.
    const std::string results_at_start = bytes_of(snapshot / results_name);
    ASSERT_FALSE(results_at_start.empty());

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        tester->progress()->inc_score(50, core::CampaignProgressBase::k_event_level_complete);
        ASSERT_TRUE(
            session().results_manager().add_level_result(std::make_shared<core::ScoreLevelResult>(
                zorva::BasicStrDup("Other"), zorva::BasicStrDup(k_saves_level_id), 999)));
        put_bytes(player_folder() / "notes.dat", "after");
        // Round 1 teaches lesson 3 and round 2 teaches lesson 4, so the second round cannot pass
        // on what the first one left.
        tester->set_lesson_shown(static_cast<std::size_t>(restart + 2));

        ASSERT_GT(desktop.interface()->task_elements_count(), 0u);
        desktop.restart_level();
        gui::GameDesktop::Impl_& d = impl(desktop);
        EXPECT_EQ(desktop.interface()->task_elements_count(), 0u) << "the display reset";
        EXPECT_FALSE(desktop.level_started());
        EXPECT_EQ(d.m_level_start_time, gui::k_never);
        EXPECT_FALSE(desktop.game().is_created()) << "the level ended";
        EXPECT_EQ(player()->progress()->score(0), score);
        EXPECT_EQ(bytes_of(results_file()), results_at_start);
        // The file's bytes alone would not show that the manager let go of what it held in memory.
        // Its own records are searched too, for the score of 999 added in this round.
        for (const auto& result :
             session().results_manager().level_records(zorva::BasicStrDup(k_saves_level_id), 20))
            EXPECT_NE(result->score(), 999);
        EXPECT_EQ(bytes_of(player_folder() / "notes.dat"), "before");
        EXPECT_TRUE(player()->lesson_shown(static_cast<std::size_t>(restart + 2)));
        EXPECT_FALSE(fs::exists(snapshot)) << "a restore removes the snapshot";
        // The restart returns before the loading screen is on top; one step brings it there, and
        // the loading itself waits for finish_loading.
        step();
        EXPECT_TRUE(dynamic_cast<gui::CommonLoadingScreen*>(screens().top_screen()));

        finish_loading(desktop);
        EXPECT_TRUE(desktop.game().is_created());
        EXPECT_TRUE(d.m_fresh_start);
        EXPECT_TRUE(fs::exists(snapshot / "player_data.dat")) << "the reload takes a new one";
    }
    // Lesson 3 was taught before the second snapshot and lesson 4 after it, so the two cover a
    // lesson that the snapshot holds and one that it lacks.
    EXPECT_TRUE(player()->lesson_shown(3));
    EXPECT_TRUE(player()->lesson_shown(4));
}

// The snapshot's read replaces the player's progress, which the failed level's game still
// points at: it waits for the level's end.
TEST_F(LevelSavesTest, AFailedMissionBringsTheSnapshotBackWhenTheLevelEnds) {
    start();
    put_bytes(player_folder() / "notes.dat", "before");
    const std::int32_t score = player()->progress()->score(0);
    gui::GameDesktop& desktop = pushed_level(k_saves_level_id);
    // From here the disk and the score differ from the snapshot, so each later check can tell
    // whether the restore has happened: "after" means not yet, "before" means done.
    put_bytes(player_folder() / "notes.dat", "after");
    player()->progress()->inc_score(50, core::CampaignProgressBase::k_event_level_complete);
    // Failing the mission only changes its state. The desktop takes notice in the next step, and a
    // second step shows that the restore does not slip in while the level is still there. It is
    // finish() that ends the level and brings the snapshot back.
    desktop.game().mission()->fail();
    step();
    ASSERT_TRUE(impl(desktop).m_failure_handled);
    step();
    EXPECT_EQ(bytes_of(player_folder() / "notes.dat"), "after") << "the game still runs";
    desktop.finish();
    EXPECT_EQ(bytes_of(player_folder() / "notes.dat"), "before");
    EXPECT_EQ(player()->progress()->score(0), score);
    EXPECT_FALSE(fs::exists(snapshot_folder()));
}

// The identity fields as the hand-made fixture holds them: "0;1" with index 2, the field.
std::string saved_identity_fixture() {
    return bytes_of(fs::path(LUMO_FIXTURES_DIR) / "gui/level/saved_game_identity.bin");
}

// Writes a bare stream header and measures it, so no length is fixed in the tests. The result is
// the offset of the first byte of the saved record: its first flag is at header, the second at
// header + 1.
std::size_t object_stream_header_length() {
    std::stringbuf buffer;
    zorva::io::OStream probe(&buffer);
    probe.write_header();
    return buffer.str().size();
}

// The state is made to differ from a fresh level in each part that is checked: two objects taken,
// 470 points, time run on, two blots. A level that started afresh instead of resuming would fail
// on all of them.
TEST_F(LevelSavesTest, ASavedGameComesBackWithItsObjectsScoreTimeAndBlotsAndNoNewSnapshot) {
    start();
    const gui::LevelPathInfo level(core::LevelActionID(zorva::BasicStrDup(k_saves_level_id), 2),
                                   "field");
    gui::GameDesktop& first = pushed_identity(level);
    logic::Game& game = first.game();
    for (const char* name : {"ring", "bar"}) {
        std::shared_ptr<logic::MaterialObj> obj = game.find_obj(zorva::BasicStrDup(name));
        ASSERT_TRUE(obj) << name;
        game.take(obj.get(), nullptr);
    }
    // No step of the desktop runs between the takes and the save, so the taken objects are cleared
    // from the game by hand before it is written.
    game.remove_expired_objs();
    game.set_lives_and_points(3, 470);
    game.update(2.5f);
    // Read from the game instead of assumed to be 2.5, because the push has already run a step of
    // its own.
    const float time = game.game_time();
    set_blot_count(impl(first).m_foul_blot, 2);
    impl(first).save_level_game();

    const std::string saved = bytes_of(game_file());
    const std::string fixture = saved_identity_fixture();
    ASSERT_FALSE(fixture.empty());
    const std::size_t header = object_stream_header_length();
    // Guards the comparison below, which cuts the fixture's length out of the file behind the
    // header, and makes sure that something follows the identity.
    ASSERT_GT(saved.size(), header + fixture.size());
    EXPECT_EQ(saved.substr(header, fixture.size()), fixture)
        << "01 01, the id, its index, the path and the name";
    EXPECT_FALSE(fs::exists(autosave_folder() / "temp"));

    leave_level();
    // The first push was a fresh start and left a snapshot. With it removed, a snapshot found at
    // the end could only have been taken by the resumed level.
    fs::remove_all(snapshot_folder());
    gui::GameDesktop& again = pushed_identity(level);
    gui::GameDesktop::Impl_& d = impl(again);
    EXPECT_FALSE(d.m_fresh_start);
    EXPECT_FALSE(again.game().find_obj(zorva::BasicStrDup("ring")));
    EXPECT_FALSE(again.game().find_obj(zorva::BasicStrDup("bar")));
    EXPECT_TRUE(again.game().find_obj(zorva::BasicStrDup("box")));
    EXPECT_EQ(again.game().points(), 470);
    // The one step since the push goes on from the saved time.
    EXPECT_NEAR(again.game().game_time(), time + static_cast<float>(screens().step_ms()) / 1000.0f,
                1e-4f);
    EXPECT_EQ(d.m_foul_blot.count(), 2) << "no reset of the fouls";
    EXPECT_EQ(again.level_path_info().action_id().level_action_index(), 2u);
    EXPECT_TRUE(fs::exists(game_file()))
        << "a game read stays until the level saves again or ends: a crash loses nothing";
    EXPECT_FALSE(fs::exists(snapshot_folder())) << "no new snapshot";
}

// The blots' pictures beside the saved game, by file name.
std::vector<std::string> blot_pictures(const fs::path& game) {
    std::vector<std::string> names;
    // A name counts when the stem stands at its very start: rfind with position 0 tries no other
    // place. Whatever follows the stem, the part that differs from save to save and the extension,
    // is left open.
    const std::string stem = game.filename().string() + "_foul_blot";
    for (const fs::directory_entry& entry : fs::directory_iterator(game.parent_path()))
        if (entry.path().filename().string().rfind(stem, 0) == 0)
            names.push_back(entry.path().filename().string());
    // Directory order is not fixed, so the names are sorted to let two listings be compared
    // directly.
    std::sort(names.begin(), names.end());
    return names;
}

// Files a save left behind beside the game.
std::vector<std::string> temporaries(const fs::path& folder) {
    // Looks in the folder itself, not below it. The order is whatever the disk gives, which is
    // enough since the tests ask only whether the list is empty.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".tmp")
            names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(LevelSavesTest, AFailedSaveLeavesTheOldGameAndItsPictureAndNoTemporaryFiles) {
    start();
    gui::GameDesktop& desktop = pushed_level(k_saves_level_id);
    gui::GameDesktop::Impl_& d = impl(desktop);
    // Red blots for the first save and green ones later, so a pixel tells which save a picture
    // belongs to. The points are changed along with the colour, so the new game's bytes differ
    // from the old one's as well.
    d.m_foul_blot.set_painted(blots_memory_picture(0xFFFF0000u));
    d.save_level_game();
    const std::vector<std::string> first = blot_pictures(game_file());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rfind(std::string("level_") + k_saves_level_id + "_foul_blot.", 0), 0u)
        << first[0];
    const fs::path picture = game_file().parent_path() / first[0];
    const std::string old_game = bytes_of(game_file());
    const std::string old_picture = bytes_of(picture);

    d.m_foul_blot.set_painted(blots_memory_picture(0xFF00FF00u));
    desktop.game().set_lives_and_points(1, 999);
    // A read-only game refuses the rename, after the record and the blots' new picture were
    // written beside it.
    fs::permissions(game_file(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    d.save_level_game();
    fs::permissions(game_file(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(bytes_of(game_file()), old_game);
    EXPECT_EQ(blot_pictures(game_file()), first) << "the new picture went with the failed game";
    EXPECT_EQ(bytes_of(picture), old_picture);
    EXPECT_TRUE(temporaries(game_file().parent_path()).empty());

    // A disk full while the record goes out: the same.
    win::testing::set_disk_full(true);
    d.save_level_game();
    win::testing::set_disk_full(false);
    EXPECT_EQ(bytes_of(game_file()), old_game);
    EXPECT_EQ(blot_pictures(game_file()), first);
    EXPECT_TRUE(temporaries(game_file().parent_path()).empty());

    // The same state as in the two failed tries, now with nothing in the way. The new picture has
    // a name of its own, so the old game and its picture stay a matching pair until the new game
    // has taken the old one's place.
    d.save_level_game();
    EXPECT_NE(bytes_of(game_file()), old_game);
    const std::vector<std::string> second = blot_pictures(game_file());
    ASSERT_EQ(second.size(), 1u) << "the old picture went once the new game was in place";
    EXPECT_NE(second, first);
    const std::unique_ptr<ImageLib::Image> written =
        ImageLib::read_png((game_file().parent_path() / second[0]).string());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->m_bits[0], 0xFF00FF00u) << "the new picture came with the game";
    // The game names its picture: read back, the blots are the green ones.
    leave_level();
    fs::remove_all(snapshot_folder());
    gui::GameDesktop& again = pushed_level(k_saves_level_id);
    ASSERT_FALSE(impl(again).m_fresh_start);
    ASSERT_TRUE(impl(again).m_foul_blot.painted());
    EXPECT_EQ(impl(again).m_foul_blot.painted()->GetBits()[0], 0xFF00FF00u);
    // With no painted picture the save has nothing to write beside the game, and it must also
    // remove the picture the previous save left.
    impl(again).m_foul_blot.set_painted(nullptr);
    impl(again).save_level_game();
    EXPECT_TRUE(blot_pictures(game_file()).empty()) << "no blots, no picture";
}

TEST_F(LevelSavesTest, HalfRubbedBlotsComeBackAsTheyWereAndRubbedOutOnesLeaveNoPicture) {
    // The only blot picture is 160 by 160 and is laid at scale 1, so the mouse paths below can
    // count on the blot's size. Pictures and skin are put in place before the application starts.
    clear_blot_pictures();
    put_blot_picture(0, 160, 160, true);
    set_common_skin("<fouls type=\"blot\"><FoulBlot><BrushParams size=\"30\"/>"
                    "<blot_scale start_value=\"1\"/></FoulBlot></fouls>");
    start();
    gui::GameDesktop& first = pushed_level(k_saves_level_id);
    gui::FoulBlot& blots = impl(first).m_foul_blot;
    first.on_game_action(std::make_shared<logic::GameAction>(logic::k_foul));
    ASSERT_TRUE(blots.rubbing());
    // The left half of the blot rubbed, then the eraser where no blot lies.
    const std::shared_ptr<Lumo::MemoryImage> laid = blots.painted();
    const int w = laid->get_width();
    // Both start at the far edge, so the first pixel with a non-zero top byte brings them down and
    // the smallest values remain. They are the blot's left and top inside the picture; the right
    // and bottom follow from its size of 160.
    int left = w, top = laid->get_height();
    for (int y = 0; y < laid->get_height(); ++y)
        for (int x = 0; x < w; ++x)
            if (laid->GetBits()[y * w + x] >> 24 != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    // The picture's place on the screen. Pixel coordinates need it added before they can serve as
    // mouse coordinates.
    const zorva::math::Point2<int> at = blots.position();
    // Sixteen rows, 10 apart, under a brush of size 30: neighbouring strokes overlap and leave no
    // strips between them. A step follows each move, so the blots see both ends of a stroke before
    // the mouse goes on.
    for (int y = top; y < top + 160; y += 10) {
        move_mouse(at.x + left, at.y + y);
        run_one_step();
        move_mouse(at.x + left + 60, at.y + y);
        run_one_step();
    }
    const bool blot_on_the_left = left > w / 2;
    // The eraser must rest clear of the blot, or later steps would rub on. It goes 20 from the
    // picture's far side, and 20 from the top or 300 below the blot's top. With top at 50 that is
    // 350, well past the blot's lower edge at 210.
    move_mouse(at.x + (blot_on_the_left ? 20 : w - 20), at.y + (top > 200 ? 20 : top + 300));
    run_one_step();
    ASSERT_TRUE(blots.rubbing());
    // Shows that the blot was really rubbed and that plenty is left to resume. Had all 160 * 160 =
    // 25600 pixels been visible at first, between 6400 and 23040 of them would have to remain.
    ASSERT_LT(blots.visible_pixels(), blots.initial_visible_pixels() * 9 / 10);
    ASSERT_GT(blots.visible_pixels(), blots.initial_visible_pixels() / 4);
    const int visible = blots.visible_pixels();
    const int initial = blots.initial_visible_pixels();
    // A copy, because the blots go on changing their picture and the level is left before the
    // comparison.
    const std::vector<std::uint32_t> pixels(laid->GetBits(),
                                            laid->GetBits() + w * laid->get_height());
    impl(first).save_level_game();
    const std::vector<std::string> pictures = blot_pictures(game_file());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].rfind(game_file().filename().string() + "_foul_blot", 0), 0u);

    leave_level();
    fs::remove_all(snapshot_folder());
    gui::GameDesktop& again = pushed_level(k_saves_level_id);
    gui::FoulBlot& back = impl(again).m_foul_blot;
    ASSERT_FALSE(impl(again).m_fresh_start);
    EXPECT_TRUE(back.rubbing()) << "the rubbing resumed";
    // Blots that are being rubbed hold back the game's input, so a resumed rubbing has to hold it
    // back again. It comes back once they are gone, as checked further down.
    EXPECT_FALSE(again.game_input_enabled());
    EXPECT_EQ(back.visible_pixels(), visible);
    EXPECT_EQ(back.initial_visible_pixels(), initial);
    EXPECT_EQ(back.position(), at);
    ASSERT_TRUE(back.painted());
    EXPECT_EQ(std::vector<std::uint32_t>(back.painted()->GetBits(),
                                         back.painted()->GetBits() + pixels.size()),
              pixels)
        << "the same blots";

    // Rubbed out and saved again: no picture, the old one gone.
    for (int y = top; y < top + 170 && back.rubbing(); y += 10)
        for (int x = left - 10; x < left + 170 && back.rubbing(); x += 10) {
            // The grid reaches 10 beyond the blot on its left and no less than its full size to
            // the right and below, at most 17 * 18 = 306 steps. The earlier corner and position
            // still hold since the blots came back unchanged. Both loops stop as soon as the
            // rubbing ends.
            move_mouse(at.x + x, at.y + y);
            run_one_step();
        }
    ASSERT_FALSE(back.rubbing());
    EXPECT_TRUE(again.game_input_enabled());
    impl(again).save_level_game();
    EXPECT_TRUE(blot_pictures(game_file()).empty());
}

TEST(FoulBlotRecordTest, AHandMadeRecordReadsAndWritesBackByteForByte) {
    // Version 0, count 3, position (10, -2), 5 of 9 pixels visible, no picture.
    const std::string bytes("\0\3\0\0\0\x0A\0\0\0\xFE\xFF\xFF\xFF\5\0\0\0\x09\0\0\0\0\0\0\0", 25);
    // The record is one version byte, five little-endian 32-bit numbers and a name given by its
    // length: 1 + 20 + 4 = 25 bytes. The -2 is stored as FE FF FF FF. The length is passed to the
    // string because the zero bytes would otherwise end it at once.
    gui::FoulBlot blots;
    std::stringbuf in_buffer(bytes);
    zorva::io::IStream in(&in_buffer);
    blots.read(in, "");
    EXPECT_EQ(blots.count(), 3);
    EXPECT_EQ(blots.position(), zorva::math::Point2<int>(10, -2));
    EXPECT_EQ(blots.visible_pixels(), 5);
    EXPECT_EQ(blots.initial_visible_pixels(), 9);
    std::stringbuf out_buffer;
    {
        zorva::io::OStream out(&out_buffer);
        blots.write(out, "");
    }
    EXPECT_EQ(out_buffer.str(), bytes);
    // Cut short: the read raises, which the saved game's reader reports, and nothing is taken.
    gui::FoulBlot other;
    // Twelve bytes hold the version, the count and the first coordinate, 1 + 4 + 4 = 9, and three
    // of the second one's four. The count of 3 has been read by then, yet the object must still
    // say 0: fields are taken over only after the whole record was read.
    std::stringbuf short_buffer(bytes.substr(0, 12));
    zorva::io::IStream short_in(&short_buffer);
    EXPECT_ANY_THROW(other.read(short_in, ""));
    EXPECT_EQ(other.count(), 0);
}

// A game saved before the record named its picture: the picture of the stem alone comes back.
TEST_F(LevelSavesTest, AnOlderSavedGameWithoutThePicturesNameReadsTheStemsPicture) {
    start();
    gui::GameDesktop& desktop = pushed_level(k_saves_level_id);
    // Saved without blots, so the picture's name is empty and the record ends in its zero length.
    // Dropping those four bytes gives a record that ends right before the name.
    impl(desktop).save_level_game();
    const std::string with_name = bytes_of(game_file());
    // The empty name is the last four bytes: its length 0.
    ASSERT_EQ(with_name.substr(with_name.size() - 4), std::string(4, '\0'));
    put_bytes(game_file(), with_name.substr(0, with_name.size() - 4));
    // Written by hand under the plain stem, since no name in the record leads to it. The blue
    // colour is used nowhere else in this test, so the pixel check proves that this file was read.
    ASSERT_TRUE(ImageLib::write_png(gui::foul_blot_picture_stem(session().saved_game_path(
                                        zorva::BasicStrDup(k_saves_level_id))) +
                                        ".png",
                                    *blots_picture(0xFF0000FFu)));
    leave_level();
    fs::remove_all(snapshot_folder());
    gui::GameDesktop& again = pushed_level(k_saves_level_id);
    ASSERT_FALSE(impl(again).m_fresh_start);
    ASSERT_TRUE(impl(again).m_foul_blot.painted());
    EXPECT_EQ(impl(again).m_foul_blot.painted()->GetBits()[0], 0xFF0000FFu);
}

TEST(FoulBlotPictureTest, EveryGameFileNameHasAPictureStemOfItsOwn) {
    EXPECT_EQ(gui::foul_blot_picture_stem("saves/autosave/P/level_0;1"),
              "saves/autosave/P/level_0;1_foul_blot");
    // A dot in a level's name belongs to the name. If the stem were made by cutting off an
    // extension, "level_a.b" and "level_a.c" would share one picture and overwrite each other's.
    EXPECT_NE(gui::foul_blot_picture_stem("saves/autosave/P/level_a.b"),
              gui::foul_blot_picture_stem("saves/autosave/P/level_a.c"));
}

TEST_F(LevelSavesTest, ASavedGameThatDoesNotReadBackLeavesTheLevelAsItWasAndTheFileInPlace) {
    start();
    gui::GameDesktop& desktop = pushed_level(k_saves_level_id);
    gui::GameDesktop::Impl_& d = impl(desktop);
    d.save_level_game();
    const std::string good = bytes_of(game_file());
    const std::size_t header = object_stream_header_length();
    struct Row {
        const char* what;
        std::string bytes;
    };
    std::string bad_blot_flag = good;
    // Both flags are 1 in a good record, right behind the header. One byte is changed in each
    // copy, so the refusal comes from that value and not from a wrong length.
    bad_blot_flag[header] = 2;
    std::string bad_index_flag = good;
    bad_index_flag[header + 1] = 7;
    const Row rows[] = {
        {"field 1 is 2", bad_blot_flag},
        {"field 2 is 7", bad_index_flag},
        {"cut in the game", good.substr(0, good.size() / 2)},
        {"cut in the identity", good.substr(0, header + 9)},
    };
    // A copy, since the desktop's own value is what a half-finished read might change.
    const gui::LevelPathInfo before = desktop.level_path_info();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_bytes(game_file(), row.bytes);
        EXPECT_FALSE(d.load_level_game());
        EXPECT_EQ(desktop.level_path_info().path(), before.path());
        EXPECT_EQ(desktop.level_path_info().name(), before.name());
        EXPECT_EQ(desktop.level_path_info().level_action_id(), before.level_action_id());
        EXPECT_TRUE(d.m_lighting.level_lighting().file_name.empty());
        // The push had created the game; after a refused read it is not created, so nothing half
        // read stays in it and the level can be set up afresh.
        EXPECT_FALSE(desktop.game().is_created());
        EXPECT_EQ(bytes_of(game_file()), row.bytes) << "the reader deletes nothing";
    }
}

TEST_F(LevelSavesTest, AnUnreadableSavedGameIsKeptAsideAndTheLevelStartsFresh) {
    start();
    gui::GameDesktop& first = pushed_level(k_saves_level_id);
    first.game().set_lives_and_points(2, 333);
    impl(first).save_level_game();
    leave_level();
    const std::string whole = bytes_of(game_file());
    // The blots' record comes last and takes 25 bytes when it has no picture, so cutting 30 also
    // takes five bytes of what stands before it.
    const std::string truncated = whole.substr(0, whole.size() - 30);
    put_bytes(game_file(), truncated);
    // The first name for a copy set aside is already in use, which forces the next one,
    // ".unreadable.1".
    put_bytes(on_disk(game_file().string() + ".unreadable"), "an older one");

    gui::GameDesktop& again = pushed_level(k_saves_level_id);
    EXPECT_TRUE(impl(again).m_fresh_start);
    EXPECT_TRUE(again.game().is_created());
    for (const char* name : {"ring", "box", "bar"})
        EXPECT_TRUE(again.game().find_obj(zorva::BasicStrDup(name))) << name;
    EXPECT_NE(again.game().points(), 333);
    EXPECT_FALSE(fs::exists(game_file()));
    EXPECT_EQ(bytes_of(on_disk(game_file().string() + ".unreadable")), "an older one")
        << "an earlier copy is never replaced";
    EXPECT_EQ(bytes_of(on_disk(game_file().string() + ".unreadable.1")), truncated);
    EXPECT_TRUE(fs::exists(snapshot_folder() / "player_data.dat"));
}

// A saved game whose object list holds an object of a class the program does not know, or an
// empty reference: the level's own save with a letter of a class name changed (as a fuzzer found
// it), and the fuzzer's input in place of the level's game, as found and with an empty reference
// first in its list. Each is refused and set aside, the level starts fresh, and nothing of the
// damaged list reaches the level.
TEST_F(LevelSavesTest, ASavedGameWithANullInItsObjectListIsSetAsideAndTheLevelStartsFresh) {
    start();
    gui::GameDesktop& first = pushed_level(k_saves_level_id);
    first.game().set_lives_and_points(2, 333);
    impl(first).save_level_game();
    // Taken while the level is still there and in the state just saved, so the same bytes can be
    // found in the file and swapped for others.
    const std::string game = game_part(first.game());
    leave_level();
    const std::string whole = bytes_of(game_file());
    const std::size_t at = whole.find(game);
    ASSERT_NE(at, std::string::npos);
    const std::size_t name = whole.find("class zorva::game::logic::StaticObj", at);
    ASSERT_NE(name, std::string::npos);
    std::string renamed = whole;
    // "class " takes six characters and "zor" three, so index 9 is the "v". The name keeps its
    // length, which leaves the rest of the stream in place: the reader meets a well-formed name of
    // a class it does not know.
    renamed[name + 9] = 'D'; // "zorDa"
    // Swaps the game's bytes alone and keeps the identity before them and the blots behind them,
    // so the level's own checks of those pass and the object list is what gets refused.
    const auto with_game = [&](const std::string& part) {
        return whole.substr(0, at) + part + whole.substr(at + game.size());
    };
    ASSERT_EQ(gui_test::damaged_saved_game(false).size(), 1716u);
    const struct Row {
        const char* what;
        std::string bytes;
        const char* copy;
    } rows[] = {
        {"a class name changed", renamed, ".unreadable"},
        {"the fuzzer's input", with_game(gui_test::damaged_saved_game(false)), ".unreadable.1"},
        {"an empty reference first", with_game(gui_test::damaged_saved_game(true)),
         ".unreadable.2"},
    };
    // The order of the rows matters: each leaves its copy behind, so the next one finds that name
    // in use and takes the following number.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_bytes(game_file(), row.bytes);
        gui::GameDesktop& again = pushed_level(k_saves_level_id);
        EXPECT_TRUE(impl(again).m_fresh_start);
        EXPECT_TRUE(again.game().is_created());
        for (const char* obj : {"ring", "box", "bar"})
            EXPECT_TRUE(again.game().find_obj(zorva::BasicStrDup(obj))) << obj;
        EXPECT_NE(again.game().points(), 333);
        EXPECT_FALSE(fs::exists(game_file()));
        EXPECT_EQ(bytes_of(on_disk(game_file().string() + row.copy)), row.bytes);
        leave_level();
    }
}

// A resumed level's saved game stays until the level ends: completed, failed or restarted.
TEST_F(LevelSavesTest, AResumedLevelsSavedGameGoesOnlyWhenTheLevelEnds) {
    start();
    set_config("debug/@fast_level_loading", "true");
    const struct Row {
        const char* what;
        std::function<void(gui::GameDesktop&)> end;
    } rows[] = {
        {"completed",
         [this](gui::GameDesktop& desktop) {
             // Completing or failing changes the mission, and the desktop acts on it in the
             // following step. A restart ends the level within its own call, so its row needs no
             // step.
             desktop.game().mission()->do_complete();
             step();
         }},
        {"failed",
         [this](gui::GameDesktop& desktop) {
             desktop.game().mission()->fail();
             step();
         }},
        {"restarted", [this](gui::GameDesktop& desktop) { desktop.restart_level(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gui::GameDesktop& first = pushed_level(k_saves_level_id);
        // The saved game gets a picture, so each way of ending the level has both files to remove.
        impl(first).m_foul_blot.set_painted(blots_memory_picture(0xFFFF0000u));
        impl(first).save_level_game();
        leave_level();
        gui::GameDesktop& resumed = pushed_level(k_saves_level_id);
        ASSERT_FALSE(impl(resumed).m_fresh_start);
        step();
        EXPECT_TRUE(fs::exists(game_file())) << "while the resumed level runs";
        EXPECT_EQ(blot_pictures(game_file()).size(), 1u);
        row.end(resumed);
        EXPECT_FALSE(fs::exists(game_file()));
        EXPECT_TRUE(blot_pictures(game_file()).empty());
        leave_level();
    }
}

// The restore puts each file back whole and takes nothing away until all are back.
TEST_F(LevelSavesTest, ARestoreThatFailsHalfWayLeavesEverySavedLevelOfThePlayer) {
    start();
    for (const char* name : {"level_0;2", "level_0;3", "notes.dat"})
        put_bytes(player_folder() / name, std::string(name) + " before");
    gui::GameDesktop& desktop = pushed_level(k_saves_level_id);
    for (const char* name : {"level_0;2", "level_0;3", "notes.dat"})
        put_bytes(player_folder() / name, std::string(name) + " after");
    put_bytes(player_folder() / "level_0;4", "saved since");
    // The restore replaces the player's progress, which the running game still points at, so the
    // level has to be ended first.
    impl(desktop).end_level();
    // The first copy goes out, the second finds the disk full.
    win::testing::set_disk_full_below(win::resolve_path(session().player_saves_folder()), 1);
    impl(desktop).restore_restart_snapshot(k_saves_level_id);
    win::testing::set_disk_full_below("", 0);
    // These checks rest on level_0;2 being the first file copied back. The others must be whole in
    // their later state, neither cut short nor missing, and the file that the snapshot does not
    // know is still there.
    EXPECT_EQ(bytes_of(player_folder() / "level_0;2"), "level_0;2 before");
    EXPECT_EQ(bytes_of(player_folder() / "level_0;3"), "level_0;3 after");
    EXPECT_EQ(bytes_of(player_folder() / "notes.dat"), "notes.dat after");
    EXPECT_EQ(bytes_of(player_folder() / "level_0;4"), "saved since") << "nothing removed";
    EXPECT_TRUE(temporaries(player_folder()).empty());
    EXPECT_TRUE(fs::exists(snapshot_folder() / "player_data.dat")) << "the snapshot is kept";

    // Once the disk has room, the same restore completes.
    impl(desktop).restore_restart_snapshot(k_saves_level_id);
    for (const char* name : {"level_0;2", "level_0;3", "notes.dat"})
        EXPECT_EQ(bytes_of(player_folder() / name), std::string(name) + " before");
    // Files missing from the snapshot are removed once all copies are back. The failed try above
    // stopped before that and kept this one.
    EXPECT_FALSE(fs::exists(player_folder() / "level_0;4")) << "saved after the snapshot";
    EXPECT_FALSE(fs::exists(snapshot_folder()));
}

TEST_F(LevelSavesTest, ARestoreKeepsWhatTheSnapshotCannotGiveBackWhole) {
    start();
    gui::GameDesktop& desktop = pushed_level(k_saves_level_id);
    const std::shared_ptr<core::CampaignPlayer> tester = player();
    const std::string results_name = results_file().filename().string();

    // A snapshot without its results copy: the results stay as they are.
    fs::remove(snapshot_folder() / results_name);
    ASSERT_TRUE(
        session().results_manager().add_level_result(std::make_shared<core::ScoreLevelResult>(
            zorva::BasicStrDup("Other"), zorva::BasicStrDup(k_saves_level_id), 999)));
    const std::string results_now = bytes_of(results_file());
    // The snapshot's player cut short: the player stays as it is.
    const fs::path player_file = snapshot_folder() / "player_data.dat";
    const std::string whole_player = bytes_of(player_file);
    // Half a player file starts like a good one and fails on the way, so the check below also
    // covers values read before the failure.
    put_bytes(player_file, whole_player.substr(0, whole_player.size() / 2));
    tester->progress()->inc_score(50, core::CampaignProgressBase::k_event_level_complete);
    const std::int32_t score_now = tester->progress()->score(0);
    tester->add_done_key("after the snapshot");

    // Set up right before the restore, so the counts below cover the end of the level and the
    // restore, not the level's start.
    zorva::testing::LogCapture log;
    impl(desktop).end_level();
    impl(desktop).restore_restart_snapshot(k_saves_level_id);
    EXPECT_EQ(bytes_of(results_file()), results_now);
    // The score of 999 was added after the snapshot. Finding it in the manager shows that the
    // memory was kept along with the file, even though the snapshot had no results to offer.
    bool found = false;
    for (const auto& result :
         session().results_manager().level_records(zorva::BasicStrDup(k_saves_level_id), 20))
        found = found || result->score() == 999;
    EXPECT_TRUE(found) << "not reloaded from nothing";
    EXPECT_EQ(log.count("holds no results"), 1u) << log.messages();
    EXPECT_EQ(player()->progress()->score(0), score_now);
    EXPECT_EQ(player()->done_keys().count("after the snapshot"), 1u);
    EXPECT_EQ(log.count("The restart snapshot's player was not read"), 1u) << log.messages();
}

TEST_F(LevelSavesTest, OnlyARunningLevelIsSavedOnTheWayOut) {
    start();
    // This desktop was never pushed, so its level has not started and there is nothing to save
    // yet.
    loose_desktop(k_saves_level_id).save_level_game_if_running();
    EXPECT_FALSE(fs::exists(game_file())) << "before the start";
    m_desktop.reset();

    gui::GameDesktop& desktop = pushed_level(k_saves_level_id);
    desktop.save_level_game_if_running();
    EXPECT_TRUE(fs::exists(game_file())) << "running";
    // The file is removed after each successful save, so the next check sees what its own call
    // wrote and not the earlier file.
    fs::remove(game_file());
    EXPECT_TRUE(desktop.interface()->on_campaign());
    EXPECT_TRUE(fs::exists(game_file())) << "the display's leave button";
    fs::remove(game_file());
    // No step follows, so the desktop has not dealt with the completion yet; the mission's state
    // alone must be enough to stop the save.
    desktop.game().mission()->do_complete();
    desktop.save_level_game_if_running();
    EXPECT_FALSE(fs::exists(game_file())) << "after the mission ended";
}

// Nothing is created or deleted anywhere in the sandbox without a player or with a level id
// that is not a plain name.
TEST_F(LevelSavesTest, ARefusedPlayerOrLevelIdTouchesNothing) {
    struct Row {
        const char* what;
        bool with_player;
        const char* level_id;
    };
    const Row rows[] = {
        {"no player", false, k_saves_level_id},
        {"level id ../x", true, "../x"},
        {"level id ..", true, ".."},
        {"level id .", true, "."},
        {"level id a/b", true, "a/b"},
        {"level id a\\b", true, "a\\b"},
        {"level id c:x", true, "c:x"},
        {"level id with a tab", true, "0;\t1"},
        {"empty level id", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start(row.with_player);
        gui::GameDesktop& desktop = pushed_level(row.level_id);
        gui::GameDesktop::Impl_& d = impl(desktop);
        // Taken after the push, so files made by the start of the application are not counted. The
        // whole sandbox is compared, because an id such as "../x" would reach outside the player's
        // folder.
        const auto before = files_below(m_sandbox->root());
        zorva::testing::LogCapture log;
        // Four calls, one for each way the saves are used, and each must log its refusal once. The
        // capture began after the push, so the messages from the level's own start do not add to
        // the four.
        d.take_restart_snapshot(row.level_id);
        d.save_level_game();
        EXPECT_FALSE(d.load_level_game());
        d.restore_restart_snapshot(row.level_id);
        EXPECT_EQ(log.count("The level's saves are refused"), 4u) << log.messages();
        EXPECT_EQ(files_below(m_sandbox->root()), before);
        leave_level();
        // Each row needs an application of its own, with or without a player, so the fixture is
        // taken down and set up again by hand. The setup comes last because the test framework
        // runs one more teardown after the body.
        TearDown();
        SetUp();
    }
}

} // namespace

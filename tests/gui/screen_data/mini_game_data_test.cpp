// The mini-game descriptions ("mini_games.xml", loaded once per process), the skin root they
// give a mini-game's screen, and the mini-game screen data: its comparison, its name and its
// preparation, on the loader thread too, with test classes standing for a type's settings and
// precompute data.
#include "gui/screen_data/screen_data_fixture.h"
#include "lumo/gui/skin_fixture.h"
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/mini_games_xml.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/config/config_readers.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/base/MiniGameBase.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"
#include "minigames/base/MiniGameSettingsBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace lib = zorva::game::lib;
using gui::MiniGameBasicScreenData;

// The tests count on the values in this folder's mini_games.xml: lock_1 has count 12 and the word
// "seven" and resolves to the host's own skin root, while painter_1 names menu/Gears. Changing one
// there breaks the expectations below.
const std::string k_fixture_dir = std::string(LUMO_FIXTURES_DIR) + "/minigames";

// What the test classes saw, in order, and on which threads.
struct PrepareLog {
    // Notes may come from a loader thread, so note() locks. The tests read the two lists without
    // the lock, which holds only because they first join the loader or prepare on their own
    // thread.
    std::mutex lock;
    std::vector<std::string> steps;
    std::vector<std::thread::id> threads;

    // Both lists grow under one lock, so steps[i] and threads[i] describe the same call and the
    // lists have the same length.
    void note(const std::string& step) {
        std::lock_guard<std::mutex> hold(lock);
        steps.push_back(step);
        threads.push_back(std::this_thread::get_id());
    }
};

// Reads one text; raises the failure when it has one.
class NotingSettings : public lib::MiniGameSettingsBase {
public:
    // The log is borrowed and must outlive the settings; here it is a member of the test fixture.
    // An empty failure means that load() succeeds.
    NotingSettings(PrepareLog* log, std::string failure)
        : m_log(log), m_failure(std::move(failure)) {}

    // The step is noted before the failure is raised, so a load that fails still leaves its line.
    // With the fixture file and the name lock_1 that line is "load lock_1 seven", which also
    // proves that the values reached the settings.
    void load(const zorva::lumo::XmlAttributesReader& values, const std::string& name) override {
        MiniGameSettingsBase::load(values, name);
        m_log->note("load " + name + " " + zorva::lumo::config_string(values, name + "/@word"));
        if (!m_failure.empty())
            throw std::runtime_error(m_failure);
    }

private:
    PrepareLog* m_log;
    std::string m_failure;
};

class NotingPrecompute : public lib::MiniGamePrecomputeDataBase {
public:
    explicit NotingPrecompute(PrepareLog* log) : m_log(log) {}

    // The note tells whether the settings handed over are the ones the test's maker made. Null or
    // settings of another class give a plain "precompute", because the cast then yields null.
    void precompute(lib::MiniGameSettingsBase* settings) override {
        MiniGamePrecomputeDataBase::precompute(settings);
        m_log->note(std::string("precompute") +
                    (dynamic_cast<NotingSettings*>(settings) ? " with the settings" : ""));
    }

private:
    PrepareLog* m_log;
};

// A fresh table of the descriptions from the levels folder given, set back afterwards.
class MiniGameDescriptionsTest : public lumo_test::SkinTest {
protected:
    // The folder in force is kept before a test changes it, with the default path when the
    // configuration names none.
    void SetUp() override {
        SkinTest::SetUp();
        m_levels_dir =
            zorva::lumo::app_config().get<std::string>("levels/@dir", "data/logic/levels");
    }
    // The observer, the makers and the configuration value outlive a test. The makers capture this
    // fixture, so any left registered would later write to a log that no longer exists.
    void TearDown() override {
        gui::testing::set_mini_games_xml_load_observer(nullptr);
        gui::testing::clear_mini_game_makers();
        use_levels_dir(m_levels_dir);
        SkinTest::TearDown();
    }
    // The reset is what lets another folder take effect: setting and syncing the value alone
    // leaves a table that is already loaded in place, as TheFileIsLoadedOnceAndNeverAgain checks.
    static void use_levels_dir(const std::string& dir) {
        zorva::lumo::app_config().set<std::string>("levels/@dir", dir);
        zorva::lumo::app_config().sync_values();
        gui::testing::reset_mini_games_xml_values();
    }
    // Type 14's settings and precompute data are the test's, with the failure given.
    void register_test_type(const std::string& failure = "") {
        // The makers run later, when a data is prepared, perhaps on another thread. The failure is
        // therefore captured as a copy, since the parameter is a reference that may be gone by
        // then, while the log is reached through the fixture.
        gui::testing::set_mini_game_makers(
            k_test_type,
            [this, failure] { return std::make_shared<NotingSettings>(&m_prepared, failure); },
            [this] { return std::make_shared<NotingPrecompute>(&m_prepared); });
    }

    // One of the three types that have precompute data, and the last valid number: 15 already
    // counts as unknown.
    static constexpr int k_test_type = 14;
    std::string m_levels_dir;
    PrepareLog m_prepared;
};

TEST_F(MiniGameDescriptionsTest, ThePathFollowsTheLevelsFolderAndAMissingFileReadsAsEmpty) {
    use_levels_dir("no/such/folder");
    EXPECT_EQ(gui::mini_games_xml_path(), "no/such/folder/mini_games.xml");
    const zorva::lumo::XmlAttributesReader& values = gui::mini_games_xml_values();
    EXPECT_TRUE(values.values().empty());
    // The default 4 differs from the 12 in the fixture file, so the same call tells an empty table
    // here from a loaded one below.
    EXPECT_EQ(zorva::lumo::config_int(values, "lock_1/@count", 4, false), 4);
    // In the fixture file painter_1 has a skin of its own, so getting the host's root here shows
    // that no description was found.
    EXPECT_EQ(gui::screen_skin_root("painter_1"), "menu/MiniGameScreen");

    use_levels_dir(k_fixture_dir);
    EXPECT_EQ(gui::mini_games_xml_path(), k_fixture_dir + "/mini_games.xml");
    EXPECT_EQ(zorva::lumo::config_int(gui::mini_games_xml_values(), "lock_1/@count", 4, false), 12);
}

TEST_F(MiniGameDescriptionsTest, TheFileIsLoadedOnceAndNeverAgain) {
    // Static, so that the lambda can count without capturing anything. It is set to zero by hand
    // because a static keeps its value when the test is repeated in one process.
    static std::atomic<int> loads{0};
    loads = 0;
    // The observer goes in before the folder is chosen and the table first read, or the one load
    // would be missed.
    gui::testing::set_mini_games_xml_load_observer([] { ++loads; });
    use_levels_dir(k_fixture_dir);
    const zorva::lumo::XmlAttributesReader& values = gui::mini_games_xml_values();
    EXPECT_EQ(loads, 1);
    // Another folder later changes nothing: the table is the process's.
    zorva::lumo::app_config().set<std::string>("levels/@dir", "no/such/folder");
    zorva::lumo::app_config().sync_values();
    // The address alone would not rule out a reload into the same object. The entry still being
    // there does, since the new folder has no file, and so does the unchanged count.
    EXPECT_EQ(&gui::mini_games_xml_values(), &values);
    EXPECT_TRUE(values.exist("lock_1/@count"));
    EXPECT_EQ(loads, 1);
}

TEST_F(MiniGameDescriptionsTest, EightThreadsAtOnceLoadTheFileOnceAndSeeOneTable) {
    static std::atomic<int> loads{0};
    loads = 0;
    gui::testing::set_mini_games_xml_load_observer([] { ++loads; });
    use_levels_dir(k_fixture_dir);
    gui_test::Gate go;
    // Both vectors get their full size before a thread starts, and thread i writes only element i.
    // No element is shared or moved, so the threads need no lock.
    std::vector<const zorva::lumo::XmlAttributesReader*> seen(8, nullptr);
    std::vector<std::string> counts(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // The threads are held until all eight exist, so that their first reads compete.
            // Without the gate the first thread could finish loading before the last was even
            // created.
            go.wait();
            seen[i] = &gui::mini_games_xml_values();
            // Reading a value through the pointer checks that the thread got a filled table and
            // not just the address of one still being read.
            counts[i] = zorva::lumo::config_string(*seen[i], "lock_1/@count");
        });
    go.open();
    // After the joins nothing writes to the results any more, and the checks can run on the test's
    // own thread.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(loads, 1);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], &gui::mini_games_xml_values()) << i;
        EXPECT_EQ(counts[i], "12") << i;
    }
}

TEST_F(MiniGameDescriptionsTest, ABrokenFileGivesWhatWasReadBeforeTheFaultAndNoCrash) {
    for (const std::string& text : lumo_test::broken_xml_inputs()) {
        // The trace shows up to 40 characters of the input in printable form; a shorter or empty
        // text is shown whole.
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 40)));
        put("broken_levels/mini_games.xml", text);
        // Each input is written over the last one under the same path, so the reset inside this
        // call is needed for every round to read its own text.
        use_levels_dir("broken_levels");
        const zorva::lumo::XmlAttributesReader& values = gui::mini_games_xml_values();
        // The answers expected for every input are those of a missing entry: the host's root and
        // the default passed in.
        EXPECT_EQ(gui::screen_skin_root("lock_1"), "menu/MiniGameScreen");
        EXPECT_EQ(zorva::lumo::config_bool(values, "lock_1/@flag", true, false), true);
    }
}

TEST_F(MiniGameDescriptionsTest, TheSkinRootIsTheDescriptionsScreenSkinOrTheHostsOwn) {
    use_levels_dir(k_fixture_dir);
    EXPECT_EQ(gui::screen_skin_root("lock_1"), "menu/MiniGameScreen");
    EXPECT_EQ(gui::screen_skin_root("painter_1"), "menu/Gears");
    // A name without a description is no error; it gets the same root as a description that names
    // no other skin.
    EXPECT_EQ(gui::screen_skin_root("nobody"), "menu/MiniGameScreen");
    EXPECT_EQ(MiniGameBasicScreenData(nullptr, 7, "painter_1").skin_path(), "menu/Gears");
}

TEST_F(MiniGameDescriptionsTest, ScreenDataAreEqualForTheSameTypeAndName) {
    use_levels_dir(k_fixture_dir);
    const MiniGameBasicScreenData lock(nullptr, 4, "lock_1");
    // Each row is compared in both directions, so that equality stays symmetric. "Lock_1" differs
    // from "lock_1" only in case and must count as another name.
    struct Row {
        const char* case_name;
        int type;
        const char* name;
        bool equal;
    };
    const Row rows[] = {
        {"the same type and name", 4, "lock_1", true},
        {"another type", 3, "lock_1", false},
        {"another name", 4, "Lock_1", false},
        {"another name and skin root", 4, "painter_1", false},
    };
    for (const Row& row : rows) {
        const MiniGameBasicScreenData other(nullptr, row.type, row.name);
        EXPECT_EQ(lock.equals(other), row.equal) << row.case_name;
        EXPECT_EQ(other.equals(lock), row.equal) << row.case_name;
    }
    // The other data carries the same name but is of another class, so a matching name must not be
    // enough.
    EXPECT_FALSE(lock.equals(gui_test::TestData("lock_1")));
    EXPECT_EQ(lock.description(), "MiniGameBasicScreenData(lock_1)");
}

TEST_F(MiniGameDescriptionsTest, ThePreparationOfAnUnknownTypeMakesNothing) {
    language_skin();
    use_levels_dir(k_fixture_dir);
    register_test_type();
    // One past the last type. The test makers are registered for 14, so the empty log below also
    // shows that an unknown number does not fall through to them.
    MiniGameBasicScreenData data(nullptr, 15, "lock_1");
    data.prepare();
    EXPECT_TRUE(data.resources_loaded());
    EXPECT_FALSE(data.settings());
    EXPECT_FALSE(data.precompute_data());
    EXPECT_TRUE(m_prepared.steps.empty());
}

TEST_F(MiniGameDescriptionsTest, TheTableMakesTheBuiltGamesSettingsAndPrecomputeData) {
    // The range goes one number beyond the valid types at each end, so -1 and 15 check that the
    // makers answer null instead of failing.
    for (int type = -1; type <= 15; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(gui::create_mini_game_settings(type) != nullptr,
                  type == 0 || type == 1 || type == 2 || type == 3 || type == 4 || type == 5 ||
                      type == 6 || type == 7 || type == 8 || type == 9 || type == 10 ||
                      type == 11 || type == 12 || type == 13 || type == 14);
        EXPECT_EQ(gui::create_mini_game_precompute_data(type) != nullptr,
                  type == 2 || type == 8 || type == 14)
            << "the jigsaw's, the pipe assembly's and the restore-places game's alone built yet";
        EXPECT_EQ(gui::create_mini_game(type) != nullptr,
                  gui::create_mini_game_settings(type) != nullptr)
            << "a game is made for every type whose settings are";
    }
    language_skin();
    use_levels_dir(k_fixture_dir);
    // Type 7 has settings but is not among 2, 8 and 14, so the preparation has to manage without
    // precompute data.
    MiniGameBasicScreenData painter(nullptr, 7, "painter_1");
    painter.prepare();
    EXPECT_TRUE(painter.settings());
    EXPECT_FALSE(painter.precompute_data());
}

TEST_F(MiniGameDescriptionsTest, APrecomputeTypeLoadsAndPrecomputesOnceOnTheLoaderThread) {
    language_skin();
    use_levels_dir(k_fixture_dir);
    register_test_type();
    auto data = MiniGameBasicScreenData::create(nullptr, k_test_type, "lock_1");
    gui::ScreenDataLoader loader;
    const int ticket = loader.add(data, true);
    loader.start_next();
    gui_test::wait_until([&] { return loader.state(ticket) == gui::ScreenDataLoader::k_prepared; });
    EXPECT_EQ(loader.take(ticket), data);
    // The loader is joined before the log and the data are read, so nothing on its thread can
    // still be writing to them.
    loader.join_all();

    EXPECT_EQ(m_prepared.steps,
              (std::vector<std::string>{"load lock_1 seven", "precompute with the settings"}));
    // An empty list would pass this loop, but the check of the steps above has already required
    // two notes, and each note adds one thread.
    for (const std::thread::id thread : m_prepared.threads)
        EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_TRUE(dynamic_cast<NotingSettings*>(data->settings().get()));
    EXPECT_TRUE(dynamic_cast<NotingPrecompute*>(data->precompute_data().get()));
}

TEST_F(MiniGameDescriptionsTest, ALoadThatRaisesIsLoggedAndLeavesNeitherSettingsNorData) {
    language_skin();
    use_levels_dir(k_fixture_dir);
    register_test_type("Cannot convert value to UInt");
    auto data = MiniGameBasicScreenData::create(nullptr, k_test_type, "lock_1");
    // The capture has to exist before the loader starts, because the message is written during the
    // preparation.
    zorva::testing::LogCapture log;
    gui::ScreenDataLoader loader;
    const int ticket = loader.add(data, true);
    loader.start_next();
    // The exception does not leave prepare(): the loader sees an ordinary end and reports the data
    // as prepared, which is why waiting for this state does not hang.
    gui_test::wait_until([&] { return loader.state(ticket) == gui::ScreenDataLoader::k_prepared; });
    EXPECT_EQ(loader.take(ticket), data) << "prepared, not failed";
    loader.join_all();

    EXPECT_EQ(log.count("MiniGameBasicScreenData(lock_1): Cannot convert value to UInt\n"), 1u)
        << log.messages();
    // The load noted its step and then raised, so the precompute step is never reached.
    EXPECT_EQ(m_prepared.steps, std::vector<std::string>{"load lock_1 seven"});
    EXPECT_FALSE(data->settings());
    EXPECT_FALSE(data->precompute_data());
    EXPECT_EQ(gui::create_mini_game_screen(*data), nullptr) << "no screen system";
}

TEST(MiniGameTypeTableTest, NamesAndNumbersGoBothWays) {
    EXPECT_EQ(gui::mini_game_type_of("gears"), 0);
    EXPECT_EQ(gui::mini_game_type_of("painter"), 7);
    EXPECT_EQ(gui::mini_game_type_of("restore_places"), 14);
    // Every valid number must survive the way to its name and back, so two types sharing a name
    // would fail here.
    for (int type = 0; type < MiniGameBasicScreenData::k_type_count; ++type)
        EXPECT_EQ(gui::mini_game_type_of(gui::mini_game_type_name(type)), type);
    EXPECT_EQ(gui::mini_game_type_name(15), "");
    EXPECT_EQ(gui::mini_game_type_name(-1), "");
    zorva::testing::LogCapture log;
    // An unknown name gives 15 and a log line, and 15 in turn has an empty name, so the two
    // lookups agree on what is unknown.
    EXPECT_EQ(gui::mini_game_type_of("Gears"), 15) << "names compare case-sensitively";
    EXPECT_EQ(log.count("EXPECT: Not exists enum string = Gears"), 1u) << log.messages();
}

} // namespace

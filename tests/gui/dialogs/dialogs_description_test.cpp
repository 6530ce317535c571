// The dialogs description: the dialogs from the levels folder's file with the language texts,
// the localised copy, one load for concurrent callers, a missing file, and a load that raises.
#include "gui/dialogs/dialogs_fixture.h"

#include "gui/dialogs/DialogsDescription.h"
#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using gui_test::DialogsTest;

// Exercises the description two ways: through load_dialogs_xml_once, whose state is shared and so
// is reset before and after use, and through local DialogsDescription objects given their own
// loader. A loader fills a Quests object; the first sub_quest call runs it, and later calls answer
// by name from what that one run left. Local loaders count their runs. The two threaded tests hold
// the loader until callers_waiting reports the other thread, so the overlap does not depend on
// timing.
TEST_F(DialogsTest, TheDialogsOfTheQuestQComeWithTheLanguageTexts) {
    put_dialogs();
    gui::testing::reset_dialogs_description();
    const auto arrival = gui::load_dialogs_xml_once("arrival");
    ASSERT_TRUE(arrival);
    EXPECT_EQ(arrival->name(), "arrival");
    EXPECT_EQ(arrival->header(), L"Arrival from the texts");
    ASSERT_TRUE(arrival->dialog());
    ASSERT_EQ(arrival->dialog()->size(), 1u);
    EXPECT_EQ(arrival->dialog()->phrase(0)->text, L"Hello from the texts");
    EXPECT_EQ(arrival->dialog()->phrase(0)->talker, "anna");
    EXPECT_EQ(arrival->quest()->header(), L"The quest");
    EXPECT_EQ(gui::load_dialogs_xml_once("farewell")->header(), L"Farewell");
    // Pointer equality: the second request hands out the very object of the first, not an equal
    // copy.
    EXPECT_EQ(gui::load_dialogs_xml_once("arrival"), arrival);

    // Capturing starts here, so the empty text checked below speaks for the unknown name alone: it
    // gives none without a log line.
    zorva::testing::LogCapture quiet;
    EXPECT_FALSE(gui::load_dialogs_xml_once("missing"));
    EXPECT_EQ(quiet.text(), "");
    gui::testing::reset_dialogs_description();
}

TEST_F(DialogsTest, TheLocalisedCopyIsPreferredWhenItExists) {
    put_dialogs();
    put_localised_dialogs();
    gui::DialogsDescription description(gui::load_dialogs_description);
    // Both files are in place, so this header can come only from the copy below data/en.
    EXPECT_EQ(description.sub_quest("farewell")->header(), L"Only the localised farewell");
    // The language texts still apply.
    EXPECT_EQ(description.sub_quest("arrival")->header(), L"Arrival from the texts");
}

TEST_F(DialogsTest, WithoutTheFileEveryDialogIsNoneAndTheFileIsNotLookedForAgain) {
    int loads = 0;
    gui::DialogsDescription description([&loads](zorva::lumo::quests::Quests& quests) {
        ++loads;
        gui::load_dialogs_description(quests);
    });
    // "arrival" is asked twice: neither a new name nor a repeated one may start another load. With
    // the request after put_dialogs that makes five requests and one load.
    for (const char* name : {"arrival", "farewell", "q", "arrival"})
        EXPECT_FALSE(description.sub_quest(name)) << name;
    // Loaded means that the loader has run, not that it found a file.
    EXPECT_TRUE(description.loaded());
    put_dialogs(); // too late: the description is not read again
    EXPECT_FALSE(description.sub_quest("arrival"));
    EXPECT_EQ(loads, 1);
}

TEST_F(DialogsTest, TwoThreadsAskingAtOnceLoadOnceAndTheSecondWaitsForTheFirst) {
    put_dialogs();
    std::atomic<int> loads{0};
    std::mutex events_lock;
    std::vector<std::string> events;
    const auto note = [&](const std::string& event) {
        std::lock_guard<std::mutex> lock(events_lock);
        events.push_back(event);
    };
    // The loader needs the description that it is itself passed to, hence a pointer filled in
    // afterwards. It is set before either thread starts, so no load sees it null.
    gui::DialogsDescription* watched = nullptr;
    gui::DialogsDescription description([&](zorva::lumo::quests::Quests& quests) {
        ++loads;
        // The load goes on only once the other caller waits for it.
        EXPECT_TRUE(lumo_test::wait_until([&] { return watched->callers_waiting() == 1; }));
        gui::load_dialogs_description(quests);
        note("loaded");
    });
    watched = &description;

    std::shared_ptr<zorva::lumo::quests::SubQuest> first, second;
    std::thread loading([&] { first = description.sub_quest("arrival"); });
    // The first thread must be inside the loader before the second starts; otherwise the second
    // could become the loading one and the order of events would be open.
    ASSERT_TRUE(lumo_test::wait_until([&] { return loads.load() == 1; }));
    std::thread waiting([&] {
        second = description.sub_quest("arrival");
        note("second returned");
    });
    loading.join();
    waiting.join();
    EXPECT_EQ(loads.load(), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // "loaded" is noted inside the loader, so this order shows that the second caller did not
    // return while the load was still running.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "second returned"}));
    EXPECT_EQ(description.callers_waiting(), 0u);
}

TEST_F(DialogsTest, ALoadThatRaisesReachesItsCallerAndLeavesTheDescriptionEmpty) {
    put_dialogs();
    std::atomic<int> loads{0};
    gui::DialogsDescription* watched = nullptr;
    gui::DialogsDescription description([&](zorva::lumo::quests::Quests& quests) {
        ++loads;
        // The quests already hold "arrival" when the exception leaves, so the empty answers below
        // show that content of a failed load is not given out.
        gui::load_dialogs_description(quests); // filled, then the load fails
        EXPECT_TRUE(lumo_test::wait_until([&] { return watched->callers_waiting() == 1; }));
        throw std::runtime_error("unreadable");
    });
    watched = &description;

    // The exception has to be caught on this thread: one that leaves a thread's function ends the
    // program.
    std::thread loading(
        [&] { EXPECT_THROW(description.sub_quest("arrival"), std::runtime_error); });
    ASSERT_TRUE(lumo_test::wait_until([&] { return loads.load() == 1; }));
    std::shared_ptr<zorva::lumo::quests::SubQuest> waited;
    std::atomic<bool> returned{false};
    std::thread waiting([&] {
        waited = description.sub_quest("arrival");
        returned = true;
    });
    loading.join();
    // A waiter left waiting for good cannot be joined: the program ends instead of hanging.
    if (!lumo_test::wait_until([&] { return returned.load(); })) {
        ADD_FAILURE() << "the waiting caller never returned";
        std::abort();
    }
    waiting.join();
    EXPECT_FALSE(waited);
    // Later callers get none at once; the load is not tried again.
    EXPECT_FALSE(description.sub_quest("arrival"));
    EXPECT_EQ(loads.load(), 1);
}

} // namespace

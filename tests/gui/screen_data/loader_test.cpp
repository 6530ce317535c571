// The loader and a request list over it, with data of the tests' own kind: which thread
// prepares what and when, what take waits for, what stays listed, and what a failure does.
#include "gui/screen_data/screen_data_fixture.h"

#include "platform/testing/Sandbox.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

namespace gui = zorva::game::gui;
using gui::ScreenDataLoader;
using gui_test::Gate;
using gui_test::TestData;
using gui_test::wait_until;

// The request list and the loader are tested as a pair: a test either goes through m_requests or
// adds tickets to m_loader directly, and m_gate holds a preparation at a known point so that the
// test can look at the state in between. Nothing is prepared in the background until the test
// itself calls start_next, which stands in for the application's update.
class ScreenDataLoaderTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Nothing a test left held may keep a thread waiting.
        m_gate.open();
        // Waits for a preparation still running, so the gate has to be open by now. The join after
        // it also covers tickets that a test added to the loader directly, which the request list
        // does not know.
        m_requests.cancel_all();
        m_loader.join_all();
    }

    // Two calls with the same name give separate objects that the request list treats as equal.
    // Without a gate the preparation runs through unheld.
    std::shared_ptr<TestData> data(const char* name, Gate* gate = nullptr) {
        return std::make_shared<TestData>(name, gate);
    }
    int state(const std::shared_ptr<TestData>& data) const { return m_requests.state(data); }

    const win::testing::Sandbox m_sandbox;
    Gate m_gate;
    ScreenDataLoader m_loader;
    // Holds the loader's address, so it stays declared after m_loader: members are destroyed in
    // reverse order, and the list goes first.
    gui::ScreenDataRequests m_requests{&m_loader};
    gui_test::BuilderScope m_builder;
    const std::thread::id m_main = std::this_thread::get_id();
};

TEST_F(ScreenDataLoaderTest, OneLoaderThreadAtATimeServesTheTicketsInOrder) {
    auto first = data("first", &m_gate);
    auto second = data("second");
    const int first_ticket = m_loader.add(first, true);
    const int second_ticket = m_loader.add(second, true);
    EXPECT_EQ(m_loader.state(first_ticket), ScreenDataLoader::k_preparing);
    EXPECT_FALSE(m_loader.has_thread(first_ticket)) << "nothing before the update";

    m_loader.start_next();
    EXPECT_TRUE(m_loader.has_thread(first_ticket));
    EXPECT_FALSE(m_loader.has_thread(second_ticket));
    // A thread that exists may not have reached the preparation yet. Waiting here makes sure the
    // next start_next meets one that is under way and held.
    first->started.wait();
    m_loader.start_next();
    EXPECT_FALSE(m_loader.has_thread(second_ticket)) << "not while the first prepares";

    m_gate.open();
    wait_until([&] { return m_loader.state(first_ticket) == ScreenDataLoader::k_prepared; });
    EXPECT_FALSE(m_loader.has_thread(second_ticket)) << "only a later update starts the next";
    m_loader.start_next();
    EXPECT_TRUE(m_loader.has_thread(second_ticket));
    wait_until([&] { return m_loader.state(second_ticket) == ScreenDataLoader::k_prepared; });
    EXPECT_NE(first->prepared_on, m_main);
    EXPECT_NE(second->prepared_on, m_main);
    EXPECT_EQ(m_loader.take(first_ticket), first);
    EXPECT_EQ(m_loader.take(second_ticket), second);
    EXPECT_EQ(m_loader.take(second_ticket), nullptr) << "taken already";
}

TEST_F(ScreenDataLoaderTest, WithoutBackgroundTheRequestPreparesAtOnceAndNoThreadStarts) {
    auto now = data("now");
    m_requests.request(now, false);
    EXPECT_EQ(now->prepare_count, 1);
    EXPECT_EQ(now->prepared_on, m_main);
    EXPECT_EQ(state(now), ScreenDataLoader::k_prepared);
    m_loader.start_next();
    const int ticket = m_loader.add(data("direct"), false);
    EXPECT_EQ(m_loader.state(ticket), ScreenDataLoader::k_prepared);
    m_loader.start_next();
    EXPECT_FALSE(m_loader.has_thread(ticket));
    // Prepared data stays listed until it is taken: one line for the request, one for the ticket
    // added directly.
    EXPECT_EQ(m_loader.debug_lines().size(), 2u);
    m_requests.take(now);
    EXPECT_EQ(now->prepare_count, 1);
}

TEST_F(ScreenDataLoaderTest, TakeWaitsForTheThreadPreparingTheData) {
    auto held = data("held", &m_gate);
    m_requests.request(held, true);
    m_loader.start_next();
    held->started.wait();
    // Opened while the main thread waits in take (or before it gets there).
    std::thread opener([&] { m_gate.open(); });
    m_requests.take(held);
    opener.join();
    EXPECT_TRUE(held->finished);
    EXPECT_EQ(held->prepare_count, 1);
    EXPECT_NE(held->prepared_on, m_main);
    // The builder gets the very object that the thread prepared, and only once.
    EXPECT_EQ(m_builder.built_from, (std::vector<gui::ScreenDataBasic*>{held.get()}));
    EXPECT_EQ(state(held), ScreenDataLoader::k_unknown);
    EXPECT_EQ(m_requests.size(), 0u);
    EXPECT_TRUE(m_loader.debug_lines().empty());
}

TEST_F(ScreenDataLoaderTest, TakeOfAWaitingDataPreparesItOnTheCallingThread) {
    auto waiting = data("waiting");
    m_requests.request(waiting, true);
    m_requests.take(waiting);
    EXPECT_EQ(waiting->prepared_on, m_main);
    // The taken ticket must have left the queue as well; otherwise this update would prepare the
    // data a second time and the count would be 2.
    m_loader.start_next();
    EXPECT_EQ(waiting->prepare_count, 1);
    EXPECT_TRUE(m_loader.debug_lines().empty());
}

TEST_F(ScreenDataLoaderTest, AnEqualRequestOnlyCountsAndTakeHandsBackTheFirstObject) {
    auto first = data("same");
    auto equal = data("same");
    m_requests.request(first, true);
    // Asking for no background has no effect here: the equal entry is already listed, so only its
    // count goes from 1 to 2 and the first object stays unprepared.
    m_requests.request(equal, false);
    EXPECT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests.use_count(equal), 2);
    EXPECT_EQ(equal->prepare_count, 0) << "the second object is not kept";

    // One of the two uses is consumed, so the count drops from 2 to 1 and the entry stays,
    // although its ticket has left the loader.
    m_requests.take(equal);
    EXPECT_EQ(m_builder.built_from, (std::vector<gui::ScreenDataBasic*>{first.get()}));
    EXPECT_EQ(first->prepare_count, 1);
    EXPECT_EQ(m_requests.use_count(equal), 1);
    EXPECT_EQ(state(equal), ScreenDataLoader::k_unknown) << "its ticket is taken";

    // The ticket is gone: the given object is prepared here, and the entry goes.
    m_requests.take(equal);
    EXPECT_EQ(m_builder.built_from.back(), equal.get());
    EXPECT_EQ(equal->prepare_count, 1);
    EXPECT_EQ(m_requests.size(), 0u);
}

TEST_F(ScreenDataLoaderTest, CancelAllReturnsOnlyOnceTheRunningPreparationHasEnded) {
    auto held = data("held", &m_gate);
    m_requests.request(held, true);
    // Still waiting without a thread when everything is cancelled, so both a running and a queued
    // entry have to go.
    m_requests.request(data("queued"), true);
    m_loader.start_next();
    held->started.wait();
    // The gate may open before or during cancel_all; in both cases the preparation must have
    // finished by the time the call returns.
    std::thread opener([&] { m_gate.open(); });
    m_requests.cancel_all();
    opener.join();
    EXPECT_TRUE(held->finished);
    EXPECT_EQ(m_requests.size(), 0u);
    EXPECT_TRUE(m_loader.debug_lines().empty());
}

TEST_F(ScreenDataLoaderTest, ReleaseAtNoUseRemovesTheTicketAfterItsPreparation) {
    auto held = data("held", &m_gate);
    m_requests.request(held, true);
    m_requests.request(held, true);
    // The count goes from 2 to 1, which leaves the ticket alone. Only the later release, from 1 to
    // 0, removes it and has to wait for the thread.
    m_requests.release(held);
    EXPECT_EQ(m_requests.use_count(held), 1);
    EXPECT_EQ(state(held), ScreenDataLoader::k_preparing);

    m_loader.start_next();
    held->started.wait();
    std::thread opener([&] { m_gate.open(); });
    m_requests.release(held);
    opener.join();
    EXPECT_TRUE(held->finished);
    EXPECT_EQ(m_requests.size(), 0u);
    EXPECT_TRUE(m_loader.debug_lines().empty());

    // Releasing what nobody asked for, or once more, changes nothing.
    m_requests.release(held);
    m_requests.release(nullptr);

    auto kept = data("kept");
    m_requests.request(kept, true);
    m_requests.request(kept, true);
    // Sets the count to 0 without dropping the entry or its ticket, unlike a release that reaches
    // 0. The take below still finds the entry and removes it.
    m_requests.clear_use_counts();
    EXPECT_EQ(m_requests.use_count(kept), 0);
    EXPECT_EQ(state(kept), ScreenDataLoader::k_preparing);
    m_requests.take(kept);
    EXPECT_EQ(m_requests.size(), 0u);
}

TEST_F(ScreenDataLoaderTest, TheTicketCounterPassesOverMinusOne) {
    // After -2 the plain next value would be -1, which is skipped, so the tickets run -2, 0, 1 and
    // -1 names no entry.
    m_loader.set_next_ticket_for_testing(-2);
    EXPECT_EQ(m_loader.add(data("a"), true), -2);
    EXPECT_EQ(m_loader.add(data("b"), true), 0);
    EXPECT_EQ(m_loader.add(data("c"), true), 1);
    EXPECT_EQ(m_loader.state(-1), ScreenDataLoader::k_unknown);
}

TEST_F(ScreenDataLoaderTest, AFailedPreparationOnAThreadIsRaisedByTakeOnTheMainThread) {
    zorva::testing::LogCapture log;
    auto failing = std::make_shared<TestData>("broken", nullptr, "Could not open: broken.xml");
    m_requests.request(failing, true);
    m_loader.start_next();
    // A failed preparation also ends as prepared, so whoever polls the state does not wait
    // forever. The log names the data at once, while the error itself is kept for take.
    wait_until([&] { return state(failing) == ScreenDataLoader::k_prepared; });
    EXPECT_NE(log.messages().find("TestData(broken)"), std::string::npos) << log.messages();
    // Caught by hand rather than with EXPECT_THROW, so that the message can be compared: it must
    // cross from the loader's thread unchanged.
    try {
        m_requests.take(failing);
        ADD_FAILURE() << "take did not raise";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Could not open: broken.xml");
    }
    EXPECT_TRUE(m_builder.built_from.empty());
    EXPECT_EQ(m_requests.size(), 0u) << "the entry goes all the same";

    // Prepared in place, the failure reaches the caller at once.
    auto now = std::make_shared<TestData>("now", nullptr, "Could not open: now.xml");
    EXPECT_THROW(m_requests.request(now, false), std::runtime_error);
    // The entry remains listed although request threw.
    EXPECT_EQ(state(now), ScreenDataLoader::k_prepared);
}

TEST_F(ScreenDataLoaderTest, NothingToTakeForNoDataAndNoScreenForAKindWithoutABuilder) {
    EXPECT_EQ(m_requests.take(nullptr), nullptr);
    m_requests.request(nullptr, true);
    EXPECT_EQ(m_requests.size(), 0u);
    EXPECT_EQ(m_requests.state(nullptr), ScreenDataLoader::k_unknown);
    EXPECT_EQ(m_requests.progress(data("x")), 0.0f);

    // An empty builder leaves this kind of data without a way to make a screen.
    gui::set_screen_builder(gui_test::k_test_data_kind, {});
    auto unbuilt = data("unbuilt");
    // The null result comes from the lacking builder, not from skipped work: the count below shows
    // that the preparation ran first.
    EXPECT_EQ(m_requests.take(unbuilt), nullptr);
    EXPECT_EQ(unbuilt->prepare_count, 1) << "never requested: prepared by take";
}

} // namespace

// The screen-data loader's tests: a data kind of their own whose preparation notes how often
// and on which thread it ran, can be held at a gate the test opens, and can fail; a loader with
// a request list over it; and the builder of that kind replaced for a test.
#pragma once

#include "gui/screen_data/ScreenDataBasic.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screen_data/screen_builders.h"
#include "gui/screens/BasicScreen.h"
#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace gui_test {

// A number no screen of the game uses.
constexpr int k_test_data_kind = 7;

// Threads wait at it until it is opened; it stays open.
class Gate {
public:
    void open() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_open = true;
        }
        m_opened.notify_all();
    }
    // A gate still shut after the thread-wait limit fails whoever waits at it.
    void wait() {
        std::unique_lock<std::mutex> hold(m_lock);
        if (!m_opened.wait_for(hold, lumo_test::k_thread_wait_limit, [this] { return m_open; }))
            throw std::runtime_error("a gate that was never opened");
    }

private:
    std::mutex m_lock;
    std::condition_variable m_opened;
    bool m_open = false;
};

// Equal by name. Its preparation opens started, waits at the gate when it has one, then raises
// the failure when it has one.
class TestData : public zorva::game::gui::ScreenDataBasic {
public:
    explicit TestData(std::string name, Gate* gate = nullptr, std::string failure = "")
        : ScreenDataBasic(nullptr, k_test_data_kind, ""), m_name(std::move(name)), m_gate(gate),
          m_failure(std::move(failure)) {}

    bool equals(const ScreenDataBasic& other) const override {
        return ScreenDataBasic::equals(other) && typeid(other) == typeid(*this) &&
               static_cast<const TestData&>(other).m_name == m_name;
    }
    void prepare() override {
        prepared_on = std::this_thread::get_id();
        ++prepare_count;
        started.open();
        if (m_gate)
            m_gate->wait();
        if (!m_failure.empty())
            throw std::runtime_error(m_failure);
        finished = true;
    }
    std::string description() const override { return "TestData(" + m_name + ")"; }

    std::atomic<int> prepare_count{0};
    std::atomic<bool> finished{false}; // the preparation ran to its end
    std::thread::id prepared_on;       // read once the preparation has ended
    Gate started;

private:
    std::string m_name;
    Gate* m_gate;
    std::string m_failure;
};

// Until the condition holds; a loader thread makes it true. A minute without it fails the test.
inline void wait_until(const std::function<bool()>& condition,
                       const std::string& what = "the loader thread's preparation") {
    lumo_test::wait_for(what, condition);
}

// The builder of a kind (the test kind unless told) for the scope's life; it notes the data it
// is given and builds the screen it was handed.
class BuilderScope {
public:
    explicit BuilderScope(int kind = k_test_data_kind,
                          std::shared_ptr<zorva::game::gui::BasicScreen> screen = nullptr)
        : m_kind(kind), m_replaced(zorva::game::gui::set_screen_builder(
                            kind, [this, screen](zorva::game::gui::ScreenDataBasic& data) {
                                built_from.push_back(&data);
                                return screen;
                            })) {}
    ~BuilderScope() { zorva::game::gui::set_screen_builder(m_kind, m_replaced); }
    BuilderScope(const BuilderScope&) = delete;
    BuilderScope& operator=(const BuilderScope&) = delete;

    std::vector<zorva::game::gui::ScreenDataBasic*> built_from;

private:
    int m_kind;
    zorva::game::gui::ScreenBuilder m_replaced;
};

} // namespace gui_test

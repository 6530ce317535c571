// Waiting for another thread (a loader, a worker, a thread the test started): a look at the
// condition, then a short pause, until it holds or a minute on the real clock has passed. A count
// of looks would fail whenever the other thread is slower than usual, as on a loaded machine or
// one processor; the minute is long enough for any machine and turns a hang into a failure that
// says what it waited for. The tests and the tools that start the game share it:
//     ASSERT_TRUE(lumo_test::wait_until([&] { return loaded(); })) << "the level's loader";
//     lumo_test::wait_for("the level's loader", [&] { return loaded(); }, [&] { step(); });
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace lumo_test {

inline constexpr std::chrono::seconds k_thread_wait_limit{60};

// True once `done` holds; false when the limit passed first. Between looks `between` runs (a
// step of the screens, say) and this thread pauses briefly, so that the other thread gets the
// processor even when both share one.
template <class Done, class Between>
[[nodiscard]] bool wait_until(Done&& done, Between&& between,
                              std::chrono::steady_clock::duration limit = k_thread_wait_limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        between();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

template <class Done>
[[nodiscard]] bool wait_until(Done&& done) {
    return wait_until(std::forward<Done>(done), [] {});
}

// The same for a caller that cannot go on without it: the limit passed throws, naming `what`.
template <class Done, class Between>
void wait_for(const std::string& what, Done&& done, Between&& between) {
    if (!wait_until(std::forward<Done>(done), std::forward<Between>(between)))
        throw std::runtime_error("waited " + std::to_string(k_thread_wait_limit.count()) +
                                 " s in vain for " + what);
}

template <class Done>
void wait_for(const std::string& what, Done&& done) {
    wait_for(what, std::forward<Done>(done), [] {});
}

} // namespace lumo_test

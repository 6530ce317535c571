// The game-action bus against a plain loop over the same handlers: the time per handler call,
// and the allocations per delivery (counted by the replaced operator new below), for plain
// sends and for sends whose first handler sends the same kind once more.
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace {
// Read before and after a measured stretch, the difference being that stretch's allocations. Array
// new is counted too, since its default form calls the operator below.
std::atomic<long long> g_allocations{0};
} // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would pass for a failure here, so a size of zero asks for
    // one byte.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
// The compiler may pick this sized form or the plain one. Both must call free, because every block
// from the operator above comes from malloc.
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

using zorva::game::logic::GameAction;
using zorva::game::logic::GamePacketSender;
using zorva::game::logic::k_take_obj;
using Clock = std::chrono::steady_clock;

constexpr int k_handlers = 50;
// Volatile keeps the near-empty handlers from being optimised away. It is also the count of
// handler calls that both measurements divide by.
volatile long long g_sink = 0;

double nanoseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::nano>(elapsed).count();
}

struct Figure {
    double ns_per_call;
    double allocations_per_delivery;
};

Figure bus(int sends, bool nested) {
    GamePacketSender sender;
    bool inner = false;
    sender.connect(k_take_obj, [&](GameAction& action) {
        g_sink = g_sink + 1;
        // The nested delivery comes through this handler again. With inner set it only counts, so
        // the sending stops at one level.
        if (nested && !inner) {
            inner = true;
            sender.send_packet(action);
            inner = false;
        }
    });
    for (int i = 1; i < k_handlers; ++i)
        sender.connect(k_take_obj, [](GameAction&) { g_sink = g_sink + 1; });
    GameAction action(k_take_obj);
    sender.send_packet(action); // the profiler's first scope allocates its node
    // Both starting counts are read after the warm-up send, so its calls and its allocations stay
    // out of the figures.
    const long long allocations = g_allocations;
    const long long calls_before = g_sink;
    const auto start = Clock::now();
    for (int i = 0; i < sends; ++i)
        sender.send_packet(action);
    const auto elapsed = Clock::now() - start;
    const long long calls = g_sink - calls_before;
    // A nested send stands for two deliveries, the outer and the inner: 10'000 sends count as
    // 20'000. The calls above need no such case, since they come from the counter.
    const int deliveries = nested ? 2 * sends : sends;
    return {nanoseconds(elapsed) / static_cast<double>(calls),
            static_cast<double>(g_allocations - allocations) / deliveries};
}

double peer(int sends) {
    std::vector<std::function<void(GameAction&)>> handlers;
    // The handlers are stored before the clock starts, so growing the vector costs the measured
    // loop nothing.
    for (int i = 0; i < k_handlers; ++i)
        handlers.emplace_back([](GameAction&) { g_sink = g_sink + 1; });
    GameAction action(k_take_obj);
    const long long calls_before = g_sink;
    const auto start = Clock::now();
    for (int i = 0; i < sends; ++i)
        for (auto& handler : handlers)
            handler(action);
    const auto elapsed = Clock::now() - start;
    return nanoseconds(elapsed) / static_cast<double>(g_sink - calls_before);
}

} // namespace

int main() {
    const int sends = 1'000'000;
    const Figure plain = bus(sends, false);
    const double loop = peer(sends);
    const Figure nested = bus(10'000, true);
    std::printf("handlers per kind: %d\n", k_handlers);
    std::printf("bus:  %.2f ns per handler call, %.3f allocations per delivery\n",
                plain.ns_per_call, plain.allocations_per_delivery);
    std::printf("peer: %.2f ns per handler call (a loop over the same std::functions)\n", loop);
    std::printf("bus, nested sends: %.2f ns per handler call, %.3f allocations per delivery\n",
                nested.ns_per_call, nested.allocations_per_delivery);
    std::printf("ratio bus/peer: %.2f\n", plain.ns_per_call / loop);
    // The exit code depends on allocations alone, not on the times. One allocation in 1'000'000
    // deliveries prints as 0.000 but is still above zero and fails the run.
    if (plain.allocations_per_delivery > 0.0 || nested.allocations_per_delivery > 0.0) {
        std::fprintf(stderr, "deliveries allocated\n");
        return 1;
    }
    return 0;
}

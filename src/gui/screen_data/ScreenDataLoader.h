// The background preparation of screen data: a table of tickets, each with its data, its loader
// thread and whether it is prepared. The game application owns the one loader that every
// request list uses; it starts at most one thread per update (start_next), never a second while
// one is preparing, lowest ticket first, at idle priority, so that preparation only takes the
// processor the main thread leaves. Taking a ticket waits for its thread, or prepares the data
// on the spot when no thread has started for it.
//
// Threads: the table is under the loader's lock, which is never held while a data is prepared
// or a thread is waited for; a data is prepared by one thread only (its loader thread, or a
// caller that prepares it in place, which the others then wait for). A failure inside prepare
// is kept with the entry and raised again by take, on the taking thread.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "platform/core/types.h"
#include "zorva/math/Point2.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
}

namespace zorva::game::gui {

class ScreenDataBasic;
class ScreenDataRequests;

class ScreenDataLoader {
public:
    // What state answers.
    static constexpr int k_unknown = 0;   // the ticket is not in the table
    static constexpr int k_preparing = 1; // waiting for its thread, or being prepared
    static constexpr int k_prepared = 2;  // prepare has returned (or failed)
    static constexpr int k_no_ticket = -1;

    // One line of the debug overlay.
    struct DebugLine {
        std::string text;
        Lumo::Color color;
        math::Point2<int> position;
    };

    ScreenDataLoader();
    // Joins every thread.
    ~ScreenDataLoader();
    ScreenDataLoader(const ScreenDataLoader&) = delete;
    ScreenDataLoader& operator=(const ScreenDataLoader&) = delete;

    // A new ticket for the data. Without background the data is prepared at once on the calling
    // thread (a failure then raises here, the entry still counting as prepared).
    int add(std::shared_ptr<ScreenDataBasic> data, bool background);
    // Once per update: unless a thread is still preparing, starts one for the lowest ticket that
    // is neither prepared nor being prepared.
    void start_next();
    int state(int ticket) const;
    // Whether a loader thread was started for the ticket (for the tests and the diagnostics).
    bool has_thread(int ticket) const;
    // The ticket's data, prepared, out of the table: waits for the thread preparing it, or
    // prepares it here when none has started. Empty for a ticket not in the table; a failure of
    // the preparation raises here.
    std::shared_ptr<ScreenDataBasic> take(int ticket);
    // The ticket's data prepared, still in the table: waits for the thread preparing it, or
    // prepares it here when none has started. A failure stays for take to raise.
    void finish(int ticket);
    // Out of the table, after its preparation (when one is running) has ended.
    void remove(int ticket);
    // Waits for every preparation and empties the table.
    void join_all();

    // The overlay at (700, 100 + 20 × position) in the language skin's "DebugFont": each
    // entry's description (or "screen" without data) + " is loaded" in green when prepared, else
    // + " is loading" in red.
    void draw_debug(Lumo::Graphics& g) const;
    std::vector<DebugLine> debug_lines() const;

    // The next ticket handed out.
    void set_next_ticket_for_testing(int ticket);

private:
    friend class ScreenDataRequests;
    // A ticket's entry: its data, its loader thread and whether it is prepared.
    struct ScreenDataLoadingData;
    struct ThreadStart;

    // Enters the data under a new ticket; claimed, it is prepared by the caller, who then calls
    // prepare_claimed_.
    std::pair<int, std::shared_ptr<ScreenDataLoadingData>>
    register_(std::shared_ptr<ScreenDataBasic> data, bool claimed);
    // Prepares a claimed entry on the calling thread; a failure is kept and raised.
    void prepare_claimed_(ScreenDataLoadingData& entry);
    // Prepares the entry's data and marks it prepared; a failure is kept, and logged, not
    // raised.
    void prepare_(ScreenDataLoadingData& entry);
    // Wakes whoever waits for a claimed entry.
    void mark_prepared_(ScreenDataLoadingData& entry);
    // Until the entry's thread or its claiming caller has finished; closes the thread's handle.
    void wait_for_(ScreenDataLoadingData& entry);
    static win::DWORD thread_routine_(win::LPVOID start);

    mutable std::mutex m_lock;          // over the table, the counter and the claims
    std::condition_variable m_prepared; // a claimed entry was prepared
    std::map<int, std::shared_ptr<ScreenDataLoadingData>> m_table; // by ticket
    std::uint32_t m_next_ticket = 0; // counts modulo 2^32; handed out as int, -1 skipped
};

} // namespace zorva::game::gui

/*
 * Keeps screen data in a table under ticket numbers and has each prepared at most once, on a
 * loader thread or in place by a caller. add registers an entry and start_next gives a waiting one
 * a thread; take, remove and join_all move entries out of the table, while finish leaves its entry
 * there for a later take. m_lock guards the table, the thread handles and the claimed flags. The
 * preparation itself runs outside the lock, and its end is announced through done and m_prepared.
 */
#include "gui/screen_data/ScreenDataLoader.h"

#include "gui/screen_data/ScreenDataBasic.h"

#include "framework/graphics/drawing/Graphics.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/thread.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <atomic>
#include <exception>
#include <ostream>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr int k_debug_x = 700;
constexpr int k_debug_y = 100;
constexpr int k_debug_line_height = 20;
const char* const k_debug_font = "DebugFont";

} // namespace

// An entry with neither a thread nor a claim is still waiting, and whoever changes that under the
// lock becomes the one to prepare it. The handle stays set after done, until wait_for_ collects
// it.
struct ScreenDataLoader::ScreenDataLoadingData {
    win::HANDLE thread = win::INVALID_HANDLE_VALUE; // its loader thread's; under the lock
    std::shared_ptr<ScreenDataBasic> data;
    std::atomic<bool> done{false}; // set once, by the thread that prepared it
    bool claimed = false;          // a caller prepares it in place; under the lock
    std::exception_ptr failure;    // of prepare; written before done, read after it
};

// What a loader thread is handed; it owns it.
struct ScreenDataLoader::ThreadStart {
    ScreenDataLoader* loader;
    std::shared_ptr<ScreenDataLoadingData> entry;
};

ScreenDataLoader::ScreenDataLoader() = default;

ScreenDataLoader::~ScreenDataLoader() {
    // Loader threads hold a plain pointer to this object, so those of the entries still in the
    // table must end before its members go.
    join_all();
}

int ScreenDataLoader::add(std::shared_ptr<ScreenDataBasic> data, bool background) {
    // Claimed from the moment it enters the table, so start_next cannot give it a thread before
    // the preparation below begins.
    auto [ticket, entry] = register_(std::move(data), !background);
    if (!background)
        prepare_claimed_(*entry);
    return ticket;
}

std::pair<int, std::shared_ptr<ScreenDataLoader::ScreenDataLoadingData>>
ScreenDataLoader::register_(std::shared_ptr<ScreenDataBasic> data, bool claimed) {
    auto entry = std::make_shared<ScreenDataLoadingData>();
    entry->data = std::move(data);
    entry->claimed = claimed;
    std::lock_guard<std::mutex> hold(m_lock);
    // The counter is unsigned, so it wraps without undefined behavior: at 4294967294 the ticket is
    // -2, the increment reaches -1, and the next ticket becomes 0.
    const int ticket = static_cast<int>(m_next_ticket);
    // -1 means no ticket: after 2^32 tickets the counter passes over it.
    if (static_cast<int>(++m_next_ticket) == k_no_ticket)
        ++m_next_ticket;
    m_table[ticket] = entry;
    return {ticket, entry};
}

void ScreenDataLoader::start_next() {
    std::lock_guard<std::mutex> hold(m_lock);
    // One running thread among the table's entries is enough to hold back the next. A finished one
    // does not count, even if its handle has not been collected yet.
    for (const auto& [ticket, entry] : m_table)
        if (entry->thread != win::INVALID_HANDLE_VALUE && !entry->done.load())
            return;
    for (const auto& [ticket, entry] : m_table) {
        if (entry->done.load() || entry->thread != win::INVALID_HANDLE_VALUE || entry->claimed)
            continue;
        // Shares ownership of the entry, which therefore outlives its removal from the table while
        // the thread works on it.
        auto* start = new ThreadStart{this, entry};
        win::HANDLE thread = win::CreateThread(nullptr, 0, &thread_routine_, start, 0, nullptr);
        if (!thread) {
            // Still waiting: the next update tries again, or its take prepares it in place.
            delete start;
            log_error.message("ScreenDataLoader: no thread for ")
                << (entry->data ? entry->data->description() : std::string("screen")) << std::endl;
            return;
        }
        // Still under the lock: the new thread needs it to set done, so the entry cannot become
        // done before its handle is stored.
        entry->thread = thread;
        win::SetThreadPriority(thread, win::THREAD_PRIORITY_IDLE);
        return;
    }
}

win::DWORD ScreenDataLoader::thread_routine_(win::LPVOID parameter) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
    start->loader->prepare_(*start->entry);
    return 0;
}

// Errors stop here, because one that left the thread routine would end the process; take raises
// the stored failure instead. An entry without data simply counts as prepared.
void ScreenDataLoader::prepare_(ScreenDataLoadingData& entry) {
    if (entry.data && !entry.done.load(std::memory_order_acquire)) {
        try {
            entry.data->prepare();
        } catch (const std::exception& error) {
            log_error.message("ScreenDataLoader: preparing ")
                << entry.data->description() << " failed: " << error.what() << std::endl;
            entry.failure = std::current_exception();
        } catch (...) {
            log_error.message("ScreenDataLoader: preparing ")
                << entry.data->description() << " failed" << std::endl;
            entry.failure = std::current_exception();
        }
    }
    mark_prepared_(entry);
}

void ScreenDataLoader::mark_prepared_(ScreenDataLoadingData& entry) {
    {
        // done is atomic, but the lock is still needed: without it the change could fall between a
        // waiter's test and its sleep, and the notice would be missed.
        std::lock_guard<std::mutex> hold(m_lock);
        entry.done.store(true, std::memory_order_release);
    }
    // Callers waiting for different entries share this condition, so all are woken and each tests
    // its own entry.
    m_prepared.notify_all();
}

// The caller must have set claimed under the lock beforehand. The entry is marked prepared before
// the error is raised again, so other waiters are released after a failure too.
void ScreenDataLoader::prepare_claimed_(ScreenDataLoadingData& entry) {
    try {
        if (entry.data)
            entry.data->prepare();
    } catch (...) {
        entry.failure = std::current_exception();
    }
    mark_prepared_(entry);
    if (entry.failure)
        std::rethrow_exception(entry.failure);
}

void ScreenDataLoader::wait_for_(ScreenDataLoadingData& entry) {
    win::HANDLE thread = win::INVALID_HANDLE_VALUE;
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // Taking the handle out under the lock leaves one caller to wait on it and close it.
        thread = std::exchange(entry.thread, win::INVALID_HANDLE_VALUE);
        if (thread == win::INVALID_HANDLE_VALUE) {
            // Prepared in place by another caller: the preparation ends with a notice.
            if (entry.claimed)
                m_prepared.wait(hold, [&] { return entry.done.load(std::memory_order_acquire); });
            // An entry that was neither started nor claimed returns at once, which lets remove and
            // join_all drop it unprepared.
            return;
        }
    }
    // Waits without the lock, since the thread needs it in mark_prepared_ and could otherwise
    // never end.
    win::WaitForSingleObject(thread, win::INFINITE);
    win::CloseHandle(thread);
}

int ScreenDataLoader::state(int ticket) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_table.find(ticket);
    if (found == m_table.end())
        return k_unknown;
    // A failed preparation also counts as prepared; the error comes out in take.
    return found->second->done.load(std::memory_order_acquire) ? k_prepared : k_preparing;
}

bool ScreenDataLoader::has_thread(int ticket) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_table.find(ticket);
    return found != m_table.end() && found->second->thread != win::INVALID_HANDLE_VALUE;
}

// A ticket can be taken once: a second take finds no entry and gives null, as for an unknown
// ticket.
std::shared_ptr<ScreenDataBasic> ScreenDataLoader::take(int ticket) {
    std::shared_ptr<ScreenDataLoadingData> entry;
    bool prepare_here = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_table.find(ticket);
        if (found == m_table.end())
            return nullptr;
        entry = std::move(found->second);
        m_table.erase(found);
        // Out of the table no thread can start for it: nobody else will prepare it.
        if (!entry->done.load() && entry->thread == win::INVALID_HANDLE_VALUE && !entry->claimed) {
            entry->claimed = true;
            prepare_here = true;
        }
    }
    if (prepare_here)
        prepare_claimed_(*entry);
    else
        wait_for_(*entry);
    // Raises a failure left by a loader thread or by an earlier finish; one from preparing it here
    // has already been raised above.
    if (entry->failure)
        std::rethrow_exception(entry->failure);
    return entry->data;
}

void ScreenDataLoader::finish(int ticket) {
    std::shared_ptr<ScreenDataLoadingData> entry;
    {
        std::unique_lock<std::mutex> hold(m_lock);
        auto found = m_table.find(ticket);
        if (found == m_table.end())
            return;
        entry = found->second;
        if (entry->done.load() || entry->thread != win::INVALID_HANDLE_VALUE || entry->claimed) {
            // Waits for the notice and not for the thread, leaving the handle for take to collect.
            // The copied pointer keeps the entry alive if another caller takes it meanwhile.
            m_prepared.wait(hold, [&] { return entry->done.load(std::memory_order_acquire); });
            return;
        }
        entry->claimed = true;
    }
    try {
        prepare_claimed_(*entry);
    } catch (...) {
        // Kept with the entry: its take raises it.
    }
}

// Waits for a preparation already under way, then drops the data along with any failure.
void ScreenDataLoader::remove(int ticket) {
    std::shared_ptr<ScreenDataLoadingData> entry;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_table.find(ticket);
        if (found == m_table.end())
            return;
        entry = std::move(found->second);
        m_table.erase(found);
    }
    wait_for_(*entry);
}

void ScreenDataLoader::join_all() {
    // A preparation that ends meanwhile may add entries of its own (a level its start dialog).
    for (;;) {
        std::map<int, std::shared_ptr<ScreenDataLoadingData>> table;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_table.empty())
                return;
            // Swapped out so that the waiting happens without the lock, which the ending
            // preparations need. The loop goes on until it finds the table empty.
            table.swap(m_table);
        }
        for (auto& [ticket, entry] : table)
            wait_for_(*entry);
    }
}

// The lines stand at y 100, 120, 140 and so on, in ticket order. A failed preparation is shown as
// loaded too.
std::vector<ScreenDataLoader::DebugLine> ScreenDataLoader::debug_lines() const {
    std::vector<DebugLine> lines;
    std::lock_guard<std::mutex> hold(m_lock);
    int y = k_debug_y;
    for (const auto& [ticket, entry] : m_table) {
        const bool done = entry->done.load(std::memory_order_acquire);
        DebugLine line;
        line.text = (entry->data ? entry->data->description() : std::string("screen")) + " is " +
                    (done ? "loaded" : "loading");
        line.color = done ? Lumo::Color(0, 255, 0) : Lumo::Color(255, 0, 0);
        line.position = {k_debug_x, y};
        lines.push_back(std::move(line));
        y += k_debug_line_height;
    }
    return lines;
}

void ScreenDataLoader::draw_debug(Lumo::Graphics& g) const {
    // Works on a copy of the lines, so the lock is not held while drawing.
    const std::vector<DebugLine> lines = debug_lines();
    if (lines.empty() || !lumo::skin_exists())
        return;
    Lumo::Font* font = lumo::skin().find_font(k_debug_font);
    if (!font)
        return;
    Lumo::Graphics text(&g);
    text.set_font(font);
    for (const DebugLine& line : lines) {
        text.set_color(line.color);
        text.draw_string(to_wstring(line.text), line.position.x, line.position.y);
    }
}

// Lets a test start just below the wrap: after -2 the next ticket is 0.
void ScreenDataLoader::set_next_ticket_for_testing(int ticket) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_next_ticket = static_cast<std::uint32_t>(ticket);
}

} // namespace zorva::game::gui

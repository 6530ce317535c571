// One owner's requests for screen data (the game application's, the level-action runner's, the
// game desktop's): each data it asked for, how many times, and the loader ticket that prepares
// it. Two data that describe the same screen (equals) share one entry, and the object requested
// first is the one prepared and handed back. Taking a data builds its screen through the
// builder of its kind (screen_builders.h).
//
// Threads: the main thread uses a list; a level's preparation on a loader thread requests its
// start dialog from the application's list. The entries are under the list's lock, which is
// never held while a data is prepared or a thread is waited for.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace zorva::game::gui {

class BasicScreen;
class ScreenDataBasic;
class ScreenDataLoader;

class ScreenDataRequests {
public:
    // Over that loader; null uses the application's (screen_data_loader()), looked up at each
    // operation, so that a list outliving the application only lets its entries go.
    explicit ScreenDataRequests(ScreenDataLoader* loader = nullptr);
    // Cancels every request.
    ~ScreenDataRequests();
    ScreenDataRequests(const ScreenDataRequests&) = delete;
    ScreenDataRequests& operator=(const ScreenDataRequests&) = delete;

    // Counts one more use of the data's entry. A data no entry equals gets one, and a ticket of
    // the loader: prepared at once on this thread without background (a failure raises here),
    // else by a loader thread. An equal data already listed only counts; the new object is not
    // kept. Nothing for an empty data.
    void request(const std::shared_ptr<ScreenDataBasic>& data, bool background);
    // The loader's state of the entry's ticket (ScreenDataLoader::k_unknown without an entry).
    int state(const std::shared_ptr<ScreenDataBasic>& data) const;
    // The preparation's progress of a listed level (0 to 1); 0 for every other data.
    float progress(const std::shared_ptr<ScreenDataBasic>& data) const;
    // The listed data prepared now (ScreenDataLoader::finish); nothing without an entry.
    void finish(const std::shared_ptr<ScreenDataBasic>& data);
    // The screen of the data, prepared: the listed object when the loader has its ticket (waiting
    // for its thread), else the given data prepared here. The entry then counts one use less and
    // goes at 0. Empty for an empty data and when no screen of the data's kind can be built. A
    // failure of the preparation raises here.
    std::shared_ptr<BasicScreen> take(const std::shared_ptr<ScreenDataBasic>& data);
    // One use less; at 0 the ticket leaves the loader (after its running preparation) and the
    // entry goes.
    void release(const std::shared_ptr<ScreenDataBasic>& data);
    // Every count to 0; the entries stay, so the next take of any of them removes it.
    void clear_use_counts();
    // Every ticket out of the loader (each after its running preparation), then every entry.
    void cancel_all();

    // The use count of the data's entry; -1 without one (for the tests and the diagnostics).
    int use_count(const std::shared_ptr<ScreenDataBasic>& data) const;
    std::size_t size() const;

private:
    struct Entry {
        std::shared_ptr<ScreenDataBasic> data; // the object requested first
        int use_count = 0;
        int ticket = -1;
    };

    ScreenDataLoader* loader_() const;
    // The first entry whose data equals the given one, in list order; end() for none. Under the
    // lock.
    std::vector<Entry>::iterator find_(const ScreenDataBasic& data);
    std::vector<Entry>::const_iterator find_(const ScreenDataBasic& data) const;
    // The ticket of the first entry equal to the data; k_no_ticket for none. Takes the lock.
    int ticket_of_(const ScreenDataBasic& data) const;
    // The last entry takes its place. Under the lock.
    void erase_(std::vector<Entry>::iterator entry);

    ScreenDataLoader* m_loader; // null: the application's
    mutable std::mutex m_lock;  // over the entries
    std::vector<Entry> m_entries;
};

} // namespace zorva::game::gui

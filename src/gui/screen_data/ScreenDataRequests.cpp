/*
 * Keeps a use-counted list of requested screen data and turns a taken data into its screen. A
 * request enters the data in the loader and stores the ticket; later calls find the entry by
 * equality and go to the loader with that ticket. Taking hands the prepared data to build_screen
 * and counts the entry down, and the entry goes at 0. Calls that can wait for a preparation copy
 * the ticket under the list's lock and release it first, since a preparation on a loader thread
 * may itself request data from the same list and would otherwise block forever.
 */
#include "gui/screen_data/ScreenDataRequests.h"

#include "gui/app/game_functions.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/ScreenDataBasic.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/screen_builders.h"
#include "gui/screens/BasicScreen.h"

#include <exception>
#include <utility>

namespace zorva::game::gui {

ScreenDataRequests::ScreenDataRequests(ScreenDataLoader* loader) : m_loader(loader) {}

ScreenDataRequests::~ScreenDataRequests() {
    cancel_all();
}

ScreenDataLoader* ScreenDataRequests::loader_() const {
    return m_loader ? m_loader : screen_data_loader();
}

// Asks each listed object in turn whether it equals the given one. The entry's data needs no null
// check, because request turns empty data away.
std::vector<ScreenDataRequests::Entry>::iterator
ScreenDataRequests::find_(const ScreenDataBasic& data) {
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
        if (entry->data->equals(data))
            return entry;
    return m_entries.end();
}

std::vector<ScreenDataRequests::Entry>::const_iterator
ScreenDataRequests::find_(const ScreenDataBasic& data) const {
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
        if (entry->data->equals(data))
            return entry;
    return m_entries.end();
}

// Fills the gap with the last entry instead of shifting the rest: erasing B from A, B, C, D leaves
// A, D, C. The last entry is only popped, as it would otherwise be moved onto itself.
void ScreenDataRequests::erase_(std::vector<Entry>::iterator entry) {
    if (entry != std::prev(m_entries.end()))
        *entry = std::move(m_entries.back());
    m_entries.pop_back();
}

void ScreenDataRequests::request(const std::shared_ptr<ScreenDataBasic>& data, bool background) {
    if (!data)
        return;
    ScreenDataLoader* loader = loader_();
    std::shared_ptr<ScreenDataLoader::ScreenDataLoadingData> prepare_here;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = find_(*data);
        if (found == m_entries.end()) {
            Entry entry{data, 0, ScreenDataLoader::k_no_ticket};
            if (loader) {
                // Claimed now, so that no loader thread starts for it; prepared below, unlocked.
                auto [ticket, loading] = loader->register_(data, !background);
                entry.ticket = ticket;
                if (!background)
                    prepare_here = std::move(loading);
            }
            m_entries.push_back(std::move(entry));
            found = std::prev(m_entries.end());
        }
        // A new entry goes from 0 to 1 here. An equal request later makes it 2 and leaves
        // prepare_here empty, so it returns without preparing or waiting, even without background.
        ++found->use_count;
    }
    // A failure raised here leaves the entry listed and counted, so a take, a release or a cancel
    // is still needed to remove it.
    if (prepare_here)
        loader->prepare_claimed_(*prepare_here);
}

int ScreenDataRequests::ticket_of_(const ScreenDataBasic& data) const {
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = find_(data);
    return found != m_entries.end() ? found->ticket : ScreenDataLoader::k_no_ticket;
}

int ScreenDataRequests::state(const std::shared_ptr<ScreenDataBasic>& data) const {
    ScreenDataLoader* loader = loader_();
    if (!data || !loader)
        return ScreenDataLoader::k_unknown;
    return loader->state(ticket_of_(*data));
}

void ScreenDataRequests::finish(const std::shared_ptr<ScreenDataBasic>& data) {
    // No ticket is in no loader's table: the loader then does nothing.
    if (ScreenDataLoader* loader = loader_(); data && loader)
        loader->finish(ticket_of_(*data));
}

float ScreenDataRequests::progress(const std::shared_ptr<ScreenDataBasic>& data) const {
    if (!data)
        return 0.0f;
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = find_(*data);
    if (found == m_entries.end())
        return 0.0f;
    // Read from the listed object, the one given to the loader; the argument may be an equal
    // object that nobody prepares.
    const auto* level = dynamic_cast<const GameScreenData*>(found->data.get());
    return level ? level->progress() : 0.0f;
}

std::shared_ptr<BasicScreen>
ScreenDataRequests::take(const std::shared_ptr<ScreenDataBasic>& data) {
    if (!data)
        return nullptr;
    ScreenDataLoader* loader = loader_();
    std::shared_ptr<ScreenDataBasic> listed;
    int ticket = ScreenDataLoader::k_no_ticket;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = find_(*data);
        if (found != m_entries.end()) {
            listed = found->data;
            ticket = found->ticket;
        }
    }
    std::shared_ptr<ScreenDataBasic> prepared;
    std::exception_ptr failure;
    // A failure is held back until the entry has been counted down, so a failed take uses up its
    // request as a successful one does.
    try {
        if (loader)
            prepared = loader->take(ticket);
        // A ticket the loader does not know (never requested, or taken before): prepared here.
        if (!prepared) {
            data->prepare();
            prepared = data;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Holding listed keeps the object alive, so no later entry can have the same address and be
    // counted down by mistake.
    if (listed) {
        std::lock_guard<std::mutex> hold(m_lock);
        // Found again by identity: the list may have changed while the data was prepared.
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->data != listed)
                continue;
            // After two requests the first take leaves 1, and the entry keeps a ticket that is no
            // longer in the loader's table; the second take then prepares the object it was given.
            // A count cleared to 0 stays 0 and the entry goes.
            if (entry->use_count > 0)
                --entry->use_count;
            if (entry->use_count == 0)
                erase_(entry);
            break;
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return build_screen(*prepared);
}

void ScreenDataRequests::release(const std::shared_ptr<ScreenDataBasic>& data) {
    if (!data)
        return;
    int ticket = ScreenDataLoader::k_no_ticket;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = find_(*data);
        if (found == m_entries.end())
            return;
        if (found->use_count > 0)
            --found->use_count;
        if (found->use_count != 0)
            return;
        ticket = found->ticket;
        erase_(found);
    }
    if (ScreenDataLoader* loader = loader_())
        loader->remove(ticket);
}

void ScreenDataRequests::clear_use_counts() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (Entry& entry : m_entries)
        entry.use_count = 0;
}

void ScreenDataRequests::cancel_all() {
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Emptied in one step, so that the waits in remove run without the lock while the local
        // list keeps the data alive.
        entries.swap(m_entries);
    }
    if (ScreenDataLoader* loader = loader_())
        for (const Entry& entry : entries)
            loader->remove(entry.ticket);
}

int ScreenDataRequests::use_count(const std::shared_ptr<ScreenDataBasic>& data) const {
    if (!data)
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = find_(*data);
    return found == m_entries.end() ? -1 : found->use_count;
}

std::size_t ScreenDataRequests::size() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_entries.size();
}

} // namespace zorva::game::gui

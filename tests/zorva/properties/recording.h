// Updaters and listeners that write what they hear into one shared journal.
#pragma once

#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyManager.h"
#include "zorva/properties/PropertyManagerEvents.h"
#include "zorva/properties/PropertyValueUpdater.h"

#include <memory>
#include <string>
#include <vector>

namespace zorva::testing {

using Journal = std::vector<std::string>;

class RecordingUpdater : public properties::PropertyValueUpdaterBase {
public:
    RecordingUpdater(Journal* journal, std::string tag) : m_journal(journal), m_tag(tag) {}
    // Tag u and text 2 give the entry u=2.
    void update(const std::string& value) override { m_journal->push_back(m_tag + "=" + value); }

private:
    Journal* m_journal;
    std::string m_tag; // names the updater in the journal
};

// Stores the journal's address. The updater may stay registered after the call that took it, so
// the journal must outlive every change that can still reach it.
inline std::shared_ptr<RecordingUpdater> recorder(Journal& journal, const std::string& tag) {
    return std::make_shared<RecordingUpdater>(&journal, tag);
}

// Uses neither the Properties nor the holder passed in, and its constructor doesn't register it: a
// test adds and removes it itself.
class RecordingListener : public properties::PropertyManagerEvents {
public:
    RecordingListener(Journal* journal, const properties::PropertyManager* manager)
        : m_journal(journal), m_manager(manager) {}
    void on_properties_added(properties::Properties*) override { m_journal->push_back("added"); }
    // Reads the flag at the moment of the call, which shows whether the notification came before
    // or after the manager was marked modified.
    void on_property_changed(properties::Property* property) override {
        m_journal->push_back("changed " + property->name() +
                             (m_manager->is_modified() ? " (modified)" : " (clean)"));
    }
    void on_holder_created(properties::PropertyHolder*) override {
        m_journal->push_back("holder+");
    }
    void on_holder_destroyed(properties::PropertyHolder*) override {
        m_journal->push_back("holder-");
    }

private:
    Journal* m_journal;
    const properties::PropertyManager* m_manager; // whose modified flag is noted
};

} // namespace zorva::testing

/*
 * Keeps named Properties in a map, moves them to and from a binary file, and keeps holders, links
 * and listeners in step. Loading parses the file into a separate map before the held Properties
 * change; saving goes through a temporary file. Adding, removing and on_property_changed set
 * m_modified, which save_if_modified and the destructor consult. Holders keep plain pointers, so
 * they are detached before their Properties leave the map.
 */
#include "zorva/properties/PropertyManager.h"

#include "zorva/io/files/FStream.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyHolder.h"
#include "zorva/properties/PropertyManagerEvents.h"

#include "platform/fs/files.h"
#include "platform/fs/replace_file.h"

#include <cstdint>
#include <exception>
#include <vector>

namespace zorva::properties {

namespace {

LogChannel g_io_errors("zorva.io", 1, 0);

constexpr std::uint32_t k_write_mode = 0x12; // write, truncate
constexpr std::uint32_t k_read_mode = 1;
constexpr std::uint32_t k_mask = io::Stream::k_default_exceptions;
// The least a record or a property entry takes: a string length and a count, or two lengths.
constexpr std::streamoff k_min_entry_size = 8;

// The layout is a zero, the record count, then for each record its name, its entry count and its
// name and value pairs. Transient items are filtered into lists first because each count precedes
// what it counts: three Properties with one transient give a count of 2.
void write_properties_(io::OStream& out,
                       const std::map<std::string, std::shared_ptr<Properties>>& all) {
    std::vector<const Properties*> records;
    for (const auto& [name, properties] : all)
        if (!properties->is_transient())
            records.push_back(properties.get());
    out << std::int32_t{0} << static_cast<std::uint32_t>(records.size());
    for (const Properties* record : records) {
        std::vector<const Property*> entries;
        for (const Property* property : record->property_list())
            if (!property->is_transient())
                entries.push_back(property);
        out.write_string(record->name());
        out << static_cast<std::uint32_t>(entries.size());
        for (const Property* property : entries) {
            out.write_string(property->name());
            out.write_string(property->value());
        }
    }
}

// A count read from the file must fit in what is left of it.
bool count_fits_(io::IStream& in, std::uint32_t count) {
    // A negative number of bytes left lets any count pass. Otherwise 80 bytes left allow at most
    // 10 entries, so a damaged count is refused before the loops start on it.
    std::streamoff left = in.bytes_left();
    return left < 0 || static_cast<std::streamoff>(count) <= left / k_min_entry_size;
}

} // namespace

PropertyManager::PropertyManager() = default;

PropertyManager::~PropertyManager() {
    if (!m_read_only && m_modified && !m_file_name.empty()) {
        if (m_own_file_format) {
            g_io_errors.message("Unsaved property changes of ") << m_file_name << std::endl;
        } else {
            // An exception leaving a destructor would end the program, and save raises when the
            // temporary file cannot be opened. The qualified call states what happens here anyway:
            // the derived part is already gone, so its override cannot run.
            try {
                PropertyManager::save(m_file_name.c_str());
            } catch (const std::exception& error) {
                g_io_errors.message("Failed to save ")
                    << m_file_name << ": " << error.what() << std::endl;
            }
        }
        m_modified = false;
    }
    // Holders may outlive the manager. With both pointers null they answer defaults, and their
    // destructors skip unregistering.
    for (PropertyHolder* holder : m_holders) {
        holder->m_manager = nullptr;
        holder->m_properties = nullptr;
    }
    clear_();
}

void PropertyManager::clear_() {
    // Moving the map out first means m_properties is already empty when the Properties are
    // released at the end of the function. Those still shared elsewhere live on without a manager.
    auto all = std::move(m_properties);
    m_properties.clear();
    for (auto& [name, properties] : all)
        properties->m_manager = nullptr;
}

// Holders bound before this call stay detached, even when the new file has Properties of the same
// name: nothing here binds them again.
void PropertyManager::open(const char* path) {
    m_file_name = path ? path : "";
    for (PropertyHolder* holder : m_holders)
        holder->m_properties = nullptr;
    clear_();
    load(path);
    m_modified = false;
}

void PropertyManager::save_if_modified() {
    if (m_read_only || !m_modified || m_file_name.empty())
        return;
    save(m_file_name.c_str());
    m_modified = false;
}

void PropertyManager::save(const char* path) {
    create_directories(path);
    bool saved = win::replace_file(path, [&](const std::string& temporary) {
        bool written = false;
        io::OFStream out;
        out.open(temporary.c_str(), k_write_mode, k_mask);
        try {
            write_properties_(out, m_properties);
            written = out.good();
        } catch (const std::exception& error) {
            g_io_errors.message("Failed to write ")
                << temporary << ": " << error.what() << std::endl;
        }
        try {
            // The close stands first in the expression so that it also runs after a failed write.
            // Buffered data may reach the disk only then, so its result counts too.
            written = out.close() && written;
        } catch (const std::exception&) {
            written = false;
        }
        return written;
    });
    if (!saved)
        g_io_errors.message("Failed to save properties to ")
            << path << "; the old file is kept" << std::endl;
}

void PropertyManager::load(const char* path) {
    io::IFStream in;
    in.open(path, k_read_mode, k_mask);
    // Filled apart from m_properties, so an exception from opening the file leaves the manager as
    // it was.
    std::map<std::string, std::shared_ptr<Properties>> loaded;
    bool whole = false;
    try {
        std::int32_t reserved = 0;
        std::uint32_t records = 0;
        in >> reserved >> records;
        if (!count_fits_(in, records))
            in.setstate(io::Stream::k_failure);
        for (std::uint32_t r = 0; r < records && in.good(); ++r) {
            std::string name;
            std::uint32_t entries = 0;
            in.read_string(name);
            in >> entries;
            // Failing the stream ends the outer loop and keeps whole false, so the records read so
            // far are dropped as well.
            if (!in.good() || !count_fits_(in, entries)) {
                in.setstate(io::Stream::k_failure);
                break;
            }
            auto properties = std::make_shared<Properties>(name);
            for (std::uint32_t e = 0; e < entries && in.good(); ++e) {
                std::string key, value;
                in.read_string(key);
                in.read_string(value);
                if (in.good())
                    properties->add_property(std::make_shared<Property>(key, value));
            }
            // A later record of the same name replaces an earlier one.
            loaded[name] = std::move(properties);
        }
        whole = in.good();
    } catch (const std::exception& error) {
        g_io_errors.message("Failed to read ") << path << ": " << error.what() << std::endl;
    }
    // Closed before the branch below, since Windows can refuse to rename a file that is still
    // open.
    in.close();
    if (!whole) {
        for (PropertyHolder* holder : m_holders)
            holder->m_properties = nullptr;
        clear_();
        // Designers' edits must never vanish: the broken file is kept for a look.
        const std::string aside = std::string(path) + ".bad";
        // An earlier ".bad" file is overwritten, so just the newest broken one is kept.
        bool kept = win::MoveFileExA(path, aside.c_str(), win::MOVEFILE_REPLACE_EXISTING);
        g_io_errors.message("Broken property file ")
            << path << (kept ? "; set aside as " + aside : std::string("; left in place"))
            << std::endl;
        return;
    }
    // Outside open this merges: with A and B held and B and C in the file, A stays, B is replaced
    // and its holders detached, and C is added. Listeners are not told of Properties arriving this
    // way.
    for (auto& [name, properties] : loaded) {
        remove_properties(name);
        properties->m_manager = this;
        m_properties[name] = properties;
    }
}

Properties* PropertyManager::find_properties(const std::string& name) const {
    auto found = m_properties.find(name);
    return found == m_properties.end() ? nullptr : found->second.get();
}

// Properties already held under this name are replaced, not returned, and their holders detached;
// callers in PropertyHolder therefore try find_properties first.
Properties* PropertyManager::create_properties(const std::string& name) {
    auto properties = std::make_shared<Properties>(name);
    add_properties(properties);
    return properties.get();
}

void PropertyManager::add_properties(const std::shared_ptr<Properties>& properties) {
    std::shared_ptr<Properties> keep = properties;
    // Properties that change managers arrive without links or holders, because removal from the
    // old manager cuts both.
    if (PropertyManager* owner = properties->m_manager)
        owner->remove_properties(properties->name());
    if (m_properties.count(properties->name()))
        remove_properties(properties->name());
    m_properties[properties->name()] = properties;
    properties->m_manager = this;
    m_modified = true;
    // The loop walks a copy of the set, so a listener may add or remove listeners during the call.
    // One removed midway is still called in this round.
    for (PropertyManagerEvents* listener : std::set<PropertyManagerEvents*>(m_listeners))
        listener->on_properties_added(properties.get());
}

void PropertyManager::remove_properties(const std::string& name) {
    auto found = m_properties.find(name);
    if (found == m_properties.end())
        return;
    // This reference delays destruction until the function returns, so the Properties cannot be
    // destroyed in the middle of the erase.
    std::shared_ptr<Properties> properties = found->second;
    for (PropertyHolder* holder : m_holders)
        if (holder->m_properties == properties.get())
            holder->m_properties = nullptr;
    // Both sets are copied because unlinking may change them while the loops run.
    for (Properties* parent : std::set<Properties*>(properties->m_parents))
        parent->unlink_(properties.get());
    for (Properties* child : std::set<Properties*>(properties->m_children))
        properties->unlink_(child);
    properties->m_manager = nullptr;
    m_properties.erase(name);
    m_modified = true;
}

void PropertyManager::register_holder(PropertyHolder* holder) {
    m_holders.insert(holder);
    for (PropertyManagerEvents* listener : std::set<PropertyManagerEvents*>(m_listeners))
        listener->on_holder_created(holder);
}

void PropertyManager::unregister_holder(PropertyHolder* holder) {
    m_holders.erase(holder);
    // A child holder must not read through a parent that is gone.
    for (PropertyHolder* child : m_holders)
        if (child->m_parent == holder)
            child->m_parent = nullptr;
    // This runs from the holder's base destructor, so listeners receive a holder whose derived
    // part is already gone.
    for (PropertyManagerEvents* listener : std::set<PropertyManagerEvents*>(m_listeners))
        listener->on_holder_destroyed(holder);
}

void PropertyManager::on_property_changed(Property* property) {
    for (PropertyManagerEvents* listener : std::set<PropertyManagerEvents*>(m_listeners))
        listener->on_property_changed(property);
    // Set after the listeners have run, so the mark remains even if one of them saves during the
    // call.
    m_modified = true;
}

} // namespace zorva::properties

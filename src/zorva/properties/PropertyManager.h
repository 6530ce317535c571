// Owns the named Properties of one property file, tells its listeners of changes and saves
// itself when modified. The application layer keeps its managers in a registry and derives
// one with a file format of its own; this class reads and writes a binary format.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

namespace zorva::properties {

class Properties;
class Property;
class PropertyHolder;
class PropertyManagerEvents;

class PropertyManager {
public:
    PropertyManager();
    // Saves the binary file when modified (never for a manager with a format of its own), then
    // leaves the holders detached.
    virtual ~PropertyManager();
    PropertyManager(const PropertyManager&) = delete;
    PropertyManager& operator=(const PropertyManager&) = delete;

    // A file that cannot be read whole is set aside beside itself as ".bad" and the manager
    // left empty. Raises when the file cannot be opened.
    virtual void load(const char* path);
    // Writes a temporary file renamed over the target, so that a failed write keeps the old
    // file. Raises when the temporary file cannot be opened.
    virtual void save(const char* path);

    // Drops everything, loads the file and remembers its name.
    void open(const char* path);
    void save_if_modified();
    void set_read_only(bool read_only) { m_read_only = read_only; }
    bool is_read_only() const { return m_read_only; }
    bool is_modified() const { return m_modified; }
    void set_modified(bool modified) { m_modified = modified; }
    const std::string& file_name() const { return m_file_name; }

    Properties* find_properties(const std::string& name) const;
    Properties* create_properties(const std::string& name);
    // Takes the Properties from a manager they belong to; Properties of the same name here
    // are removed first.
    void add_properties(const std::shared_ptr<Properties>& properties);
    // Detaches the holders using them and unlinks them on both sides.
    void remove_properties(const std::string& name);
    const std::map<std::string, std::shared_ptr<Properties>>& all_properties() const {
        return m_properties;
    }

    void add_listener(PropertyManagerEvents* listener) { m_listeners.insert(listener); }
    void remove_listener(PropertyManagerEvents* listener) { m_listeners.erase(listener); }
    void register_holder(PropertyHolder* holder);
    // The live holders: registered from construction to destruction.
    const std::set<PropertyHolder*>& holders() const { return m_holders; }
    void unregister_holder(PropertyHolder* holder);
    void on_property_changed(Property* property);

protected:
    // A derived manager that loads and saves a format of its own calls this from its
    // constructor: the base destructor then never writes its binary format over that file.
    void set_own_file_format() { m_own_file_format = true; }

private:
    void clear_();

    std::map<std::string, std::shared_ptr<Properties>> m_properties; // by name, owned
    bool m_modified = false;
    bool m_read_only = false; // while set, neither save_if_modified nor the destructor save
    std::string m_file_name;
    std::set<PropertyManagerEvents*> m_listeners; // not owned
    std::set<PropertyHolder*> m_holders;          // registered from construction to destruction
    bool m_own_file_format = false;               // a derived class saves the file
};

} // namespace zorva::properties

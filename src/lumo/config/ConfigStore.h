// A configuration: sections of named value texts, loaded from and saved to a small XML file with
// one element per section and one attribute per value. Keys are a section name, "/@" and an
// attribute name ("app/@dt"). The application configuration (app_config) holds the settings
// every unit registers as a ConfigValueReadOnly; the user configuration (user_config) the
// player's settings, read and written by key.
#pragma once

#include "lumo/config/ConfigAttribute.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zorva::lumo {

class BasicConfigValue;

struct ConfigEntry {
    std::string name; // the attribute name
    ConfigAttribute value;
};

class ConfigStore {
public:
    using Section = std::vector<ConfigEntry>; // insertion order; a name may repeat

    // Split at the first "@": the attribute after it, the section before the one character that
    // precedes it. A key without "@" is both section and attribute.
    static std::pair<std::string, std::string> split_key(const std::string& key);

    // Replaces the sections by the file's. False when the file cannot be opened (no sections
    // then) or does not read whole (a syntax error, elements the file never closes, or an
    // element nested deeper than xml::k_max_path_parts): what was read before stays, and the
    // file is damaged.
    bool load(const std::string& path);
    // Whether the last load opened its file but could not read it whole.
    bool damaged() const { return !m_damaged_file.empty(); }
    // A damaged file is first kept as "<path>.broken"; when that copy cannot be made, nothing
    // is written and the answer is false. Sections and entries whose names are no XML names
    // are left out (logged). False also when the file could not be written or put in place;
    // the old file then stays.
    bool save(const std::string& path);

    // Syncs every registered value, without stopping early; true when any added its key. Each
    // key of disagreeing_keys is first written as a soft check, "config value declared twice
    // with different type or default: " and the key, and its first declaration wins.
    bool sync_values();
    void register_value(BasicConfigValue* value);
    void unregister_value(BasicConfigValue* value);
    // In registration order.
    const std::vector<BasicConfigValue*>& registered_values() const { return m_values; }
    // The keys that two registered values declare with different types or default texts, each
    // once, in the order of their first declarations.
    std::vector<std::string> disagreeing_keys() const;

    bool exists(const std::string& key) const;
    // The first entry of that name in the key's section; null when none.
    const ConfigEntry* find(const std::string& key) const;
    // Appends, whether or not the name is there already.
    void add(const std::string& key, const std::string& text);

    // For bool, int, unsigned int, float and std::string: the converted text, or the default
    // when the key is absent. A text that does not convert raises.
    template <class T>
    T get(const std::string& key, const T& default_value) const;
    // An existing entry takes the value's number text (a bool as "1" or "0"); a missing
    // one is added with ConfigAttribute's text (a bool as "true" or "false").
    template <class T>
    void set(const std::string& key, const T& value);

    const std::map<std::string, Section>& sections() const { return m_sections; }

private:
    ConfigEntry* find_(const std::string& key);

    std::vector<BasicConfigValue*> m_values;   // registration order; not owned
    std::map<std::string, Section> m_sections; // a section exists while it holds an entry
    std::string m_damaged_file; // the path the last load could not read whole; empty when none
};

// The two process-wide stores, created on first use.
ConfigStore& app_config();
ConfigStore& user_config();

} // namespace zorva::lumo

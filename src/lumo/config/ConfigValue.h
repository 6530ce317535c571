// A setting a unit reads: declared static, it registers with the application configuration
// before the entry point runs, and the start-up pass (ConfigStore::sync_values) gives it the
// file's text, adding the key with its default when the file lacks it.
//     static zorva::lumo::ConfigValueReadOnly<float> g_dt("app/@dt", 0.032f);
#pragma once

#include "lumo/config/ConfigStore.h"

#include <string>

namespace zorva::lumo {

class BasicConfigValue {
public:
    virtual ~BasicConfigValue() = default;
    // Takes the value from the application configuration; true when the key had to be added.
    virtual bool sync() = 0;
};

// For bool, int, unsigned int, float and std::string.
template <class T>
class ConfigValueReadOnly : public BasicConfigValue {
public:
    ConfigValueReadOnly(std::string key, T default_value)
        : m_default(std::move(default_value)), m_value(m_default), m_key(std::move(key)) {
        app_config().register_value(this);
    }
    // The copy is not registered.
    ConfigValueReadOnly(const ConfigValueReadOnly& other)
        : BasicConfigValue(), m_default(other.m_default), m_value(other.m_value),
          m_key(other.m_key) {}
    ConfigValueReadOnly& operator=(const ConfigValueReadOnly&) = delete;
    // A value that goes before the store's next pass must not be left in its list.
    ~ConfigValueReadOnly() override { app_config().unregister_value(this); }

    bool sync() override {
        ConfigStore& store = app_config();
        bool added = !store.exists(m_key);
        if (added)
            store.set(m_key, m_default);
        m_value = store.get(m_key, T{});
        return added;
    }

    const T& value() const { return m_value; }
    const std::string& key() const { return m_key; }

private:
    T m_default;
    T m_value; // the default until the first sync
    std::string m_key;
};

} // namespace zorva::lumo

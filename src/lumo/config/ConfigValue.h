// A setting a unit reads: declared static, it registers with the application configuration
// before the entry point runs, and the start-up pass (ConfigStore::sync_values) gives it the
// file's text, adding the key with its default when the file lacks it. Until then it reads
// false, 0 or empty, not the default.
//     static zorva::lumo::ConfigValueReadOnly<float> g_dt("app/@dt", 0.032f);
#pragma once

#include "lumo/config/ConfigStore.h"

#include <string>
#include <string_view>
#include <utility>

namespace zorva::lumo {

// The type a declaration names, as the declaration check compares it.
template <class T>
constexpr std::string_view config_type_tag();
template <>
constexpr std::string_view config_type_tag<bool>() {
    return "bool";
}
template <>
constexpr std::string_view config_type_tag<int>() {
    return "int";
}
template <>
constexpr std::string_view config_type_tag<unsigned int>() {
    return "unsigned int";
}
template <>
constexpr std::string_view config_type_tag<float>() {
    return "float";
}
template <>
constexpr std::string_view config_type_tag<std::string>() {
    return "string";
}

class BasicConfigValue {
public:
    virtual ~BasicConfigValue() = default;
    // Takes the value from the application configuration; true when the key had to be added.
    virtual bool sync() = 0;

    const std::string& key() const { return m_key; }
    // "bool", "int", "unsigned int", "float" or "string".
    std::string_view type_tag() const { return m_type_tag; }
    // The text the key is created with when the file lacks it. Two declarations of one key
    // agree when their tags and these texts are equal; their values play no part.
    const std::string& declared_default() const { return m_declared_default; }

protected:
    BasicConfigValue(std::string key, std::string_view type_tag, std::string declared_default)
        : m_key(std::move(key)), m_type_tag(type_tag),
          m_declared_default(std::move(declared_default)) {}
    BasicConfigValue(const BasicConfigValue&) = default;
    BasicConfigValue& operator=(const BasicConfigValue&) = delete;

private:
    std::string m_key;
    std::string_view m_type_tag; // one of the literals of config_type_tag
    std::string m_declared_default;
};

// For bool, int, unsigned int, float and std::string.
template <class T>
class ConfigValueReadOnly : public BasicConfigValue {
public:
    ConfigValueReadOnly(std::string key, T default_value)
        : BasicConfigValue(std::move(key), config_type_tag<T>(), default_text_(default_value)),
          m_default(std::move(default_value)) {
        app_config().register_value(this);
    }
    // The copy is not registered.
    ConfigValueReadOnly(const ConfigValueReadOnly& other)
        : BasicConfigValue(other), m_default(other.m_default), m_value(other.m_value) {}
    ConfigValueReadOnly& operator=(const ConfigValueReadOnly&) = delete;
    // A value that goes before the store's next pass must not be left in its list.
    ~ConfigValueReadOnly() override { app_config().unregister_value(this); }

    bool sync() override {
        ConfigStore& store = app_config();
        bool added = !store.exists(key());
        if (added)
            store.set(key(), m_default);
        m_value = store.get(key(), T{});
        return added;
    }

    const T& value() const { return m_value; }

private:
    // As ConfigStore::set writes a key it creates.
    static std::string default_text_(const T& value) {
        ConfigAttribute text;
        text = value;
        return text.text();
    }

    T m_default;
    T m_value{}; // false, 0 or empty until the first sync
};

} // namespace zorva::lumo

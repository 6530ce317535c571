#include "lumo/config/ConfigStore.h"

#include "lumo/config/ConfigValue.h"
#include "lumo/xml/LumoXMLParser.h"
#include "lumo/xml/xml_text.h"

#include "zorva/text/number_text.h"

#include <algorithm>
#include <memory>

namespace zorva::lumo {

namespace {

// The element's path with everything up to and including the first "/" cut: the outermost
// element's name never shows, except for its own attributes.
std::string section_of_(const xml::LumoXMLParser& parser, const Lumo::XMLElement& element) {
    std::string path = parser.narrow(element.section);
    std::string name = parser.narrow(element.value);
    path = path.empty() ? name : path + "/" + name;
    std::size_t slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <class T>
T converted_(const ConfigAttribute& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value.text();
    else
        return static_cast<T>(value);
}

} // namespace

std::pair<std::string, std::string> ConfigStore::split_key(const std::string& key) {
    std::size_t at = key.find('@');
    if (at == std::string::npos)
        return {key, key};
    return {key.substr(0, at > 0 ? at - 1 : 0), key.substr(at + 1)};
}

bool ConfigStore::load(const std::string& path) {
    m_sections.clear();
    xml::LumoXMLParser parser;
    if (!parser.open_file(path))
        return false;
    Lumo::XMLElement element;
    while (parser.next_element(&element)) {
        if (element.kind != Lumo::XMLElement::kind_start || element.attributes.empty())
            continue;
        Section& section = m_sections[section_of_(parser, element)];
        for (const auto& [name, value] : element.attributes)
            section.push_back({parser.narrow(name), ConfigAttribute(parser.narrow(value))});
    }
    return true;
}

bool ConfigStore::save(const std::string& path) const {
    std::string out = xml::declaration("windows-1251");
    out += "<root>";
    out += xml::k_line_end;
    for (const auto& [name, entries] : m_sections) {
        // A section read from elements nested deeper is written nested again, so that it reads
        // back under the same name; one without a name has no element to go into.
        std::vector<std::string> parts = xml::split_at_slashes(name);
        std::erase(parts, std::string());
        if (parts.empty())
            continue;
        std::string indent = "  ";
        for (std::size_t i = 0; i + 1 < parts.size(); ++i, indent += "  ")
            out += indent + "<" + parts[i] + ">" + xml::k_line_end;
        out += indent + "<" + parts.back() + xml::k_line_end;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out += indent + "  " + entries[i].name + "=\"" + xml::escape(entries[i].value.text()) +
                   "\"";
            out += i + 1 == entries.size() ? "/>" : "";
            out += xml::k_line_end;
        }
        for (std::size_t i = parts.size() - 1; i-- > 0;) {
            indent.resize(indent.size() - 2);
            out += indent + "</" + parts[i] + ">" + xml::k_line_end;
        }
    }
    out += "</root>";
    out += xml::k_line_end;
    return xml::replace_text_file(path, out) == xml::TextFileResult::written;
}

bool ConfigStore::sync_values() {
    bool added = false;
    // A value's sync may not register or unregister others, but a copy keeps the pass safe.
    for (BasicConfigValue* value : std::vector<BasicConfigValue*>(m_values))
        added = value->sync() || added;
    return added;
}

void ConfigStore::register_value(BasicConfigValue* value) {
    m_values.push_back(value);
}

void ConfigStore::unregister_value(BasicConfigValue* value) {
    m_values.erase(std::remove(m_values.begin(), m_values.end(), value), m_values.end());
}

bool ConfigStore::exists(const std::string& key) const {
    return find(key) != nullptr;
}

const ConfigEntry* ConfigStore::find(const std::string& key) const {
    return const_cast<ConfigStore*>(this)->find_(key);
}

ConfigEntry* ConfigStore::find_(const std::string& key) {
    auto [section, name] = split_key(key);
    auto found = m_sections.find(section);
    if (found == m_sections.end())
        return nullptr;
    for (ConfigEntry& entry : found->second)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

void ConfigStore::add(const std::string& key, const std::string& text) {
    auto [section, name] = split_key(key);
    m_sections[section].push_back({name, ConfigAttribute(text)});
}

template <class T>
T ConfigStore::get(const std::string& key, const T& default_value) const {
    const ConfigEntry* entry = find(key);
    return entry ? converted_<T>(entry->value) : default_value;
}

template <class T>
void ConfigStore::set(const std::string& key, const T& value) {
    if (ConfigEntry* entry = find_(key)) {
        if constexpr (std::is_same_v<T, std::string>)
            entry->value = value;
        else
            entry->value = number_text(value);
        return;
    }
    ConfigAttribute text;
    text = value;
    add(key, text.text());
}

template bool ConfigStore::get(const std::string&, const bool&) const;
template int ConfigStore::get(const std::string&, const int&) const;
template unsigned int ConfigStore::get(const std::string&, const unsigned int&) const;
template float ConfigStore::get(const std::string&, const float&) const;
template std::string ConfigStore::get(const std::string&, const std::string&) const;
template void ConfigStore::set(const std::string&, const bool&);
template void ConfigStore::set(const std::string&, const int&);
template void ConfigStore::set(const std::string&, const unsigned int&);
template void ConfigStore::set(const std::string&, const float&);
template void ConfigStore::set(const std::string&, const std::string&);

ConfigStore& app_config() {
    static const std::unique_ptr<ConfigStore> k_store = std::make_unique<ConfigStore>();
    return *k_store;
}

ConfigStore& user_config() {
    static const std::unique_ptr<ConfigStore> k_store = std::make_unique<ConfigStore>();
    return *k_store;
}

} // namespace zorva::lumo

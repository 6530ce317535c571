#include "lumo/config/ConfigStore.h"

#include "lumo/config/ConfigValue.h"
#include "lumo/xml/LumoXMLParser.h"
#include "lumo/xml/xml_text.h"

#include "zorva/text/number_text.h"

#include <algorithm>
#include <memory>
#include <set>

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

// The sections by the parts of their names, as the file nests them.
struct SectionTree {
    std::map<std::string, SectionTree> children;   // by part, in byte order
    const ConfigStore::Section* entries = nullptr; // the section ending here; null for none
};

void write_section_(std::string& out, const std::string& part, const SectionTree& node,
                    const std::string& indent, xml::RefusedNames& refused) {
    // An element holds one attribute of a name: a repeated name opens the next element of the
    // section, so that every entry reads back, in its order among those of its name.
    std::vector<std::vector<const ConfigEntry*>> elements;
    std::set<std::string> names;
    static const ConfigStore::Section k_none;
    for (const ConfigEntry& entry : node.entries ? *node.entries : k_none) {
        if (!xml::is_writable_name(entry.name)) {
            refused.add(entry.name);
            continue;
        }
        if (elements.empty() || !names.insert(entry.name).second) {
            elements.emplace_back();
            names = {entry.name};
        }
        elements.back().push_back(&entry);
    }
    const bool nested = !node.children.empty();
    if (elements.empty() && !nested)
        return;
    if (elements.empty())
        out += indent + "<" + part + ">" + xml::k_line_end;
    for (std::size_t n = 0; n < elements.size(); ++n) {
        const bool holds_children = nested && n + 1 == elements.size();
        out += indent + "<" + part + xml::k_line_end;
        for (std::size_t i = 0; i < elements[n].size(); ++i) {
            out += indent + "  " + elements[n][i]->name + "=\"" +
                   xml::escape(elements[n][i]->value.text()) + "\"";
            if (i + 1 == elements[n].size())
                out += holds_children ? ">" : "/>";
            out += xml::k_line_end;
        }
    }
    if (!nested)
        return;
    for (const auto& [child_part, child] : node.children)
        write_section_(out, child_part, child, indent + "  ", refused);
    out += indent + "</" + part + ">" + xml::k_line_end;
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
    m_damaged_file.clear();
    xml::LumoXMLParser parser;
    if (!parser.open_file(path))
        return false;
    Lumo::XMLElement element;
    std::size_t open = 0; // elements begun and not yet ended
    while (parser.next_element(&element)) {
        if (element.kind == Lumo::XMLElement::kind_end && open > 0)
            --open;
        if (element.kind != Lumo::XMLElement::kind_start)
            continue;
        ++open;
        if (element.attributes.empty())
            continue;
        Section& section = m_sections[section_of_(parser, element)];
        for (const auto& [name, value] : element.attributes)
            section.push_back({parser.narrow(name), ConfigAttribute(parser.narrow(value))});
    }
    // A file cut short reads as far as the cut without a syntax error when the cut falls
    // between two elements; the elements left open tell it.
    if (!parser.has_failed() && open == 0)
        return true;
    m_damaged_file = path;
    return false;
}

bool ConfigStore::save(const std::string& path) {
    if (!m_damaged_file.empty() && m_damaged_file == path) {
        if (!xml::keep_broken_copy(path))
            return false;
        m_damaged_file.clear();
    }
    // A section read from elements nested deeper is written nested again, so that it reads back
    // under the same name; sections along one path share their elements, so the file grows with
    // the store and no more. One with an empty part has no element to go into.
    xml::RefusedNames refused;
    SectionTree root;
    for (const auto& [name, entries] : m_sections) {
        const std::vector<std::string> parts = xml::split_at_slashes(name);
        if (!std::all_of(parts.begin(), parts.end(), xml::is_writable_name)) {
            refused.add(name);
            continue;
        }
        SectionTree* node = &root;
        for (const std::string& part : parts)
            node = &node->children[part];
        node->entries = &entries;
    }
    std::string out = xml::declaration("windows-1251");
    out += "<root>";
    out += xml::k_line_end;
    for (const auto& [part, node] : root.children)
        write_section_(out, part, node, "  ", refused);
    out += "</root>";
    out += xml::k_line_end;
    refused.log(path);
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

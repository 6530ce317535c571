#include "lumo/config/ConfigStore.h"

#include "lumo/config/ConfigValue.h"
#include "lumo/xml/LumoXMLParser.h"
#include "lumo/xml/xml_text.h"

#include "zorva/log/LogChannel.h"
#include "zorva/text/number_text.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string_view>

namespace zorva::lumo {

namespace {

std::string element_path_(const xml::LumoXMLParser& parser, const Lumo::XMLElement& element) {
    std::string path = parser.narrow(element.section);
    std::string name = parser.narrow(element.value);
    return path.empty() ? name : path + "/" + name;
}

// The element's path with everything up to and including the first "/" cut: the outermost
// element's name never shows, except for its own attributes.
std::string section_of_(const std::string& element_path) {
    std::size_t slash = element_path.find('/');
    return slash == std::string::npos ? element_path : element_path.substr(slash + 1);
}

template <class T>
T converted_(const ConfigAttribute& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value.text();
    else
        return static_cast<T>(value);
}

// The sections by the parts of their names, as the file nests them: the nodes in one array,
// so that neither writing nor freeing a deep tree recurses.
struct SectionTree {
    using Children = std::map<std::string, std::size_t, std::less<>>;
    struct Node {
        Children children;                             // node index by part, in byte order
        const ConfigStore::Section* entries = nullptr; // the section ending here; null for none
    };
    std::vector<Node> nodes{Node()}; // the root first

    std::size_t child(std::size_t parent, std::string_view part) {
        Children& children = nodes[parent].children;
        auto found = children.find(part);
        if (found != children.end())
            return found->second;
        const std::size_t index = nodes.size();
        children.emplace(part, index);
        nodes.emplace_back();
        return index;
    }
};

// The parts between the "/" of a section name, empty ones included, as views into it.
std::vector<std::string_view> parts_of_(std::string_view name) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t slash = name.find('/');
        parts.push_back(name.substr(0, slash));
        if (slash == std::string_view::npos)
            return parts;
        name.remove_prefix(slash + 1);
    }
}

// Whether a part is an XML name, each distinct part asked once: the names of nested sections
// repeat their parents' parts.
class WritableParts {
public:
    bool operator()(std::string_view part) {
        auto found = m_known.find(part);
        if (found == m_known.end())
            found = m_known.emplace(part, xml::is_writable_name(std::string(part))).first;
        return found->second;
    }

private:
    std::map<std::string, bool, std::less<>> m_known;
};

// A section's element, or its elements when an attribute name repeats, up to where its children
// go; true when it has children, whose elements follow, then the end tag.
bool open_section_(std::string& out, const std::string& part, const SectionTree::Node& node,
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
        return false;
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
    return nested;
}

// The sections in document order, each nested in the one its name continues.
void write_sections_(std::string& out, const SectionTree& tree, xml::RefusedNames& refused) {
    struct Open {
        const std::string* part;
        const SectionTree::Node* node;
        SectionTree::Children::const_iterator next; // the child to write next
    };
    std::vector<Open> open;
    const SectionTree::Node& root = tree.nodes.front();
    auto next = root.children.begin();
    for (;;) {
        const auto end = open.empty() ? root.children.end() : open.back().node->children.end();
        if (next == end) {
            if (open.empty())
                return;
            const std::string indent(2 * open.size(), ' ');
            out += indent + "</" + *open.back().part + ">" + xml::k_line_end;
            next = open.back().next;
            open.pop_back();
            continue;
        }
        const std::string& part = next->first;
        const SectionTree::Node& node = tree.nodes[next->second];
        ++next;
        if (open_section_(out, part, node, std::string(2 * (open.size() + 1), ' '), refused)) {
            open.push_back({&part, &node, next});
            next = node.children.begin();
        }
    }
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
    xml::WholeReadCheck check;
    while (parser.next_element(&element)) {
        check.see(element);
        if (element.kind != Lumo::XMLElement::kind_start)
            continue;
        const std::string element_path = element_path_(parser, element);
        // A section saved nests as deep as its element's path has parts, so what loads saves
        // into a file that loads whole again.
        if (1 + std::count(element_path.begin(), element_path.end(), '/') >
            static_cast<std::ptrdiff_t>(xml::k_max_path_parts)) {
            xml::log_too_deep(path);
            check.stop();
            break;
        }
        if (element.attributes.empty())
            continue;
        Section& section = m_sections[section_of_(element_path)];
        for (const auto& [name, value] : element.attributes)
            section.push_back({parser.narrow(name), ConfigAttribute(parser.narrow(value))});
    }
    if (check.whole(parser))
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
    SectionTree tree;
    WritableParts writable;
    for (const auto& [name, entries] : m_sections) {
        const std::vector<std::string_view> parts = parts_of_(name);
        if (!std::all_of(parts.begin(), parts.end(), std::ref(writable))) {
            refused.add(name);
            continue;
        }
        std::size_t node = 0;
        for (std::string_view part : parts)
            node = tree.child(node, part);
        tree.nodes[node].entries = &entries;
    }
    std::string out = xml::declaration("windows-1251");
    out += "<root>";
    out += xml::k_line_end;
    write_sections_(out, tree, refused);
    out += "</root>";
    out += xml::k_line_end;
    refused.log(path);
    return xml::replace_text_file(path, out) == xml::TextFileResult::written;
}

bool ConfigStore::sync_values() {
    for (const std::string& key : disagreeing_keys())
        ZORVA_EXPECT_MSG(false,
                         "config value declared twice with different type or default: " + key);
    bool added = false;
    // A value's sync may not register or unregister others, but a copy keeps the pass safe.
    for (BasicConfigValue* value : std::vector<BasicConfigValue*>(m_values))
        added = value->sync() || added;
    return added;
}

std::vector<std::string> ConfigStore::disagreeing_keys() const {
    std::map<std::string_view, const BasicConfigValue*> first; // by key
    std::set<std::string_view> reported;
    std::vector<std::string> keys;
    for (const BasicConfigValue* value : m_values) {
        const auto [found, inserted] = first.emplace(value->key(), value);
        const BasicConfigValue& earlier = *found->second;
        if (inserted || (earlier.type_tag() == value->type_tag() &&
                         earlier.declared_default() == value->declared_default()))
            continue;
        if (reported.insert(value->key()).second)
            keys.push_back(value->key());
    }
    return keys;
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

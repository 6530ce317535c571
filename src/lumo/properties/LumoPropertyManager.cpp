#include "lumo/properties/LumoPropertyManager.h"

#include "lumo/app/utils.h"
#include "lumo/xml/XmlNodeReader.h"
#include "lumo/xml/xml_text.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/text/text_helpers.h"

#include "platform/fs/files.h"
#include "platform/fs/replace_file.h"
#include "platform/win32/message_box.h"

#include <exception>
#include <map>
#include <memory>

namespace zorva::lumo {

namespace {

using xml::k_line_end;

void load_nodes_(properties::PropertyManager& manager, const std::vector<xml::NodePtr>& nodes,
                 const std::string& parent, std::map<std::string, int>& counters) {
    for (const xml::NodePtr& node : nodes) {
        std::string name = parent.empty() ? node->name : parent + "/" + node->name;
        if (!name.empty() && name.back() == '.')
            name += zero_padded_5(++counters[name]);
        if (!node->attributes.empty() && !manager.find_properties(name)) {
            properties::Properties* set = manager.create_properties(name);
            for (const auto& [attribute, value] : node->attributes)
                set->add_property(
                    std::make_shared<properties::Property>(attribute, to_narrow_string(value)));
        }
        load_nodes_(manager, node->children, name, counters);
    }
}

// The number of a numbered part, as loading numbers one ("level.00003": a "." and the number
// padded to five digits); 0 for every other part.
int number_of_(const std::string& part) {
    const std::size_t dot = part.rfind('.');
    if (dot == std::string::npos || part.size() - dot - 1 != 5)
        return 0;
    int number = 0;
    for (std::size_t i = dot + 1; i < part.size(); ++i) {
        if (part[i] < '0' || part[i] > '9')
            return 0;
        number = 10 * number + (part[i] - '0');
    }
    return number;
}

// A numbered part is written cut after its "." and numbered again on loading; every other part
// is written whole, so that a name such as "logo.png" or "level.7" reads back as itself.
std::string element_name_(const std::string& part) {
    return number_of_(part) > 0 ? part.substr(0, part.rfind('.') + 1) : part;
}

struct Element {
    std::map<std::string, Element> children;       // by part, in byte order
    std::map<std::string, std::string> properties; // name to value, of the set ending here
};

// Loading numbers the elements of a list by their place: each number below the highest one
// that no set has gets an empty element, so that every set reads back under its own number.
void fill_numbering_(Element& element) {
    std::map<std::string, int> highest; // by list, the cut name
    for (const auto& [part, child] : element.children)
        if (const int number = number_of_(part); number > 0) {
            int& most = highest[element_name_(part)];
            most = std::max(most, number);
        }
    for (const auto& [list, most] : highest)
        for (int number = 1; number < most; ++number)
            element.children.try_emplace(list + zero_padded_5(number));
    for (auto& [part, child] : element.children)
        fill_numbering_(child);
}

// An element whose name is no XML name is left out with everything below it.
bool writable_(const std::string& part, xml::RefusedNames& refused) {
    if (part.empty())
        return false;
    if (xml::is_writable_name(element_name_(part)))
        return true;
    refused.add(part);
    return false;
}

void write_element_(std::string& out, const std::string& part, const Element& element,
                    std::size_t depth, xml::RefusedNames& refused) {
    const std::string indent(2 * depth, ' ');
    const std::string name = element_name_(part);
    out += indent + "<" + name;
    if (!element.properties.empty()) {
        out += k_line_end;
        for (const auto& [property, value] : element.properties) {
            if (!xml::is_writable_name(property)) {
                refused.add(property);
                continue;
            }
            out += indent + "  " + property + "=\"" + xml::escape(value) + "\"" + k_line_end;
        }
        out += indent;
    }
    bool has_children = false;
    for (const auto& [child_part, child] : element.children) {
        if (!writable_(child_part, refused))
            continue;
        out += has_children ? k_line_end : std::string(">") + k_line_end;
        has_children = true;
        write_element_(out, child_part, child, depth + 1, refused);
    }
    out += has_children ? std::string(k_line_end) + indent + "</" + name + ">" : "/>";
}

// What a file of the manager holds: the sets that are not transient, with their properties that
// are not; a set left without any is not written.
LumoPropertyManager::Content content_of_(const properties::PropertyManager& manager) {
    LumoPropertyManager::Content content;
    for (const auto& [name, set] : manager.all_properties()) {
        if (set->is_transient())
            continue;
        std::map<std::string, std::string> written;
        for (const properties::Property* property : set->property_list())
            if (!property->is_transient())
                written[property->name()] = property->value();
        if (!written.empty())
            content[name] = std::move(written);
    }
    return content;
}

std::string file_text_(const LumoPropertyManager::Content& content, xml::RefusedNames& refused) {
    Element root;
    for (const auto& [name, written] : content) {
        Element* element = &root;
        for (const std::string& part : xml::split_at_slashes(name))
            element = &element->children[part];
        element->properties = written;
    }
    fill_numbering_(root);
    std::string out = xml::declaration("windows-1251");
    out += k_line_end;
    bool first = true;
    for (const auto& [part, element] : root.children) {
        if (!writable_(part, refused))
            continue;
        if (!first)
            out += std::string(k_line_end) + k_line_end;
        first = false;
        write_element_(out, part, element, 0, refused);
    }
    return out;
}

} // namespace

LumoPropertyManager::LumoPropertyManager() {
    set_own_file_format();
}

LumoPropertyManager::~LumoPropertyManager() {
    try {
        save_if_modified();
    } catch (const std::exception& error) {
        log_error.message("Properties were not saved: ") << error.what() << std::endl;
    }
}

void LumoPropertyManager::load(const char* path) {
    // Only a manager that opens its own file whole holds what the file does.
    const bool opening = path && all_properties().empty() && file_name() == path;
    m_file_content.reset();
    xml::XmlNodeReader document;
    if (!path || !document.load(path))
        return;
    if (!document.complete())
        m_damaged_file = path;
    std::map<std::string, int> counters;
    load_nodes_(*this, document.nodes(), std::string(), counters);
    if (opening && document.complete())
        m_file_content = content_of_(*this);
}

bool LumoPropertyManager::matches_file() const {
    return m_file_content && *m_file_content == content_of_(*this);
}

std::optional<std::string> LumoPropertyManager::file_value(const std::string& set,
                                                           const std::string& property) const {
    if (!m_file_content)
        return std::nullopt;
    auto found = m_file_content->find(set);
    if (found == m_file_content->end())
        return std::nullopt;
    auto text = found->second.find(property);
    if (text == found->second.end())
        return std::nullopt;
    return text->second;
}

void LumoPropertyManager::save(const char* path) {
    if (!path)
        return;
    const std::string file = path;
    win::DWORD attributes = win::GetFileAttributesA(file.c_str());
    if (attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_READONLY))
        win::SetFileAttributesA(file.c_str(), attributes & ~win::FILE_ATTRIBUTE_READONLY);
    if (!m_damaged_file.empty() && m_damaged_file == file) {
        if (!xml::keep_broken_copy(file))
            return;
        m_damaged_file.clear();
    }
    create_directories(file);
    xml::RefusedNames refused;
    Content content = content_of_(*this);
    const std::string text = file_text_(content, refused);
    refused.log(file);
    xml::TextFileResult written = xml::TextFileResult::not_created;
    bool saved = win::replace_file(file, [&](const std::string& temporary) {
        written = xml::write_text_file(temporary, text);
        if (written != xml::TextFileResult::written)
            return false;
        // F stays in place until the new file replaces it: a copy keeps the earlier content.
        if (file_exists(file.c_str()))
            copy_file_to(file.c_str(), (file + ".bak").c_str(), 1);
        return true;
    });
    if (saved && file == file_name())
        m_file_content =
            refused.empty() ? std::optional<Content>(std::move(content)) : std::nullopt;
    if (saved || written == xml::TextFileResult::not_created)
        return;
    win::MessageBoxA(nullptr, ("Properties was not saved: " + file).c_str(), "Error",
                     win::MB_ICONINFORMATION);
}

} // namespace zorva::lumo

#include "lumo/xml/XmlNodeReader.h"

#include "lumo/xml/LumoXMLParser.h"
#include "lumo/xml/xml_text.h"
#include "zorva/io/paths.h"
#include "zorva/text/text_helpers.h"

#include "platform/core/codepage.h"

#include <algorithm>
#include <cwchar>
#include <exception>

namespace zorva::lumo::xml {

namespace {

std::vector<std::string> split_(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return split_at_slashes(path);
}

NodePtr first_named_(const std::vector<NodePtr>& list, const std::string& name) {
    for (const NodePtr& node : list)
        if (node->name == name)
            return node;
    return nullptr;
}

class Writer {
public:
    explicit Writer(int encoding) : m_utf8(encoding == XmlNodeReader::k_encoding_utf8) {}

    void node(const Node& node, std::size_t depth) {
        if (node.name.empty())
            return;
        const std::string indent(2 * depth, ' ');
        m_out += indent + "<" + name_(node.name);
        if (!node.attributes.empty()) {
            m_out += k_line_end;
            for (const auto& [name, value] : node.attributes)
                m_out += indent + "  " + name_(name) + "=\"" + text_(value) + "\"" + k_line_end;
            m_out += indent;
        }
        if (node.children.empty() && node.text.empty()) {
            m_out += "/>";
            return;
        }
        m_out += ">";
        for (const NodePtr& child : node.children) {
            m_out += k_line_end;
            this->node(*child, depth + 1);
        }
        if (!node.text.empty())
            m_out += k_line_end + indent + "  " + text_(node.text);
        m_out += k_line_end + indent + "</" + name_(node.name) + ">";
    }

    std::string& out() { return m_out; }

private:
    std::string text_(const std::wstring& text) const {
        std::wstring escaped = escape(text);
        return m_utf8 ? win::wide_to_utf8(escaped) : to_narrow_string(escaped);
    }
    // Names are kept in code page 1251; a UTF-8 file needs them in its own encoding.
    std::string name_(const std::string& name) const {
        return m_utf8 ? win::cp1251_to_utf8(name) : name;
    }

    bool m_utf8;
    std::string m_out;
};

} // namespace

int Node::text_as_int() const {
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

XmlNodeReader::XmlNodeReader(const std::string& path) {
    if (!path.empty())
        load(path);
}

bool XmlNodeReader::load(const std::string& path) {
    m_nodes.clear();
    m_encoding = k_encoding_1251;
    m_complete = false;
    if (path.empty())
        return false;
    std::string native = path;
    std::replace(native.begin(), native.end(), '/', '\\');
    LumoXMLParser parser;
    try {
        if (!parser.open_file(native))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (parser.is_utf8())
        m_encoding = k_encoding_utf8;
    std::vector<Node*> open; // the nodes whose end tag has not come yet, outermost first
    Lumo::XMLElement element;
    bool cut = false;
    while (parser.next_element(&element)) {
        if (element.kind == Lumo::XMLElement::kind_start) {
            if (open.size() >= k_max_depth) {
                cut = true;
                break;
            }
            auto node = std::make_shared<Node>();
            node->name = parser.narrow(element.value);
            for (const auto& [name, value] : element.attributes)
                node->attributes.emplace(parser.narrow(name), parser.wide(value));
            (open.empty() ? m_nodes : open.back()->children).push_back(node);
            open.push_back(node.get());
        } else if (element.kind == Lumo::XMLElement::kind_text) {
            if (!open.empty())
                open.back()->text = parser.wide(element.value);
        } else if (element.kind == Lumo::XMLElement::kind_end) {
            if (open.empty()) {
                cut = true;
                break;
            }
            open.pop_back();
        }
    }
    m_complete = !cut && !parser.has_failed() && open.empty();
    return true;
}

bool XmlNodeReader::save(const std::string& path) const {
    create_directories(path);
    Writer writer(m_encoding);
    std::string& out = writer.out();
    if (m_encoding == k_encoding_utf8)
        out += "\xEF\xBB\xBF";
    out += declaration(m_encoding == k_encoding_utf8 ? "utf-8" : "windows-1251");
    out += k_line_end;
    for (const NodePtr& node : m_nodes)
        writer.node(*node, 0);
    return replace_text_file(path, out) == TextFileResult::written;
}

NodePtr XmlNodeReader::find_node(const std::string& path) const {
    const std::vector<NodePtr>* list = &m_nodes;
    NodePtr found;
    for (const std::string& part : split_(path)) {
        found = first_named_(*list, part);
        if (!found)
            return nullptr;
        list = &found->children;
    }
    return found;
}

NodePtr XmlNodeReader::add_node(const std::string& path) {
    std::vector<std::string> parts = split_(path);
    std::vector<NodePtr>* list = &m_nodes;
    NodePtr reached;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty())
            continue;
        NodePtr next = i + 1 < parts.size() ? first_named_(*list, part) : nullptr;
        if (!next) {
            next = std::make_shared<Node>();
            next->name = part;
            list->push_back(next);
        }
        reached = next;
        list = &next->children;
    }
    return reached;
}

NodePtr XmlNodeReader::find_or_add_node(const std::string& path) {
    NodePtr node = find_node(path);
    return node ? node : add_node(path);
}

NodePtr XmlNodeReader::set_value(const std::string& path, const std::string& name,
                                 const std::wstring& value) {
    NodePtr node = find_or_add_node(path);
    if (node)
        node->attributes.emplace(name, value);
    return node;
}

bool get_attribute(const XmlNodeReader& document, const std::string& path, const std::string& name,
                   std::wstring& out) {
    NodePtr node = document.find_node(path);
    const std::wstring* value = node ? find_attribute(*node, name) : nullptr;
    if (!value)
        return false;
    out = *value;
    return true;
}

const std::wstring* find_attribute(const Node& node, const std::string& name) {
    auto found = node.attributes.find(name);
    return found == node.attributes.end() ? nullptr : &found->second;
}

void set_attribute(Node& node, const std::string& name, const std::wstring& value) {
    node.attributes[name] = value;
}

void set_attribute_narrow(Node& node, const std::string& name, const std::string& value) {
    set_attribute(node, name, to_wstring(value));
}

NodePtr add_child(Node& node, const std::string& name) {
    auto child = std::make_shared<Node>();
    child->name = name;
    node.children.push_back(child);
    return child;
}

} // namespace zorva::lumo::xml

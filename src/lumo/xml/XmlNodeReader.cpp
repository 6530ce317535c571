/*
 * Reads an XML file into a tree of shared nodes, lets callers find, add and change nodes by path,
 * and writes the tree back. Loading follows the parser's start, text and end events with a stack
 * of open nodes. Saving builds one wide string and encodes it at the end, in the encoding that
 * load remembered where the characters allow it. Lookups hand out shares of the tree's own nodes,
 * so a change made through one goes into the next save.
 */
#include "lumo/xml/XmlNodeReader.h"

#include "lumo/xml/LumoXMLParser.h"
#include "lumo/xml/xml_text.h"
#include "zorva/io/paths/paths.h"
#include "zorva/text/text_helpers.h"

#include "platform/core/codepage.h"

#include <algorithm>
#include <cwchar>
#include <exception>

namespace zorva::lumo::xml {

namespace {

// Both separators split alike, so "a\b/c" is a, b, c. An empty path still gives one empty part:
// find_node then looks for a node with an empty name, while add_node skips the part.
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

// Builds the file as wide text, which is encoded once at the end; names are kept in code page
// 1251 and widened on the way.
class Writer {
public:
    // Puts no line end before or after the node; the caller places them. A refused name takes the
    // whole subtree with it, since the return comes before the children, whereas a refused
    // attribute costs just itself.
    void node(const Node& node, std::size_t depth) {
        if (node.name.empty())
            return;
        if (!is_writable_name(node.name)) {
            m_refused.add(node.name);
            return;
        }
        const std::wstring indent(2 * depth, L' ');
        const std::wstring name = win::cp1251_to_wide(node.name);
        m_out += indent + L"<" + name;
        if (!node.attributes.empty()) {
            m_out += k_line_end_;
            for (const auto& [attribute, value] : node.attributes) {
                if (!is_writable_name(attribute)) {
                    m_refused.add(attribute);
                    continue;
                }
                m_out += indent + L"  " + win::cp1251_to_wide(attribute) + L"=\"" + escape(value) +
                         L"\"" + k_line_end_;
            }
            m_out += indent;
        }
        if (node.children.empty() && node.text.empty()) {
            m_out += L"/>";
            return;
        }
        m_out += L">";
        for (const NodePtr& child : node.children) {
            m_out += k_line_end_;
            this->node(*child, depth + 1);
        }
        if (!node.text.empty())
            m_out += k_line_end_ + indent + L"  " + text_(node.text);
        m_out += k_line_end_ + indent + L"</" + name + L">";
    }

    std::wstring& out() { return m_out; }
    const RefusedNames& refused() const { return m_refused; }

private:
    static constexpr const wchar_t* k_line_end_ = L"\r\n";

    // Text stands outside quotes, where the parser refuses control characters and takes the
    // white space ones as a blank: each is written as a blank, so the file stays whole.
    static std::wstring text_(std::wstring text) {
        // The line feed and Ctrl-Z are spared here because escape deals with them next: it turns
        // the first into an entity and drops the second. A tab becomes a blank.
        for (wchar_t& c : text)
            if (c < 0x20 && c != L'\n' && c != 0x1A)
                c = L' ';
        return escape(text);
    }

    std::wstring m_out;
    RefusedNames m_refused;
};

// What a character is stored as. The parser keeps the low 16 bits of a character beyond U+FFFF,
// so it may hand on a surrogate or a non-character, which no encoding holds as itself: each is
// written as the character of plane 1 that ends in it, which the parser turns back into it.
std::wstring stored_(std::wstring text) {
    // 0xD800 becomes 0x1D800, whose low 16 bits are 0xD800 again. This needs a wchar_t wider than
    // 16 bits, or the added bit would be lost.
    for (wchar_t& c : text)
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
            c = static_cast<wchar_t>(0x10000 | c);
    return text;
}

// Whether every text and value of the tree has a place in code page 1251.
bool fits_1251_(const std::vector<NodePtr>& nodes) {
    auto fits = [](const std::wstring& text) {
        // The conversion answers '?' for a character the code page lacks, so a real question mark
        // must be let through before the test.
        return std::all_of(text.begin(), text.end(), [](wchar_t c) {
            return c == L'?' || win::unicode_to_cp1251(static_cast<char32_t>(c)) != '?';
        });
    };
    for (const NodePtr& node : nodes) {
        if (!fits(node->text) || !fits_1251_(node->children))
            return false;
        for (const auto& attribute : node->attributes)
            if (!fits(attribute.second))
                return false;
    }
    return true;
}

} // namespace

int Node::text_as_int() const {
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

XmlNodeReader::XmlNodeReader(const std::string& path) {
    if (!path.empty())
        load(path);
}

bool XmlNodeReader::load(const std::string& path) {
    // The state is reset before anything can fail, so a failed load leaves an empty, incomplete
    // document and not the previous one.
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
    else if (parser.is_utf16())
        m_encoding = k_encoding_utf16;
    // Raw pointers are enough here: a node is owned by its parent's list or by m_nodes, and a list
    // that grows moves the shared pointers, not the nodes.
    std::vector<Node*> open; // the nodes whose end tag has not come yet, outermost first
    Lumo::XMLElement element;
    bool cut = false;
    while (parser.next_element(&element)) {
        if (element.kind == Lumo::XMLElement::kind_start) {
            // With 256 nodes open, the next start tag ends the reading; the nodes read so far stay
            // in the tree.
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
    // The switch to UTF-8 is made on a copy. m_encoding stays as it was, so a later save returns
    // to code page 1251 once the characters that did not fit are gone.
    int encoding = m_encoding;
    if (encoding == k_encoding_1251 && !fits_1251_(m_nodes))
        encoding = k_encoding_utf8;
    // Indexed by the k_encoding constants, so the order must follow their values 0, 1 and 2.
    const char* const names[] = {"windows-1251", "utf-8", "utf-16"};
    Writer writer;
    std::wstring& out = writer.out();
    out += win::cp1251_to_wide(declaration(names[encoding])) + win::cp1251_to_wide(k_line_end);
    for (const NodePtr& node : m_nodes)
        writer.node(*node, 0);
    writer.refused().log(path);
    std::string bytes;
    if (encoding == k_encoding_1251) {
        bytes = win::wide_to_cp1251(out);
    } else if (encoding == k_encoding_utf8) {
        // The signature is needed for reading back: without one, the file would be taken for code
        // page 1251 bytes.
        bytes = "\xEF\xBB\xBF" + win::wide_to_utf8(stored_(out));
    } else {
        const std::u16string units = u"\xFEFF" + win::wide_to_utf16(stored_(out));
        bytes.reserve(2 * units.size());
        for (char16_t unit : units) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    return replace_text_file(path, bytes) == TextFileResult::written;
}

NodePtr XmlNodeReader::find_node(const std::string& path) const {
    const std::vector<NodePtr>* list = &m_nodes;
    NodePtr found;
    // The search goes down through the first match of each part and never turns back to a later
    // sibling. With two nodes "a" of which just the second holds "b", "a/b" is not found.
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
        // The last part is not looked up: "a/b" puts a second b beside an existing one. In "a/b/"
        // the empty part is the last, so b is looked up first. A path of empty parts alone gives
        // null.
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
    // The node is null when the path has no part with a name. emplace leaves a present value
    // alone, unlike set_attribute, which replaces it.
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
    // The pointer leads to the map's own string: it holds until the attribute is erased or the
    // node freed, and a later set_attribute changes the text behind it.
    return found == node.attributes.end() ? nullptr : &found->second;
}

bool attribute(const Node& node, const std::string& name) {
    return find_attribute(node, name) != nullptr;
}

std::string attribute_string_or(const Node& node, const std::string& name,
                                const std::string& default_value) {
    const std::wstring* value = find_attribute(node, name);
    return value ? zorva::to_narrow_string(*value) : default_value;
}

void set_attribute(Node& node, const std::string& name, const std::wstring& value) {
    node.attributes[name] = value;
}

void set_attribute_narrow(Node& node, const std::string& name, const std::string& value) {
    set_attribute(node, name, to_wstring(value));
}

// No search for an existing child comes first, so a repeated name gives a further sibling.
NodePtr add_child(Node& node, const std::string& name) {
    auto child = std::make_shared<Node>();
    child->name = name;
    node.children.push_back(child);
    return child;
}

} // namespace zorva::lumo::xml

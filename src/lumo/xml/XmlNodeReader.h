// An XML document as a tree of nodes that can be searched by slash-separated path, changed and
// written back in the encoding it was read in: code page 1251, UTF-8 or UTF-16 (the two with
// their signatures). Skins, language texts, property files and the game's data files read and
// write through it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo::xml {

struct Node;
using NodePtr = std::shared_ptr<Node>;

struct Node {
    std::string name;                               // code page 1251
    std::wstring text;                              // the last piece of text content
    std::map<std::string, std::wstring> attributes; // unique by name, in byte order
    std::vector<NodePtr> children;                  // document order

    // The leading decimal integer of the text; 0 when there is none.
    int text_as_int() const;
};

class XmlNodeReader {
public:
    static constexpr int k_encoding_1251 = 0;
    static constexpr int k_encoding_utf8 = 1;
    static constexpr int k_encoding_utf16 = 2; // little-endian, whichever order was read
    // Deeper elements end the reading as a syntax error would: the tree stays shallow enough to
    // walk and free.
    static constexpr std::size_t k_max_depth = 256;

    // Loads the path when it is not empty; an unreadable file leaves the document empty.
    explicit XmlNodeReader(const std::string& path = std::string());

    // False for an empty path or a file that cannot be opened. A syntax error only shortens the
    // document.
    bool load(const std::string& path);
    // Whether the last load read its whole file: opened, no syntax error, every element closed.
    // A document that is not complete holds less than its file.
    bool complete() const { return m_complete; }
    // Creates the missing folders; false when the file cannot be created or written. A code
    // page 1251 document holding characters the code page lacks is saved in UTF-8 instead.
    // Nodes and attributes whose names are no XML names are left out (logged).
    bool save(const std::string& path) const;

    const std::vector<NodePtr>& nodes() const { return m_nodes; }
    std::vector<NodePtr>& nodes() { return m_nodes; }
    int encoding() const { return m_encoding; }

    // "\" or "/" between the parts; the first part names a top-level node. Empty when absent.
    NodePtr find_node(const std::string& path) const;
    // Takes or makes the nodes on the way and always makes the last; empty parts are skipped,
    // so "a/b/" answers the first b under a (made when missing).
    NodePtr add_node(const std::string& path);
    // The node of the path, made with its missing elements when there is none: the record
    // writers' element at a path.
    NodePtr find_or_add_node(const std::string& path);
    // The node found or added, with the attribute inserted when it has none of that name; an
    // existing value is never overwritten.
    NodePtr set_value(const std::string& path, const std::string& name, const std::wstring& value);

private:
    std::vector<NodePtr> m_nodes;
    int m_encoding = k_encoding_1251;
    bool m_complete = false;
};

// Finds the node and its attribute; false when either is missing.
bool get_attribute(const XmlNodeReader& document, const std::string& path, const std::string& name,
                   std::wstring& out);
// The attribute's value, or null.
const std::wstring* find_attribute(const Node& node, const std::string& name);
// Whether the node has the attribute.
bool attribute(const Node& node, const std::string& name);
// The attribute narrowed through the system's code page, or the default when it is missing.
std::string attribute_string_or(const Node& node, const std::string& name,
                                const std::string& default_value);
// Sets the attribute, replacing a value it had.
void set_attribute(Node& node, const std::string& name, const std::wstring& value);
// The same with a narrow text, widened through the system's code page.
void set_attribute_narrow(Node& node, const std::string& name, const std::string& value);
// A new node of that name appended to the node's children.
NodePtr add_child(Node& node, const std::string& name);

} // namespace zorva::lumo::xml

/*
 * Finds children by exact name and, for a path of names, walks down from the document's root,
 * adding missing levels before it writes the attribute.
 */
#include "lib/converters/node_children.h"

#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

lumo::xml::NodePtr find_child(const lumo::xml::Node& node, const std::string& name) {
    for (const lumo::xml::NodePtr& child : node.children)
        if (child && child->name == name)
            return child;
    return nullptr;
}

void set_child_attribute(lumo::xml::XmlNodeReader& document, const std::string& child_path,
                         const std::string& attribute, const std::string& value) {
    lumo::xml::NodePtr node =
        document.nodes().empty() ? lumo::xml::NodePtr() : document.nodes().front();
    std::size_t start = 0;
    // The last name sets start to size + 1, which ends the loop. An empty path passes once with an
    // empty name, so the attribute goes to the root itself.
    while (node && start <= child_path.size()) {
        std::size_t end = child_path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = child_path.size();
        const std::string name = child_path.substr(start, end - start);
        start = end + 1;
        // Leading, doubled and trailing separators yield empty names; "/a//b/" reaches the same
        // child as "a/b".
        if (name.empty())
            continue;
        lumo::xml::NodePtr child = find_child(*node, name);
        // One new level per missing name: a name with a separator in it is no XML name.
        node = child ? child : lumo::xml::add_child(*node, name);
    }
    ZORVA_EXPECT(node);
    if (!node)
        return;
    lumo::xml::set_attribute_narrow(*node, attribute, value);
}

} // namespace zorva::game::lib

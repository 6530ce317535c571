#include "lib/converters/node_children.h"

namespace zorva::game::lib {

lumo::xml::NodePtr first_child_named(const lumo::xml::Node& node, const std::string& name) {
    for (const lumo::xml::NodePtr& child : node.children)
        if (child && child->name == name)
            return child;
    return nullptr;
}

} // namespace zorva::game::lib

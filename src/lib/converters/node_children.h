// Children of the level files' nodes by name: the one message of a task element, the one
// settings child of a reaction; and an attribute set on a named child of a document.
#pragma once

#include "lumo/xml/XmlNodeReader.h"

#include <string>

namespace zorva::game::lib {

// The first child of that name in document order; null when there is none.
lumo::xml::NodePtr find_child(const lumo::xml::Node& node, const std::string& name);
inline lumo::xml::NodePtr first_child_named(const lumo::xml::Node& node, const std::string& name) {
    return find_child(node, name);
}

// The child at the path under the document's root ("/" or "\" between the levels, each the
// first child of its name) gets the attribute, replacing its value. Missing levels are added;
// a document without a root is reported and left alone.
void set_child_attribute(lumo::xml::XmlNodeReader& document, const std::string& child_path,
                         const std::string& attribute, const std::string& value);

} // namespace zorva::game::lib

// Children of the level files' nodes by name: the one message of a task element, the one
// settings child of a reaction.
#pragma once

#include "lumo/xml/XmlNodeReader.h"

#include <string>

namespace zorva::game::lib {

// The first child of that name in document order; null when there is none.
lumo::xml::NodePtr first_child_named(const lumo::xml::Node& node, const std::string& name);

} // namespace zorva::game::lib

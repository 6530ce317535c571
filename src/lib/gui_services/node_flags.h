// Flags in the attributes of the level files' nodes, as the effects and the task elements read
// them: "true", "false", or a number that is not 0.
#pragma once

#include <string>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::gui {

// The default when the node lacks the attribute; any text but "true" and "false" counts by its
// leading integer.
bool bool_attribute_or(const lumo::xml::Node& node, const std::string& name, bool default_value);

} // namespace zorva::game::gui

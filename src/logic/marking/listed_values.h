// The lists of a necessary-objects node: the values the level description gives in two forms
// (the attributes "obj0", "obj1", … and the "obj" children, each with its value in one
// attribute), and the score groups of the "obj" children.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic::marking_detail {

// The "obj" + n attributes up to the first missing number, then the child_attribute of every
// "obj" child that has one, in document order.
std::vector<std::string> listed_values(const lumo::xml::Node& node, const char* child_attribute);

// Every "obj" child that has both the key attribute and "score_group", in document order, with
// the key's text and the group's leading decimal (0 when there is none).
void for_each_score_group(const lumo::xml::Node& node, const char* key_attribute,
                          const std::function<void(const std::string&, std::int32_t)>& apply);

} // namespace zorva::game::logic::marking_detail

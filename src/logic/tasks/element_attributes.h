// The numbers of the task elements and their availability conditions in the level files: read
// as atoi and atof read them, a missing required one reported in the designers' words, and the
// delay a condition gets when the level leaves it at 0.
#pragma once

#include <string>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

// The leading integer of the attribute, kept inside the int range; the default when the node
// lacks it (reported when required).
int int_attribute_or(const lumo::xml::Node& node, const std::string& name, int default_value,
                     bool required);
// The leading number of the attribute. A value that is not finite ("nan", "inf", or beyond the
// float range) counts as missing and is always reported: it would hold a condition back for
// ever.
float float_attribute_or(const lumo::xml::Node& node, const std::string& name, float default_value,
                         bool required);

// The common skin's "menu/game" "task_elements_conditions_delay_time_default"; 0 when it has
// none. Read at every call.
float task_elements_conditions_delay_time_default();

} // namespace zorva::game::logic

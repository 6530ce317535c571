// What the two condition kinds share in their XML: the type word, the base part, the id of what
// they look at and the required progress.
#pragma once

#include "zorva/text/BasicStrDup.h"

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {
class TaskElementAvailabilityCondition;
}

namespace zorva::game::logic::condition_detail {

// "type", the base part, the id under its name and "progress" with two decimals.
void write_target(const TaskElementAvailabilityCondition& condition, lumo::xml::Node& node,
                  int type, const char* id_name, const BasicStrDup& id, float progress);
// The base part, then the id (false without it) and the progress: 1 when absent, reported
// outside 0 to 1 and kept.
bool read_target(TaskElementAvailabilityCondition& condition, const lumo::xml::Node& node,
                 const char* id_name, BasicStrDup& id, float& progress);

} // namespace zorva::game::logic::condition_detail

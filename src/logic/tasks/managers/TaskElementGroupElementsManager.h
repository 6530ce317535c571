// The manager of a group element: its members get managers of their own as their conditions
// allow, and it announces each member that becomes available (kind 35) and each that completes
// (kind 34) with itself and the member's index, for the renderers of the group.
#pragma once

#include "logic/tasks/TaskElementGroupElements.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"

namespace zorva::game::logic {

class TaskElementGroupElementsManager
    : public TaskElementManagerBaseDataT<TaskElementGroupElements> {};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementGroupElementsManager,
                  "class zorva::game::logic::TaskElementGroupElementsManager");

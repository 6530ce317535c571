/*
 * Factory that maps an element's type to a newly made manager and hands it over owned by the
 * caller. The plain form answers null wherever it has no manager to give; the dummy form calls it
 * first and puts a TaskElementManagerDummy in the gap, so its result is never null. Both give the
 * manager its element before returning it.
 */
#include "logic/game/task_elements/create_task_element_manager.h"

#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/managers/TaskElementChangeObjStateManager.h"
#include "logic/tasks/managers/TaskElementCompoundCompleteManager.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "logic/tasks/managers/TaskElementManagerDummy.h"
#include "logic/tasks/managers/TaskElementPlaceObjectsManager.h"
#include "logic/tasks/managers/TaskElementTakeObjsManager.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

std::unique_ptr<TaskElementManagerBase>
create_task_element_manager(const std::shared_ptr<TaskElementBase>& task_element) {
    if (!task_element)
        return nullptr;
    std::unique_ptr<TaskElementManagerBase> manager;
    switch (task_element->type) {
    // Three kinds share one manager class, so it has to cope with elements of different types.
    case k_obj_by_title:
    case k_obj_by_image:
    case k_objs_by_keys:
        manager = std::make_unique<TaskElementTakeObjsManager>();
        break;
    case k_compound_complete:
        manager = std::make_unique<TaskElementCompoundCompleteManager>();
        break;
    case k_place_objects:
        manager = std::make_unique<TaskElementPlaceObjectsManager>();
        break;
    case k_group_elements:
        manager = std::make_unique<TaskElementGroupElementsManager>();
        break;
    case k_change_obj_state:
        manager = std::make_unique<TaskElementChangeObjStateManager>();
        break;
    case -1:
    case k_task_element_types_num:
        ZORVA_EXPECT_MSG(false, "Wrong task_element.type");
        return nullptr;
    default:
        return nullptr;
    }
    // Reached only from the cases that made a manager; the others have returned, so the pointer is
    // not null here.
    manager->set_task_element(task_element);
    return manager;
}

std::unique_ptr<TaskElementManagerBase>
create_task_element_manager_or_dummy(const std::weak_ptr<TaskList>& task_list,
                                     std::int32_t element_index,
                                     const std::shared_ptr<TaskElementBase>& task_element) {
    std::unique_ptr<TaskElementManagerBase> manager = create_task_element_manager(task_element);
    if (manager)
        return manager;
    // A null element lands here as well, in which case the dummy is given null as its element.
    manager = std::make_unique<TaskElementManagerDummy>(task_list, element_index);
    manager->set_task_element(task_element);
    return manager;
}

} // namespace zorva::game::logic

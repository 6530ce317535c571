/*
 * Counts the entries in the task list's output groups: all of them, or those whose object sits on
 * a given plane and is carried by a dynamic object. The second count asks for each entry's
 * possible actions and looks at the objects in them. Both give 0 when the game has no task list.
 */
#include "gui/tutor/lessons/dyn_obj_elements.h"

#include "logic/game/game/Game.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/lists/TaskList.h"

#include <memory>
#include <set>

namespace zorva::game {

namespace {

// The parent is held weakly, so an object whose parent is gone doesn't count. A null dyn_obj
// accepts any dynamic parent; otherwise it must be that very object.
bool carried_on_plane(const logic::MaterialObj& obj, std::int32_t plane,
                      const logic::DynamicObj* dyn_obj) {
    if (obj.position().m_plane != plane)
        return false;
    const auto parent = std::dynamic_pointer_cast<logic::DynamicObj>(obj.parent().lock());
    return parent && (!dyn_obj || parent.get() == dyn_obj);
}

} // namespace

int element_count(const logic::Game& game) {
    const std::shared_ptr<logic::TaskList>& list = game.task_list();
    if (!list)
        return 0;
    std::size_t count = 0;
    for (std::uint32_t group = 0; group < logic::TaskList::output_groups_num(); ++group)
        count += list->output_group(group).size();
    return static_cast<int>(count);
}

int elements_with_object_on(const logic::Game& game, std::int32_t plane,
                            const logic::DynamicObj* dyn_obj) {
    const std::shared_ptr<logic::TaskList>& list = game.task_list();
    if (!list)
        return 0;
    std::set<std::uint32_t> counted;
    for (std::uint32_t group = 0; group < logic::TaskList::output_groups_num(); ++group)
        for (const std::uint32_t element : list->output_group(group)) {
            // The set makes an entry listed in several groups count once, whereas element_count()
            // adds up group sizes.
            if (counted.contains(element))
                continue;
            const logic::TaskElementActionsVariants ways =
                logic::task_list_element_actions(game, *list, element, true);
            if (ways.empty())
                continue;
            // Just the first variant is examined, and one matching object in it is enough to count
            // the entry.
            for (const logic::TaskElementAction& action : ways.front())
                if (action.obj && carried_on_plane(*action.obj, plane, dyn_obj)) {
                    counted.insert(element);
                    break;
                }
        }
    return static_cast<int>(counted.size());
}

} // namespace zorva::game

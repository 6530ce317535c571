/*
 * Decides whether a material object answers a task element and keeps count of the objects the
 * element still wants. Both the fit test and the count first turn away the two invalid type
 * values, then choose by the type field and cast to the class which belongs to that kind. The only
 * state changed here is the remaining number of a keys element, which task_element_obj_taken
 * lowers and task_element_objs_num reads back.
 */
#include "logic/objects/task_element_matching.h"

#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/task_element_types.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

// The two values that name no kind at all, which the designers' data must not hold.
bool wrong_type(task_element_type type) {
    if (type != k_task_element_types_num && type != -1)
        return false;
    ZORVA_EXPECT_MSG(false, "Wrong task_element.type");
    return true;
}

} // namespace

bool task_element_fits_obj(const TaskElementBase& task_element, const MaterialObj& obj) {
    if (wrong_type(task_element.type))
        return false;
    switch (task_element.type) {
    case k_obj_by_title:
        // The type field and the real class have to agree: an element marked as one kind but built
        // as another class fails the cast and fits nothing.
        if (const auto* by_title = dynamic_cast<const TaskElementObjByTitle*>(&task_element))
            return obj_presentation_title_key(obj) == by_title->title_key;
        return false;
    case k_obj_by_image:
        if (const auto* by_image = dynamic_cast<const TaskElementObjByImage*>(&task_element))
            return obj.presentation_curr_name() == by_image->presentation_data_id;
        return false;
    case k_objs_by_keys:
        if (const auto* by_keys = dynamic_cast<const TaskElementObjsByKeys*>(&task_element)) {
            std::shared_ptr<PresentationData> presentation_data = obj.presentation_data_curr();
            if (!presentation_data) {
                ZORVA_EXPECT_MSG(false, "presentation_data");
                return false;
            }
            // The element's keys must be among the object's; further keys on the object do not
            // matter.
            return presentation_data->keys.contains_all(by_keys->keys);
        }
        return false;
    default:
        return false;
    }
}

std::uint32_t task_element_objs_num(const TaskElementBase& task_element) {
    if (wrong_type(task_element.type))
        return 0;
    switch (task_element.type) {
    case k_obj_by_title:
    case k_obj_by_image:
        return 1;
    case k_objs_by_keys:
        if (const auto* by_keys = dynamic_cast<const TaskElementObjsByKeys*>(&task_element))
            return by_keys->num;
        return 0;
    default:
        return 0;
    }
}

bool task_element_wants_objs(const TaskElementBase& task_element) {
    return task_element_objs_num(task_element) != 0;
}

void task_element_obj_taken(TaskElementBase& task_element, const MaterialObj& /*obj*/) {
    if (wrong_type(task_element.type) || task_element.type != k_objs_by_keys)
        return;
    auto* by_keys = dynamic_cast<TaskElementObjsByKeys*>(&task_element);
    if (!by_keys)
        return;
    // Stops at zero, since one more decrement would leave a count other than zero and
    // task_element_wants_objs would answer true again for a finished element.
    if (by_keys->num == 0) {
        ZORVA_EXPECT_MSG(false, "task_element.num > 0");
        return;
    }
    --by_keys->num;
}

} // namespace zorva::game::logic

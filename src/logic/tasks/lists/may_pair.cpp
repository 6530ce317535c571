/*
 * Decides from static data alone, in three steps: the kinds of both objects, their takeable flags,
 * then the comparison that the task mode asks for.
 */
#include "logic/tasks/lists/may_pair.h"

#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"

namespace zorva::game::logic {

bool may_pair(const ObjData& obj_data_0, const PresentationData& presentation_0,
              const ObjData& obj_data_1, const PresentationData& presentation_1,
              std::int32_t task_mode) {
    if (obj_data_0.kind == ObjDataKind::dynamic_obj || obj_data_1.kind == ObjDataKind::dynamic_obj)
        return false;
    if (!presentation_0.takeable || !presentation_1.takeable)
        return false;
    switch (task_mode) {
    case 0:
        return presentation_0.title_key == presentation_1.title_key;
    // Stricter than mode 0: two objects with one title but different keys pair there and not here.
    case 1:
        return presentation_0.title_key == presentation_1.title_key &&
               presentation_0.keys == presentation_1.keys;
    default:
        return false;
    }
}

} // namespace zorva::game::logic

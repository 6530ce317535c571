/*
 * Decides whether two objects match by comparing the data of their current presentations, not the
 * objects' own names. Cheap pointer checks come first, then the lookups, then the exclusions, and
 * the task mode picks the final comparison.
 */
#include "logic/game/ModeSearchPairs.h"

#include "logic/game/Game.h"
#include "logic/objdata/ObjData.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/PresentationData.h"
#include "logic/objects/MaterialObj.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

bool ModeSearchPairs::is_pair(const MaterialObj* obj0, const MaterialObj* obj1,
                              std::int32_t task_mode) {
    // Without the identity test a takeable object would pair with itself, as its title always
    // equals its own.
    if (!obj0 || !obj1 || obj0 == obj1)
        return false;
    const Game* game = obj0->game();
    if (!game) {
        ZORVA_EXPECT_MSG(false, "obj0->game()");
        return false;
    }
    const ObjsDataManager* objs_data_manager = game->objs_data_manager().get();
    const BasicStrDup presentation_name_0 = obj0->presentation_curr_name();
    const BasicStrDup presentation_name_1 = obj1->presentation_curr_name();
    // A missing data manager gives two null presentations, so it ends in the same reported failure
    // as an unknown name.
    const std::shared_ptr<PresentationData> presentation_0 =
        objs_data_manager ? objs_data_manager->presentation_data(presentation_name_0) : nullptr;
    const std::shared_ptr<PresentationData> presentation_1 =
        objs_data_manager ? objs_data_manager->presentation_data(presentation_name_1) : nullptr;
    if (!presentation_0 || !presentation_1) {
        ZORVA_EXPECT_MSG(false, "objs_data_manager.presentation_exists(presentation_name_0) && "
                                "objs_data_manager.presentation_exists(presentation_name_1)");
        return false;
    }
    const ObjData* data_0 = obj0->obj_data();
    const ObjData* data_1 = obj1->obj_data();
    // Dynamic objects are refused even when their presentation is takeable; this is an ordinary
    // answer and is not logged.
    if (!data_0 || !data_1 || data_0->kind == ObjDataKind::dynamic_obj ||
        data_1->kind == ObjDataKind::dynamic_obj)
        return false;
    if (!presentation_0->takeable || !presentation_1->takeable)
        return false;
    // With equal titles but different keys, mode 0 gives true and mode 1 false; mode 2 gives false
    // whatever the data.
    switch (task_mode) {
    case 0:
        return presentation_0->title_key == presentation_1->title_key;
    case 1:
        return presentation_0->title_key == presentation_1->title_key &&
               presentation_0->keys == presentation_1->keys;
    default:
        return false;
    }
}

} // namespace zorva::game::logic

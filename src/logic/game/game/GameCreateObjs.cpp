// The level objects the game builds from records: objects from creation records (at the level's
// creation, and those an animated object leaves behind) and the dynamic objects of the marking.
#include "logic/game/game/Game.h"

#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/AnimatedObjData.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objects/material/AnimatedObj.h"
#include "logic/objects/material/CompoundObj.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/StaticObj.h"
#include "logic/objects/records/DynObjInfo.h"
#include "logic/objects/records/ObjCreationData.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

// Turns records into live objects: the object data found by a creation record's name picks the
// class, while a marking record gives a DynamicObj. Both ways fill in the object before add_obj,
// which tells the screen and joins it to the game, so neither meets a half-set object. A parent is
// looked up by id in the game, so a dynamic object has to be added before the objects that hang on
// it. Reapplying states uses the same lookup by id and adds nothing.
std::shared_ptr<MaterialObj> Game::create_obj(const ObjCreationData& data) {
    std::shared_ptr<ObjData> obj_data =
        m_objs_data_manager ? m_objs_data_manager->obj_data(data.obj_name) : nullptr;
    // A missing manager and an unknown name end alike: a report, an empty result and nothing
    // added.
    if (!obj_data) {
        ZORVA_EXPECT_MSG(false, "obj_data");
        return {};
    }
    std::shared_ptr<MaterialObj> obj;
    switch (obj_data->kind) {
    case ObjDataKind::static_obj:
        obj = std::make_shared<StaticObj>();
        break;
    case ObjDataKind::animated_obj: {
        auto animated = std::make_shared<AnimatedObj>();
        // The kind alone chooses the class; if the data is not of the matching type, the object is
        // still built, only without its states.
        if (const auto* animated_data = dynamic_cast<const AnimatedObjData*>(obj_data.get()))
            animated->set_states(animated_data->animated_states());
        obj = animated;
        break;
    }
    case ObjDataKind::compound_obj: {
        auto compound = std::make_shared<CompoundObj>();
        if (const auto* compound_data = dynamic_cast<const CompoundObjData*>(obj_data.get()))
            compound->set_compound_data(*compound_data);
        obj = compound;
        break;
    }
    default:
        // Dynamic objects come from the marking's records, never from creation records.
        ZORVA_EXPECT_MSG(false, "obj_data->kind != dynamic_obj");
        return {};
    }
    obj->set_obj_data_id(data.obj_name);
    obj->set_position(data.first_position());
    obj->set_creation_key(data.creation_key, data.creation_value);
    obj->set_lighting_is_on(data.lighting_is_on);
    obj->set_creation_data(data);
    // The parent receives the whole list of positions, though the object itself was placed by the
    // first one only.
    if (!data.parent_id.empty())
        obj->set_parent(dyn_obj(data.parent_id), data.positions);
    add_obj(obj);
    return obj;
}

std::shared_ptr<DynamicObj> Game::create_dyn_obj(const DynObjInfo& info) {
    auto obj = std::make_shared<DynamicObj>();
    obj->set_obj_data_id(info.obj_name);
    obj->set_id(info.id);
    obj->set_states(info.states);
    if (info.locked)
        obj->lock_with_key(info.key_name);
    // A mini-game lock needs both type and id; a record with only one of them gets none. It is
    // independent of the key lock above, so one record may set both.
    if (!info.mini_game_type.empty() && !info.mini_game_id.empty())
        obj->lock_with_mini_game(info.mini_game_type, info.mini_game_id,
                                 info.mini_game_start_sound_file_path);
    add_obj(obj);
    return obj;
}

void Game::reapply_dyn_obj_states(const std::vector<DynObjInfo>& infos) {
    for (const DynObjInfo& info : infos) {
        // An id with no live object is reported and skipped, and the remaining records still
        // apply.
        std::shared_ptr<DynamicObj> obj = dyn_obj(info.id);
        if (!obj) {
            ZORVA_EXPECT_MSG(false, "dyn_obj_");
            continue;
        }
        obj->set_states(info.states);
    }
}

} // namespace zorva::game::logic

// The level game's place-object managers: one per pair of objects to place, made when their
// element becomes current, found by their pair, and told to put their objects home before a save.
#include "logic/game/game/GameImpl.h"
#include "logic/game/task_elements/takeable_objects.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

std::shared_ptr<Obj> Game::Impl::place_obj_manager(const MaterialObj* moving,
                                                   const MaterialObj* appear) const {
    for (const std::shared_ptr<Obj>& obj : game->objs()) {
        auto* manager = dynamic_cast<TaskPlaceObjManager*>(obj.get());
        if (manager && manager->obj_moving().lock().get() == moving &&
            manager->obj_appear().lock().get() == appear)
            return obj;
    }
    return nullptr;
}

void Game::Impl::create_place_obj_managers(const TaskElementPlaceObjects& element) {
    for (const TaskElementPlaceObjects::Item& item : element.items) {
        PlaceItemObjs objs = place_item_objs(*game, item);
        if (!objs.obj_appear || !objs.obj_moving) {
            ZORVA_EXPECT(objs.obj_appear && objs.obj_moving);
            continue;
        }
        if (place_obj_manager(objs.obj_moving.get(), objs.obj_appear.get()))
            continue;
        game->add_obj(std::make_shared<TaskPlaceObjManager>(objs.obj_moving, objs.obj_appear));
    }
}

void Game::Impl::put_back_carried_objs() {
    for (const std::shared_ptr<Obj>& obj : game->objs())
        if (auto* manager = dynamic_cast<TaskPlaceObjManager*>(obj.get()))
            manager->put_back_obj();
}

} // namespace zorva::game::logic

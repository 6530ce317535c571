// The dynamic object shown in the separate window confines play to itself and its direct
// children: the tests of what lies under a click or the cursor.
#include "logic/game/game/Game.h"

#include "logic/game/game/GameImpl.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

bool Game::Impl::out_of_dyn_obj_in_separate_window(const ObjsMap::SearchResult& result) const {
    ProfileScope scope(
        "Game::Impl::out_of_dyn_obj_in_separate_window(const ObjsMap::SearchResult&)");
    const std::shared_ptr<DynamicObj> shown = game->m_dyn_obj_in_separate_window.lock();
    if (!shown)
        return false;
    for (const std::weak_ptr<MaterialObj>& entry : result) {
        const std::shared_ptr<MaterialObj> obj = entry.lock();
        if (!obj)
            continue;
        if (obj == shown || obj->parent().lock() == shown)
            return false;
    }
    return true;
}

bool Game::Impl::out_of_dyn_obj_in_separate_window(const math::Point2<float>& point) {
    ProfileScope scope("Game::Impl::out_of_dyn_obj_in_separate_window(const Point2F&)");
    if (game->m_dyn_obj_in_separate_window.expired())
        return false;
    return out_of_dyn_obj_in_separate_window(objs_map.find(*game, point));
}

} // namespace zorva::game::logic

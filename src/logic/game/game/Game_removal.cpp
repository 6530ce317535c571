// Objects leave the game in two steps: marked whenever someone is done with them, dropped at a
// fixed point of the tick when no walk over the object list runs.
#include "logic/game/game/Game.h"

#include "logic/game/CampaignProgressData.h"
#include "logic/game/TakenObjInfo.h"
#include "logic/game/game/GameImpl.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

bool remove_taken_objs_from_location() {
    return lumo::skin_common().bool_value("menu/game", "remove_taken_objs_from_location", false);
}

void Game::remove_obj(Obj* obj) {
    if (obj)
        m_objs_to_remove.insert(obj);
    // The managers list drops it at once: the others' order may change.
    if (const auto* manager = dynamic_cast<const TaskElementManagerBase*>(obj)) {
        std::vector<std::weak_ptr<TaskElementManagerBase>>& managers = m->managers;
        for (std::size_t i = managers.size(); i-- > 0;) {
            if (managers[i].lock().get() != manager)
                continue;
            if (i + 1 != managers.size())
                managers[i] = std::move(managers.back());
            managers.pop_back();
        }
    }
    if (const auto* material = dynamic_cast<const MaterialObj*>(obj);
        material && m_mission && m_mission->state() == Mission::in_progress &&
        remove_taken_objs_from_location())
        m->record_taken_obj(*material);
}

void Game::remove_expired_objs() {
    ProfileScope scope("Game::remove_expired_objs()");
    if (m_objs_to_remove.empty())
        return;
    // What the leaving objects mark or add meanwhile waits for the next call: the set and the
    // list are taken apart before anyone hears of the drop.
    std::set<const Obj*> marked;
    marked.swap(m_objs_to_remove);
    std::vector<std::shared_ptr<Obj>> kept;
    std::vector<std::shared_ptr<Obj>> dropped;
    kept.reserve(m_objs.size());
    for (std::shared_ptr<Obj>& obj : m_objs)
        (marked.count(obj.get()) != 0 ? dropped : kept).push_back(std::move(obj));
    m_objs.swap(kept);
    m->detach_dropped_objs(dropped);
}

void Game::Impl::record_taken_obj(const MaterialObj& obj) {
    if (CampaignProgressData* campaign = game->campaign_data())
        campaign->add_taken_obj(TakenObjInfo(obj));
}

} // namespace zorva::game::logic

// The game's questions over its material objects.
#include "logic/game/bonuses/BonusTaskManager.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <string>

namespace zorva::game::logic {

bool Game::marked_for_removal(const Obj* obj) const {
    return m_objs_to_remove.count(obj) != 0;
}

std::shared_ptr<BonusTaskManager> Game::bonus_task_manager() const {
    ProfileScope scope("Game::bonus_task_manager()");
    for (const std::shared_ptr<Obj>& obj : m_objs)
        if (auto manager = std::dynamic_pointer_cast<BonusTaskManager>(obj))
            return manager;
    return nullptr;
}

std::shared_ptr<MaterialObj> Game::find_obj(const BasicStrDup& obj_name) const {
    std::shared_ptr<MaterialObj> found;
    for (const std::shared_ptr<Obj>& obj : m_objs) {
        auto material = std::dynamic_pointer_cast<MaterialObj>(obj);
        if (!material || material->obj_data_id() != obj_name)
            continue;
        if (found)
            ZORVA_EXPECT_MSG(false, to_narrow_string(L"find_obj(obj_name): найдено неск-ко "
                                                     L"объектов с obj_name = ") +
                                        obj_name.str());
        found = std::move(material);
    }
    return found;
}

void Game::shift_levels_above(std::int32_t level) {
    for (const std::shared_ptr<Obj>& obj : m_objs)
        if (auto* material = dynamic_cast<MaterialObj*>(obj.get()))
            material->for_each_position([level](Position& position) {
                if (position.m_level > level)
                    ++position.m_level;
            });
}

bool Game::is_obj_accessible(const MaterialObj* obj) const {
    if (m_dyn_obj_in_separate_window.expired())
        return true;
    if (!obj)
        return false;
    // By owner: the same object whichever class each pointer names it by.
    auto same = [](const auto& a, const auto& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };
    const std::shared_ptr<Obj> shared = shared_obj_by_ptr(obj);
    if (shared && same(m_dyn_obj_in_separate_window, shared))
        return true;
    const std::weak_ptr<MaterialObj>& parent = obj->parent();
    return !parent.expired() && same(m_dyn_obj_in_separate_window, parent);
}

} // namespace zorva::game::logic

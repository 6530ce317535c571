// The game's questions over its material objects.
#include "logic/game/bonuses/BonusTaskManager.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

bool Game::marked_for_removal(const Obj* obj) const {
    return m_objs_to_remove.count(obj) != 0;
}

// Searches the list on every call and takes the first match. Null is a normal answer:
// create_level_objs adds this manager only for plane 0.
std::shared_ptr<BonusTaskManager> Game::bonus_task_manager() const {
    ProfileScope scope("Game::bonus_task_manager()");
    for (const std::shared_ptr<Obj>& obj : m_objs)
        if (auto manager = std::dynamic_pointer_cast<BonusTaskManager>(obj))
            return manager;
    return nullptr;
}

// Opens a free level just above the given one. With level 3, positions at 3, 4 and 5 end up at 3,
// 5 and 6.
void Game::shift_levels_above(std::int32_t level) {
    for (const std::shared_ptr<Obj>& obj : m_objs)
        if (auto* material = dynamic_cast<MaterialObj*>(obj.get()))
            material->for_each_position([level](Position& position) {
                if (position.m_level > level)
                    ++position.m_level;
            });
}

// With no separate window open everything is accessible, even a null pointer. With one open, only
// its own object and that object's direct children are.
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
    // Only one step up is looked at: a child of a child is not accessible.
    const std::weak_ptr<MaterialObj>& parent = obj->parent();
    return !parent.expired() && same(m_dyn_obj_in_separate_window, parent);
}

} // namespace zorva::game::logic

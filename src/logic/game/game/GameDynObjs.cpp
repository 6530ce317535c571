// The game's dynamic objects: finding them and the separate window one of them may be shown in.
#include "logic/game/game/Game.h"

#include "logic/objects/material/DynamicObj.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

namespace {

constexpr std::int32_t k_play_mode_search_differences = 2;

} // namespace

std::shared_ptr<DynamicObj> Game::dyn_obj(unsigned index) const {
    ProfileScope scope("Game::dyn_obj(UInt index)");
    for (const std::shared_ptr<Obj>& obj : m_objs)
        if (auto dyn = std::dynamic_pointer_cast<DynamicObj>(obj)) {
            if (index == 0)
                return dyn;
            --index;
        }
    return {};
}

void Game::set_dyn_obj_in_separate_window(const std::shared_ptr<DynamicObj>& obj) {
    ZORVA_EXPECT_MSG(m_play_mode != k_play_mode_search_differences,
                     "play_mode() != search_differences");
    // Its next state closes the window, through reset_dyn_obj_in_separate_window. The change
    // re-enables the object as the end of an activation does, so it is disabled for it first:
    // otherwise its counter would end below 0 and it would never take a click again.
    if (std::shared_ptr<DynamicObj> shown = m_dyn_obj_in_separate_window.lock();
        shown && shown != obj) {
        shown->enable(false);
        shown->next_state();
    }
    ZORVA_EXPECT(m_dyn_obj_in_separate_window.expired());
    m_dyn_obj_in_separate_window = obj;
}

void Game::reset_dyn_obj_in_separate_window(const DynamicObj* obj) {
    ZORVA_EXPECT(m_dyn_obj_in_separate_window.lock().get() == obj);
    if (m_dyn_obj_in_separate_window.lock().get() == obj)
        m_dyn_obj_in_separate_window.reset();
}

} // namespace zorva::game::logic

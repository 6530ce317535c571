// For the tests and benchmarks only: lays out a game's windows, planes, task list and marking by
// hand, as the level creation would, and shows the managers and the finished elements.
#pragma once

#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameImpl.h"

#include <memory>
#include <vector>

namespace zorva::game::logic {

struct GameTestAccess {
    static std::vector<Game::WindowRect>& windows(Game& game) { return game.m_windows; }
    static std::vector<std::shared_ptr<Plane>>& planes(Game& game) { return game.m_planes; }
    static LevelMarkingData& marking(Game& game) { return game.m->marking; }
    static std::int32_t& play_mode(Game& game) { return game.m_play_mode; }
    // The mode alone, without the level objects' re-creation.
    static std::int32_t& marking_mode(Game& game) { return game.m_marking_mode; }
    static std::vector<std::shared_ptr<Obj>>& objs(Game& game) { return game.m_objs; }
    static std::shared_ptr<ObjsDataManager>& objs_data_manager(Game& game) {
        return game.m_objs_data_manager;
    }
    // Puts a list in place without starting it.
    static std::shared_ptr<TaskList>& task_list(Game& game) { return game.m_task_list; }
    static std::vector<Game::FinishedElement>& finished_elements(Game& game) {
        return game.m->finished_elements;
    }
    static std::vector<std::weak_ptr<TaskElementManagerBase>>& managers(Game& game) {
        return game.m->managers;
    }
    // As if the level had been created, with the mission in place.
    static bool& created(Game& game) { return game.m_created; }
    static std::shared_ptr<Mission>& mission(Game& game) { return game.m_mission; }
    static BadClicks& bad_clicks(Game& game) { return game.m->bad_clicks; }
    static std::shared_ptr<ModeSearchPairs>& mode_search_pairs(Game& game) {
        return game.m_mode_search_pairs;
    }
    // The private part's steps, run one at a time.
    static Game::Impl& impl(Game& game) { return *game.m; }
};

} // namespace zorva::game::logic

// What the level screen and its parts read of the level's game: the queries that change nothing.
// Game is the only class derived from it and keeps here the state these queries read, so that
// they stay inline. A source that only reads the game includes this header rather than the
// game's, and reaches the queries of a game it knows by name only through view_of.
#pragma once

#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zorva::game::logic {

class BadClicks;
class CampaignProgressData;
class DynamicObj;
class Game;
class LevelMarkingData;
class MaterialObj;
class Mission;
class ModeSearchDifferences;
class ModeSearchPairs;
class Obj;
class ObjsDataManager;
class Plane;
struct TaskElementBase;
struct TaskElementStatsBase;
class TaskList;

class GameView {
public:
    // A window of the level, in screen coordinates.
    struct WindowRect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    using FinishedElement =
        std::pair<std::shared_ptr<TaskElementBase>, std::shared_ptr<TaskElementStatsBase>>;

    // The game runs while its lock counter is not above 0.
    bool is_locked() const { return m_lock > 0; }

    const std::vector<std::shared_ptr<Obj>>& objs() const { return m_objs; }
    // The last material object of the list with that object-data name; every further match
    // is reported.
    std::shared_ptr<MaterialObj> find_obj(const BasicStrDup& obj_name) const;
    // The dynamic object of the list with exactly that id (case counts); empty when none.
    std::shared_ptr<DynamicObj> dyn_obj(const std::string& id) const;
    std::weak_ptr<DynamicObj> dyn_obj_in_separate_window() const {
        return m_dyn_obj_in_separate_window;
    }

    const std::vector<WindowRect>& windows() const { return m_windows; }
    const std::vector<std::shared_ptr<Plane>>& planes() const { return m_planes; }
    // Null when the index lies outside the planes (negative ones included).
    std::shared_ptr<Plane> plane_by_index(std::int32_t index) const;
    std::int32_t plane_index() const { return m_plane_index; }

    // The play time: the sum of the steps' lengths, in seconds.
    float game_time() const { return m_game_time; }
    // The score the level game keeps for this play.
    std::int32_t points() const { return m_points; }
    // The foul allowance the campaign progress reports; 0 without one.
    std::int32_t lives_left() const;
    // The level's bad-click error sum.
    const BadClicks& bad_clicks() const;
    const std::shared_ptr<TaskList>& task_list() const { return m_task_list; }
    // The entry of that element in the game's task elements' progress (the finished elements,
    // then those of every manager in play); both halves empty for none.
    FinishedElement task_element_progress(const TaskElementBase* element) const;
    // The level's outcome; empty until the level is created or restored.
    const std::shared_ptr<Mission>& mission() const { return m_mission; }

    // 0 by title, 1 search pairs, 2 search differences, 3 by image, 4 by keys; -1 none.
    std::int32_t play_mode() const { return m_play_mode; }
    const std::shared_ptr<ObjsDataManager>& objs_data_manager() const {
        return m_objs_data_manager;
    }
    // The level's marking as the game loaded it: its persons among the rest.
    const LevelMarkingData& level_marking_data() const;
    // The play objects of the pairs and the differences modes; empty in the other modes.
    const std::shared_ptr<ModeSearchPairs>& mode_search_pairs() const {
        return m_mode_search_pairs;
    }
    const std::shared_ptr<ModeSearchDifferences>& mode_search_differences() const {
        return m_mode_search_differences;
    }

    // Hints. A tip is ready when its progress is exactly 1.
    bool tip_ready() const;
    float tip_progress() const { return m_tip_progress; }
    // The price of the next bought tip, by the number used so far.
    std::int32_t tip_buy_cost() const;

    // 0 while the level is played; the level editor sets its own modes.
    std::int32_t marking_mode() const { return m_marking_mode; }

protected:
    ~GameView() = default;

    std::int32_t m_lock = 0;
    float m_game_time = 0.0f;
    std::int32_t m_points = 0;
    std::vector<std::shared_ptr<Obj>> m_objs;
    std::vector<WindowRect> m_windows;
    std::vector<std::shared_ptr<Plane>> m_planes;
    std::int32_t m_plane_index = 0;
    CampaignProgressData* m_campaign_data = nullptr; // not owned
    float m_tip_progress = 1.0f;
    std::shared_ptr<TaskList> m_task_list;
    std::shared_ptr<Mission> m_mission;
    std::int32_t m_play_mode = -1;
    std::shared_ptr<ObjsDataManager> m_objs_data_manager;
    std::shared_ptr<ModeSearchPairs> m_mode_search_pairs;
    std::shared_ptr<ModeSearchDifferences> m_mode_search_differences;
    std::weak_ptr<DynamicObj> m_dyn_obj_in_separate_window;
    std::int32_t m_marking_mode = 0;

private:
    friend class Game; // the only class derived from this one
    GameView() = default;

    // The game this is the base of, for the queries that read its private part.
    const Game& game_() const;
};

// The queries of a game that the source knows by name only.
const GameView& view_of(const Game& game);

} // namespace zorva::game::logic

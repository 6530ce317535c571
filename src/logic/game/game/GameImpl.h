// The level game's private part: the cursor to show, the completion-check flag, the game's
// task-element managers, the elements whose managers have left, the bad-click sum, the object
// map, the level's marking and the play parameters of this play.
#pragma once

#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/PlayParams.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/objects/placement/ObjsMap.h"

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zorva::game::logic {

class ObjsTooltipsManager;
class TaskElementManagerBase;
struct TaskElementPlaceObjects;

struct Game::Impl {
    explicit Impl(Game& game_) : game(&game_), objs_map(game_) {}

    // Objects the game drops leave it properly: each hears on_remove and the screen is told,
    // while the game's list already no longer holds them.
    void detach_dropped_objs(std::vector<std::shared_ptr<Obj>>& dropped);
    // The first place-object manager in list order for exactly this pair; empty when none.
    std::shared_ptr<Obj> place_obj_manager(const MaterialObj* moving,
                                           const MaterialObj* appear) const;
    // A place-objects element became current: each pair whose two objects exist and that has no
    // manager yet gets one.
    void create_place_obj_managers(const TaskElementPlaceObjects& element);
    // Before the objects are written, every carried or returning object goes back home.
    void put_back_carried_objs();
    // The skin's restore time and tip prices for this game; kept once the common skin exists.
    void read_tip_settings();
    // A tip spent: counted, the progress emptied unless tips are infinite, k_tip_used sent.
    void use_tip();
    // The update's recharge over game time.
    void recharge_tip(float frame_time);
    // The designer's check that every task object can be clicked; it completes the mission.
    void check_complete_ability();

    // Whether a task-element manager (k_who_takes_obj), or else the task list, wants the object;
    // the manager is null when only the list does.
    std::pair<bool, TaskElementManagerBase*> find_wanting_manager(MaterialObj& obj);
    // The object goes into the campaign's taken objects of the current location.
    void record_taken_obj(const MaterialObj& obj);
    // Whether a dynamic object is shown in the separate window and nothing of the result is it
    // or one of its direct children.
    bool out_of_dyn_obj_in_separate_window(const ObjsMap::SearchResult& result) const;
    bool out_of_dyn_obj_in_separate_window(const math::Point2<float>& point);
    // The normal mode's click: true when an object was taken, activated or reacted.
    bool click_objs(const math::Point2<float>& point);
    // k_bad_click; a counted one adds to the sum, and a foul is announced (k_foul).
    void bad_click();

    Game* game; // the owner
    std::string cursor_id = "pointer";
    bool level_complete_ability_checked = false;
    std::vector<std::weak_ptr<TaskElementManagerBase>> managers; // in joining order
    std::vector<FinishedElement> finished_elements;
    std::weak_ptr<ObjsTooltipsManager> tooltips_manager;
    BadClicks bad_clicks;
    ObjsMap objs_map;
    LevelMarkingData marking;
    PlayParams play_params; // shares its necessary objects with the marking's set
    bool tip_settings_read = false;
    float tip_restore_time = std::numeric_limits<float>::infinity(); // the skin's, in seconds
    std::vector<std::int32_t> tip_prices; // the skin's, by the number of tips used
};

} // namespace zorva::game::logic

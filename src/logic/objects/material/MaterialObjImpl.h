// The private run-time state of a material object: the bookkeeping of its tooltip actions, the
// statistics of its states and the state changes waiting for a listener to allow them, with
// the running of its reactions' actions.
#pragma once

#include "logic/objects/material/MaterialObj.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorva::game::logic {

class ObjActionTooltip;
class TooltipExpiredCallback;
class TooltipHideCallback;

struct MaterialObj::Impl {
    // One tooltip action's showings.
    struct TooltipRecord {
        std::uint32_t times_shown = 0;
        bool tooltip_exists = false; // on screen now
        float time_last = 0.0f;      // play time when it last expired
    };

    explicit Impl(MaterialObj& owner_) : owner(&owner_) {}

    void run_action(const ObjAction& action);
    void show_tooltip(const ObjActionTooltip& action);
    void on_tooltip_expired(const ObjActionTooltip* action, std::uint32_t times_shown);
    void on_mini_game_complete(const std::string& mini_game_id, bool completed);

    // The handlers given to a tooltip or a mini-game hold the owner by this: either may end
    // after the object was taken and gone. Empty when the game does not hold the owner.
    std::weak_ptr<MaterialObj> owner_weak_() const;

    MaterialObj* owner;
    std::map<const ObjActionTooltip*, TooltipRecord> tooltip_records; // by the action's address
    std::shared_ptr<TooltipExpiredCallback> tooltip_callback;         // of the tooltip shown last
    std::weak_ptr<TooltipHideCallback> tooltip_interface; // filled by the k_create_tooltip listener
    std::vector<PresentationStats> states_stats;          // one per state of the object data
    std::list<DelayedSetState> delayed; // a list: a retry may queue more while it is walked
};

} // namespace zorva::game::logic

// The payloads that game actions carry. Question kinds come with answer fields (allowed,
// handled, count, show, sender, score, tooltip_interface, the bool of the value pairs) that the
// listeners write during the delivery and the sender reads back afterwards.
#pragma once

#include "logic/objects/placement/Position.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zorva::game::gui {
class TaskElementInterface;
}

namespace zorva::game::logic {

class MaterialObj;
class DynamicObj;
class CompoundObj;
class TaskElementManagerBase;
class GameMessage;
class TooltipHideCallback;
class TooltipExpiredCallback;
struct DynObjState;
class GamePacketSender;
class ObjActionDataCompoundSetPart;

class GameActionData {
public:
    GameActionData() = default;
    GameActionData(const GameActionData&) = default;
    GameActionData& operator=(const GameActionData&) = default;
    virtual ~GameActionData() = default;
};

template <class T>
class GameActionData_Value : public GameActionData {
public:
    // Forwarded, so that a reference payload (k_task_element_complete and k_obj_state_set) binds to
    // the object itself.
    explicit GameActionData_Value(T value_) : value(std::forward<T>(value_)) {}

    T value;
};

// k_obj_animation: an animated object's click, with its current animation entry.
class GameActionAnimation : public GameActionData {
public:
    GameActionAnimation(std::string animation_name_, const Position& position_,
                        float animation_time_)
        : animation_name(std::move(animation_name_)), position(position_),
          animation_time(animation_time_) {}

    const std::string animation_name;
    const Position position;
    const float animation_time;
};

// k_before_take_obj: the object is taken only when `allowed` is still true after the delivery.
class GameActionBeforeTakeObj : public GameActionData {
public:
    GameActionBeforeTakeObj(MaterialObj* obj_, TaskElementManagerBase* task_element_want_take_obj_)
        : obj(obj_), task_element_want_take_obj(task_element_want_take_obj_) {}

    MaterialObj* const obj;
    TaskElementManagerBase* const task_element_want_take_obj; // may be null
    bool allowed = true;
};

// k_take_obj: an object was taken. The first task-element manager that counts the take sets
// `counted`, so that no other manager counts it again.
class GameActionTakeObj : public GameActionData {
public:
    GameActionTakeObj(MaterialObj* obj_, TaskElementManagerBase* task_element_want_take_obj_,
                      bool item_, bool counted_ = false)
        : obj(obj_), task_element_want_take_obj(task_element_want_take_obj_), item(item_),
          counted(counted_) {}

    MaterialObj* const obj;
    TaskElementManagerBase* const task_element_want_take_obj; // may be null
    const bool item;
    bool counted;
};

// k_bad_click: a click that nothing took. While `count` stays true the game feeds its bad-click
// counter; `reset` tells the counter whether a foul empties the error sum.
class GameActionData_BadClick : public GameActionData {
public:
    bool count = true;
    bool reset = true;
};

// k_take_obj_score_prize: the purse animation is shown only while `show` stays true.
class GameActionData_TakeObjScorePrize : public GameActionData {
public:
    explicit GameActionData_TakeObjScorePrize(std::int32_t prize_) : prize(prize_) {}

    bool show = true;
    const std::int32_t prize;
};

class GameActionData_Bool : public GameActionData {
public:
    explicit GameActionData_Bool(bool value_) : value(value_) {}

    bool value;
};

// k_get_sender: the level desktop's handler writes the session's sender in.
class GameActionData_GamePacketSender : public GameActionData {
public:
    GamePacketSender* sender = nullptr;
};

// k_erase_from_task and k_erased_from_task, around an element leaving the task list.
class GameActionData_EraseFromTask : public GameActionData {
public:
    GameActionData_EraseFromTask(std::uint32_t group_, std::uint32_t element_)
        : group(group_), element(element_) {}

    const std::uint32_t group; // output group: 0 main, 1 bonus
    const std::uint32_t element;
};

// k_bonus_task_completed: the score prize of the completed bonus task.
class GameActionData_BonusTaskComplete : public GameActionData {
public:
    explicit GameActionData_BonusTaskComplete(std::int32_t score_) : score(score_) {}

    const std::int32_t score;
};

// k_bonus_good_clicks: the listener writes its prize into `score`.
class GameActionData_BonusGoodClicks : public GameActionData {
public:
    std::int32_t score = 0;
};

// k_bonus_without_tips: the listener writes its prize into `score`.
class GameActionData_BonusWithoutTips : public GameActionData {
public:
    std::int32_t score = 0;
};

// k_obj_click: a listener that used the click sets `handled`.
class GameActionData_ObjClick : public GameActionData {
public:
    explicit GameActionData_ObjClick(MaterialObj* obj_) : obj(obj_) {}

    MaterialObj* const obj;
    bool handled = false;
};

// k_obj_placed: a carried object reached its place.
class GameActionData_ObjPlaced : public GameActionData {
public:
    GameActionData_ObjPlaced(std::weak_ptr<MaterialObj> obj_moving_,
                             std::weak_ptr<MaterialObj> obj_appear_)
        : obj_moving(std::move(obj_moving_)), obj_appear(std::move(obj_appear_)) {}

    const std::weak_ptr<MaterialObj> obj_moving;
    const std::weak_ptr<MaterialObj> obj_appear; // the place object
};

// k_light_source_change: a light was switched.
class GameActionLightSourceChange : public GameActionData {
public:
    explicit GameActionLightSourceChange(std::weak_ptr<MaterialObj> obj_) : obj(std::move(obj_)) {}

    const std::weak_ptr<MaterialObj> obj;
};

// k_dyn_obj_enabled: a dynamic object was enabled.
class GameActionData_DynObj : public GameActionData {
public:
    explicit GameActionData_DynObj(std::weak_ptr<DynamicObj> obj_) : obj(std::move(obj_)) {}

    const std::weak_ptr<DynamicObj> obj;
};

// k_dyn_obj_change_state: a dynamic object's state changed; both records belong to the object and
// outlive the delivery.
class GameActionData_DynObjChangeState : public GameActionData_DynObj {
public:
    GameActionData_DynObjChangeState(std::weak_ptr<DynamicObj> obj_, const DynObjState& new_state_,
                                     const DynObjState& other_state_)
        : GameActionData_DynObj(std::move(obj_)), new_state(new_state_), other_state(other_state_) {
    }

    const DynObjState& new_state;
    const DynObjState& other_state;
};

// k_dyn_obj_unlock: a dynamic object asks to be unlocked.
class GameActionDynObjUnlock : public GameActionData {
public:
    GameActionDynObjUnlock(DynamicObj* obj_, std::function<void()> on_complete_,
                           bool flag_ = false);

    DynamicObj* const obj;
    const std::function<void()> on_complete; // may be empty
    bool flag; // set by the listener that will play the unlocking and call on_complete
};

// k_set_compound_part: a part was set into a compound object. The compound object is named as the
// material object it is, so that any kind drawn in parts can take one.
class GameActionData_SetCompoundPart : public GameActionData {
public:
    GameActionData_SetCompoundPart(std::weak_ptr<MaterialObj> obj_source_,
                                   std::weak_ptr<MaterialObj> obj_compound_,
                                   std::shared_ptr<const ObjActionDataCompoundSetPart> action_data_)
        : obj_source(std::move(obj_source_)), obj_compound(std::move(obj_compound_)),
          action_data(std::move(action_data_)) {}

    const std::weak_ptr<MaterialObj> obj_source;
    const std::weak_ptr<MaterialObj> obj_compound;
    const std::shared_ptr<const ObjActionDataCompoundSetPart> action_data;
};

// k_compound_obj_changed: a compound object took the next variant of its list.
class GameActionCompoundObjChanged : public GameActionData {
public:
    explicit GameActionCompoundObjChanged(CompoundObj* obj_compound_)
        : obj_compound(obj_compound_) {}

    CompoundObj* const obj_compound;
};

// k_run_mini_game: opens a mini-game; the completion reports whether it was won.
class GameActionRunMiniGame : public GameActionData {
public:
    GameActionRunMiniGame(std::string mini_game_type_, std::string mini_game_id_,
                          std::function<void(bool)> on_complete_);

    const std::string mini_game_type;
    const std::string mini_game_id;
    const std::function<void(bool)> on_complete; // may be empty
};

// k_load_mini_game: loads a mini-game ahead, without a completion.
class GameActionLoadMiniGame : public GameActionRunMiniGame {
public:
    GameActionLoadMiniGame(std::string mini_game_type_, std::string mini_game_id_,
                           std::int32_t mode_ = 1)
        : GameActionRunMiniGame(std::move(mini_game_type_), std::move(mini_game_id_), {}),
          mode(mode_) {}

    const std::int32_t mode;
};

// k_create_tooltip. The skin path gives the tooltip's look and life time; the renderer that shows
// it fills `tooltip_interface`.
class GameActionCreateTooltip : public GameActionData {
public:
    GameActionCreateTooltip(std::string skin_path_, zorva::math::Point2<int> position_,
                            std::weak_ptr<TooltipExpiredCallback> expired_callback_)
        : skin_path(std::move(skin_path_)), position(position_),
          expired_callback(std::move(expired_callback_)) {}

    const std::string skin_path;
    std::wstring text;         // shown as is when not empty
    std::string lang_text_key; // looked up in the language texts
    std::string title_key;     // looked up under "menu/objs/" when no other text is given
    const zorva::math::Point2<int> position;
    zorva::math::Point2<float> offset{0.0f, 0.0f};
    std::int32_t flag = 1;
    std::weak_ptr<TooltipHideCallback> tooltip_interface;
    const std::weak_ptr<TooltipExpiredCallback> expired_callback;
};

// k_start_dialog: the dialog system calls the completion when the dialog ends.
class GameActionData_StartDialog : public GameActionData {
public:
    GameActionData_StartDialog(std::string dialog_id_, std::function<void()> on_complete_);

    const std::string dialog_id;
    const std::function<void()> on_complete; // may be empty
};

// k_load_dialog: loads a dialog ahead, without a completion.
class GameActionData_LoadDialog : public GameActionData_StartDialog {
public:
    GameActionData_LoadDialog(std::string dialog_id_, bool flag_ = true)
        : GameActionData_StartDialog(std::move(dialog_id_), {}), flag(flag_) {}

    const bool flag;
};

} // namespace zorva::game::logic

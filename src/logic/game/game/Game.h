// The logic of one hidden-object level: it owns the level's run-time objects, planes, mission
// and task list, hands every game action it and its objects announce to the level screen's
// handler, and answers its objects' questions about the level.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "logic/game/game/GameCreator.h"
#include "logic/game/game/GameView.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

class BonusTaskManager;
class DynamicObj;
struct DynObjInfo;
struct ObjCreationData;
class ObjsMap;
struct PlayParams;
struct TaskElementBase;
class TaskList;
class TaskElementManagerBase;

// The queries the level screen reads, and the state they read, are the base's (GameView.h).
class Game : public GameView {
public:
    struct Impl;

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Back to the run state of a new game; the lock counter is kept.
    void reset();

    // A counter without lower bound: the game runs while it is not above 0.
    void lock() { ++m_lock; }
    void unlock() { --m_lock; }
    bool is_created() const { return m_created; }

    // Every action of the game and of its objects goes to the level screen's handler this way.
    void do_action(const std::shared_ptr<GameAction>& action);
    // Asks the level screen for the sender (k_get_sender); null when nobody answered.
    GamePacketSender* game_packet_sender();
    // Builds the level from the creator's level marking: afresh, or restored from the saved
    // stream (null for a fresh level). Created once it returns; an error of the level's files or
    // of its filling leaves it uncreated.
    void create(GameCreator& creator, zorva::io::IStream* saved);
    // Takes the creator's callables, object data and campaign progress, without loading a level.
    void bind_creator(GameCreator& creator);
    // Attaches the game's client to the sender the level screen gives, once, and listens to the
    // marking's changes (56, 76), the current task element (67) and the mission's end (17).
    void attach_sender();

    // One tick of play, unless the game is not created or is locked: the game time, every
    // object, the mission, the drop of the objects marked for removal, the object map and the
    // bad-click sum.
    void update(float frame_time);
    // A click at the cursor: takes the topmost accessible object that is wanted or an item,
    // else lets the topmost one react; a click nothing handles is a bad click (k_bad_click), which
    // may be a foul (k_foul).
    void on_click();
    // Asks the listeners first (k_before_take_obj); takes the object when none refused.
    void try_take(MaterialObj* obj, TaskElementManagerBase* manager);
    // An item goes to the campaign; the take is announced (k_take_obj) and the object marked.
    void take(MaterialObj* obj, TaskElementManagerBase* manager);
    // Detaches and drops the objects marked for removal; marks made meanwhile wait for the next
    // call.
    void remove_expired_objs();

    // Version 6 of the saved game, after the objects marked for removal were dropped.
    void write(zorva::io::OStream& stream);
    // Any version up to 6. The objects are not yet joined: create binds them after the read.
    void read(zorva::io::IStream& stream);

    // Appends the object, tells the screen, then joins the object to the game.
    void add_obj(const std::shared_ptr<Obj>& obj);
    // Only marks the object, and takes a manager off the manager list at once; it leaves at the
    // next removal of expired objects. A taken material object may be recorded as taken from
    // the location.
    void remove_obj(Obj* obj);
    bool marked_for_removal(const Obj* obj) const;
    // The list's own shared pointer of exactly that object; empty when it is not in the list.
    std::shared_ptr<Obj> shared_obj_by_ptr(const Obj* obj) const;
    // The first object of the list that is the bonus task manager; empty when none.
    std::shared_ptr<BonusTaskManager> bonus_task_manager() const;
    // Every position of a material object drawn above the level moves one level up.
    void shift_levels_above(std::int32_t level);
    // While a dynamic object is in the separate window, only it and what lies on it are
    // played.
    bool is_obj_accessible(const MaterialObj* obj) const;

    // Replaces the planes by the stream's list; false when the list did not read whole.
    bool read_planes(zorva::io::IStream& stream);
    // Builds the windows, the planes and the objects of the shown plane from the marking; only
    // plane 0 generates the task list. Tells the screen (k_level_objs_created, then
    // k_level_objs_ready).
    void create_level_objs();
    // Another plane: the campaign is told and the level objects are built again.
    void set_plane_index(std::int32_t plane_index);
    // Scrolls the first plane by dx within the logical screen; the others follow in proportion
    // to how much wider than the screen they are.
    void scroll_planes(float dx);

    std::int32_t lives() const { return m_lifes; }
    // A level started with what the campaign player carried over from the previous one.
    void set_lives_and_points(std::int32_t lives, std::int32_t points) {
        m_lifes = lives;
        m_points = points;
    }
    // The game's step adds its length while the game runs.
    void add_game_time(float frame_time) { m_game_time += frame_time; }
    // Starts the list with the game (check: expire what the level cannot complete), plays in
    // its mode and tells the screen (k_task_list_set). Replacing a list is reported but done.
    void set_task_list(const std::shared_ptr<TaskList>& task_list, bool check);
    CampaignProgressData* campaign_data() const;
    // The objects the player has collected (the campaign's list 0). Without campaign data each
    // answers false or does nothing, after the report.
    bool campaign_has_obj(std::string_view name) const;
    void campaign_add_obj(const BasicStrDup& name);
    bool campaign_remove_obj(const BasicStrDup& name);
    // Uses up one of the first listed objects that has a presentation with the key.
    bool campaign_use_obj_with_key(const std::string& key);
    bool campaign_has_obj_with_key(const std::string& key) const;

    zorva::math::Point2<float> cursor_position() const;
    // The defaults (128 by 128, anchored in the middle) without the screen's callable.
    ObjDrawingImageParams image_params(const zorva::BasicStrDup& obj_name) const;
    std::shared_ptr<Shape> obj_shape(const MaterialObj& obj) const;

    const std::string& cursor_id() const;
    void set_cursor_id(const std::string& cursor_id);
    // By the cursor table: type 0 is "pointer".
    void set_cursor_id(int cursor_type);

    // A task-element manager that completed its element leaves its data and statistics here.
    void add_finished_element(const FinishedElement& element);
    const std::vector<FinishedElement>& finished_elements() const;
    // The finished elements, then those of every manager in play, each with its statistics. A
    // list of its own for each call, so a caller may ask again while it walks one.
    std::vector<FinishedElement> task_elements_progress() const;
    using GameView::dyn_obj;
    // The index-th dynamic object of the list, the other objects skipped.
    std::shared_ptr<DynamicObj> dyn_obj(unsigned index) const;
    // Builds the object kind the record's data names (static, animated or compound), sets it
    // up from the record, hangs it on its dynamic object and adds it; empty for another kind.
    std::shared_ptr<MaterialObj> create_obj(const ObjCreationData& data);
    // The level marking's dynamic object, built and added.
    std::shared_ptr<DynamicObj> create_dyn_obj(const DynObjInfo& info);
    // The live objects take their records' states again; nothing else of a record is applied.
    void reapply_dyn_obj_states(const std::vector<DynObjInfo>& infos);
    // Moves an object already shown there to its next state first, which closes the window.
    void set_dyn_obj_in_separate_window(const std::shared_ptr<DynamicObj>& obj);
    void reset_dyn_obj_in_separate_window(const DynamicObj* obj);

    // The level's index of objects under points; kept in the private part.
    ObjsMap& objs_map();
    // The game's copy of the play-parameter set drawn for this play; kept in the private part.
    PlayParams& play_params();
    const PlayParams& play_params() const;
    // Hints.
    std::int32_t tips_used() const { return m_tips_used; }
    // Takes, bought tips and renderers fill the progress; it never goes above 1.
    void add_tip_progress(float progress);
    // Seconds for a full recharge from the common skin, read for this game; +infinity: none.
    float tip_restore_time() const;
    // A tip on the first bonus element, else on a random shown one; empty when none is given.
    TaskElementActions choose_hint_element();
    // What a ready tip shows for the element; the tip is used only when something is shown.
    TaskElementActions hint_actions(std::int32_t task_element_id);
    TaskElementActions hint_actions(const std::shared_ptr<TaskElementBase>& task_element);

    // A new mode recreates the level objects; in mode 1, the level editor's, the marking's
    // random filling is left out, so that the scene shows the fixed objects alone.
    void set_marking_mode(std::int32_t marking_mode);
    using GameView::level_marking_data;
    // The level editor hands its places to it.
    LevelMarkingData& level_marking_data();

private:
    friend struct GameTestAccess; // the tests' way to lay out windows and planes
    friend class GameView;        // its queries that read the private part

    // Creator slots 2 to 10 (in the order 2, 3, 4, 5, 6, 7, 10, 9, 8, which creators may rely
    // on) and 11.
    void take_callables_(GameCreator& creator);
    void load_marking_(const std::string& level_path);
    // A listed object joins: the managers list, the screen's callable, init.
    void join_obj_(const std::shared_ptr<Obj>& obj);
    // After a read: every object joins the game again, and the screen hears k_level_objs_created.
    void bind_after_read_();
    // The play object of the pairs or the differences mode afresh, by play_mode; attached to the
    // game unless the binding after a read does it.
    void create_play_mode_objs_(bool attach = true);
    void on_dyn_objs_changed(GameAction& action);
    void on_current_task_element(GameAction& action);
    // The bonus managers, then the reactions of a level played by titles.
    void add_bonus_and_reaction_objs_();

    std::unique_ptr<Impl> m;
    GamePacketClient m_client;
    bool m_created = false;
    float m_tip_restore_time = 0.0f;
    std::int32_t m_lifes = 0;

    GameCreator::ObjCreatedHandler m_obj_created_handler;
    GameCreator::ObjRecreatedHandler m_obj_recreated_handler;
    GameCreator::ObjRemovedHandler m_obj_removed_handler;
    GameCreator::ActionHandler m_action_handler;
    GameCreator::CursorPositionFunction m_cursor_position_function;
    GameCreator::ObjShapeFunction m_obj_shape_function;
    GameCreator::ReadObjDataFunction m_read_obj_data_function;
    GameCreator::ReadPresentationFunction m_read_presentation_function;
    GameCreator::DrawingImageParamsFunction m_image_params_func;

    std::set<const Obj*> m_objs_to_remove;
    std::int32_t m_tips_used = 0;
};

// The prices of "menu/game/tips/buy" ("cost0", "cost1", ... up to the first missing one).
std::vector<std::int32_t> tip_prices_from_skin();
// The price at the index; past the end the last price, and 0 for no prices.
std::int32_t tip_buy_cost(const std::vector<std::int32_t>& prices, unsigned index);
// The same over the skin's prices as they are now.
std::int32_t tip_buy_cost(unsigned index);
// The common skin's "menu/game" switch: taken objects are recorded as gone from the location.
bool remove_taken_objs_from_location();
// Over the elements not expired, the sum of what each still needs.
std::uint32_t task_list_items_left(const TaskList& task_list);

} // namespace zorva::game::logic

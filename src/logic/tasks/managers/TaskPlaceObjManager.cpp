/*
 * Lets the player drag one object onto the point of another and turns a good drop into a
 * placement. Game messages for press, release and click reach an inner mover, which is driven on
 * every update and either flies the object home or calls back into the manager's implementation.
 * That callback announces the placement, shows the appear object and removes both the moving
 * object and the manager. While the object is carried, game input, tooltips and tutor lessons are
 * held with false values, and the matching true values are remembered as owed until they can go
 * out. The saved positions are the only record of the object's home, so they must last until it is
 * back.
 */
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "logic/actions/action_kinds.h"

#include "lib/motion/Motion1D.h"
#include "lib/motion/MotionParams.h"
#include "lib/motion/ObjMovingBase.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/payloads.h"
#include "logic/fixed_texts.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace zorva::game::logic {

namespace {

using Point = math::Point2<float>;

constexpr std::uint8_t k_place_obj_manager_version = 0;
constexpr float k_click_time_max = 0.5f;
constexpr float k_success_radius = 25.0f;
constexpr std::int32_t k_carried_level = 499999999; // above every object of a level
constexpr float k_movement_end_delay = 2.0f; // from the drop to the owed k_hold_tutor_lessons
constexpr int k_cursor_dragging = 2;

// Carries the moving object for its TaskPlaceObjManager: catches and drops by the rules of its
// base, keeps the object above everything while it is carried or flies back, and owes the
// screen true values of k_hold_tutor_lessons, k_hold_tooltips and k_game_input after each
// catch.
class ObjMovingManager : public lib::ObjMovingBase {
public:
    ObjMovingManager() : ObjMovingBase(k_click_time_max) {}
    // Its handlers are bound to this very object.
    ObjMovingManager(const ObjMovingManager&) = delete;
    ObjMovingManager& operator=(const ObjMovingManager&) = delete;

    void set_target(std::weak_ptr<MaterialObj> obj_moving, const Point& target,
                    std::function<void()> success_notify) {
        // Only stores the target; the object's own position is first read in update or in a hook
        // of the base. The callback runs from on_dropped when the drop is near enough.
        m_obj_moving = std::move(obj_moving);
        m_target = target;
        m_success_radius = k_success_radius;
        m_moving_success_notify = std::move(success_notify);
    }

    void subscribe(Game* game) {
        // The game is kept even when it has no sender, since update and send_owed need only the
        // game. Disconnecting first keeps a second call from leaving the old handlers beside the
        // new ones.
        m_game = game;
        m_packet_client.disconnect_all();
        GamePacketSender* sender = game ? game->game_packet_sender() : nullptr;
        if (!sender) {
            ZORVA_EXPECT_MSG(false, "game_packet_sender_");
            return;
        }
        m_packet_client.set_sender(sender);
        m_packet_client.subscribe(k_game_click, [this](GameAction&) { on_press(); });
        m_packet_client.subscribe(k_scene_release, [this](GameAction&) { on_unpress(); });
        m_packet_client.subscribe(k_obj_click,
                                  [this](GameAction& action) { on_obj_click(action); });
    }
    // Hears nothing more and sends nothing more.
    void unsubscribe() {
        // With m_game cleared, send_owed returns at once, so whatever is still owed must be sent
        // before this call.
        m_packet_client.disconnect_all();
        m_game = nullptr;
    }

    void update(float dt) {
        std::shared_ptr<MaterialObj> obj = m_obj_moving.lock();
        if (!obj)
            ZORVA_EXPECT(!m_obj_moving.expired());
        // The mark lives only from the dropping press to the next update, so a later, unrelated
        // click is not swallowed.
        m_dropping_press = false;
        if (!m_game) {
            ZORVA_EXPECT(m_game);
            return;
        }
        // The owed values go out in full here, without the wait after a drop, because no carrying
        // is left that could release them later.
        if (!obj && (catched() || m_returning)) {
            // The object left the game while carried: nothing is left to carry or to put back.
            end_catch_silently();
            m_returning = 0;
            m_positions_data.clear();
            send_owed(true);
            return;
        }
        ObjMovingBase::update(obj ? obj->position().m_point : Point(), m_game->cursor_position(),
                              m_game->game_time());

        if (m_returning == 1 && obj) {
            m_return_motion.update(dt);
            if (m_return_motion.complete()) {
                // The last step puts every position back on its own saved point and level and uses
                // up the records.
                restore_positions_(*obj);
                m_returning = 0;
            } else {
                // Restoring empties the records, so they are saved again straight away, before the
                // flight overwrites points and levels. Taking home after the restore gives the
                // real home and not the last point of the flight.
                restore_positions_(*obj);
                const Point home = obj->position().m_point;
                save_positions_(*obj);
                // The value runs from 0 at the drop to 1 at home. From x = 100 to a home at x =
                // 300, a value of 0.25 gives x = 150.
                const float k = m_return_motion.value();
                const Point at(m_return_start.x + (home.x - m_return_start.x) * k,
                               m_return_start.y + (home.y - m_return_start.y) * k);
                // All positions share one point during the flight; their separate places come back
                // only with the final restore.
                obj->for_each_position([&](Position& position) {
                    position.m_level = k_carried_level;
                    position.m_point = at;
                });
            }
        }

        // Nothing owed goes out while the object is held. After the catch this runs on each
        // update, which is how the delayed value gets its turn.
        if (!catched())
            send_owed(false);
        else
            m_game->set_cursor_id(k_cursor_dragging);
    }

    // The owed true values in the order k_game_input, k_hold_tooltips, k_hold_tutor_lessons; the
    // last waits 2 s after the drop unless all.
    void send_owed(bool all) {
        if (!m_game)
            return;
        // Each flag is cleared before its message is sent, so a nested call from a listener does
        // not send the same value twice.
        if (m_owed_game_input) {
            m_owed_game_input = false;
            send_bool_(k_game_input, true);
        }
        if (m_owed_tooltips) {
            m_owed_tooltips = false;
            send_bool_(k_hold_tooltips, true);
        }
        // After a drop at game time 10 the lessons wait until 12. Before any drop the release time
        // is minus infinity, and the wait counts as over.
        if (m_owed_tutor_lessons &&
            (all || m_game->game_time() >= m_release_time + k_movement_end_delay)) {
            m_owed_tutor_lessons = false;
            send_bool_(k_hold_tutor_lessons, true);
        }
    }

    // A carried or returning object goes home; the owed values then go out as after a drop.
    void put_back() {
        // An idle object has no records to restore, so the call does nothing then and may be
        // repeated freely.
        if (!catched() && m_returning == 0)
            return;
        if (std::shared_ptr<MaterialObj> obj = m_obj_moving.lock())
            restore_positions_(*obj);
        // Cleared even when the object is gone, so that no old record is left for the next catch.
        m_positions_data.clear();
        end_catch_silently();
        m_returning = 0;
        // on_dropped is not what ends the carrying here, so the wait for the tutor lessons is
        // started by hand.
        if (m_game)
            m_release_time = m_game->game_time();
    }

    bool returning() const { return m_returning == 1; }

protected:
    void on_caught() override {
        std::shared_ptr<MaterialObj> obj = m_obj_moving.lock();
        if (obj) {
            // Saving must come before the level is raised, or the object would go home with the
            // carried level and stay above everything.
            save_positions_(*obj);
            obj->for_each_position([](Position& position) { position.m_level = k_carried_level; });
        }
        if (!m_game) {
            ZORVA_EXPECT(m_game);
            return;
        }
        // The three holds are set in the reverse of the order in which send_owed lifts them: input
        // is blocked last and freed first.
        send_bool_(k_hold_tutor_lessons, false);
        m_owed_tutor_lessons = true;
        send_bool_(k_hold_tooltips, false);
        m_owed_tooltips = true;
        send_bool_(k_game_input, false);
        m_owed_game_input = true;
    }

    void on_dropped() override {
        if (std::shared_ptr<MaterialObj> obj = m_obj_moving.lock()) {
            const Point point = obj->position().m_point;
            const float dx = point.x - m_target.x;
            // The distance is taken from the object's point, not from the cursor. With a radius of
            // 25, an offset of 15 and 20 gives 225 + 400 = 625 and succeeds, while 20 and 20 gives
            // 800 and sends the object home.
            const float dy = point.y - m_target.y;
            // Squares compared in float: a drop exactly on the radius succeeds.
            if (m_success_radius * m_success_radius < dx * dx + dy * dy) {
                // The records saved at the catch stay in place, as the flight in update reads its
                // goal from them.
                m_returning = 1;
                lib::MotionParams params;
                params.load_from_skin(lumo::skin_common(),
                                      std::string(k_task_element_place_objects_skin_path) +
                                          "/obj_return/moving_params");
                m_return_start = point;
                m_return_motion.start(0.0f, 1.0f, params);
            } else if (!m_moving_success_notify) {
                ZORVA_EXPECT(m_moving_success_notify);
            } else {
                m_moving_success_notify();
            }
        } else {
            ZORVA_EXPECT(!m_obj_moving.expired());
        }
        if (!m_game) {
            ZORVA_EXPECT(m_game);
            return;
        }
        m_release_time = m_game->game_time();
    }

    void change_obj_position(const Point& point) override {
        std::shared_ptr<MaterialObj> obj = m_obj_moving.lock();
        if (!obj) {
            ZORVA_EXPECT(!m_obj_moving.expired());
            return;
        }
        // Moves every position to the same point and leaves the levels alone, so the carried level
        // set at the catch holds.
        obj->for_each_position([&](Position& position) { position.m_point = point; });
    }

private:
    struct PositionData {
        std::int32_t level = 0;
        float x = 0.0f;
        float y = 0.0f;
    };

    void on_press() {
        // A catch in mid-flight would save the flying point and the carried level as the object's
        // home.
        if (m_returning == 1)
            return;
        std::shared_ptr<MaterialObj> obj = m_obj_moving.lock();
        if (!m_game || !obj) {
            ZORVA_EXPECT(m_game && !m_obj_moving.expired());
            return;
        }
        // The press counts only if the map finds this very object under the cursor, not one that
        // lies elsewhere or is covered by another in that search.
        if (m_game->objs_map().find_obj(*m_game, m_game->cursor_position()).lock() != obj)
            return;
        // A press can start or end a catch. Comparing the state before and after tells a drop from
        // a pick-up: held before and not held after means this press put the object down.
        const bool was_catched = catched();
        press();
        m_dropping_press = was_catched && !catched();
    }

    void on_unpress() { release(); }

    void on_obj_click(GameAction& action) {
        std::shared_ptr<GameActionData_ObjClick> data = action.data<GameActionData_ObjClick>();
        if (!data) {
            ZORVA_EXPECT(data);
            return;
        }
        std::shared_ptr<MaterialObj> obj = m_obj_moving.lock();
        // A click on the object while it is held belongs to the carrying, so it is marked as
        // handled.
        if (obj && data->obj == obj.get() && catched())
            data->handled = true;
        // The press that put the object down reaches the click walk too, on the object itself
        // or, once it is placed, on whatever lies under the cursor: that click is the drop's.
        if (m_dropping_press) {
            m_dropping_press = false;
            data->handled = true;
        }
    }

    void save_positions_(MaterialObj& obj) {
        // Old records go first, so that the number of records equals the number of positions
        // visited.
        m_positions_data.clear();
        obj.for_each_position([this](Position& position) {
            m_positions_data.push_back({position.m_level, position.m_point.x, position.m_point.y});
        });
    }

    // Each position takes the front record, in the order the positions were saved.
    void restore_positions_(MaterialObj& obj) {
        // Relies on the object visiting its positions in the same order as when they were saved.
        // If records run out, the remaining positions stay as they are; a count that differs
        // either way is reported. Every record used is removed, so a caller that needs them again
        // must save anew.
        bool ran_out = false;
        obj.for_each_position([&](Position& position) {
            if (m_positions_data.empty()) {
                ran_out = true;
                return;
            }
            const PositionData& data = m_positions_data.front();
            position.m_level = data.level;
            position.m_point = Point(data.x, data.y);
            m_positions_data.pop_front();
        });
        if (ran_out)
            ZORVA_EXPECT(!m_positions_data.empty());
        ZORVA_EXPECT(m_positions_data.empty());
    }

    void send_bool_(int kind, bool value) {
        // Needs m_game to be set; on_caught and send_owed both test it before they call this.
        m_game->do_action(
            std::make_shared<GameAction>(kind, std::make_shared<GameActionData_Bool>(value)));
    }

    // Not owned; unsubscribe clears it.
    Game* m_game = nullptr; // set by subscribe
    GamePacketClient m_packet_client;
    int m_returning = 0; // 1 while the object flies back
    std::weak_ptr<MaterialObj> m_obj_moving;
    std::deque<PositionData> m_positions_data; // one per position of the object, in visit order
    Point m_target;                            // the appear object's point
    float m_success_radius = k_success_radius;
    std::function<void()> m_moving_success_notify;
    Point m_return_start; // where the return flight began
    lib::Motion1D m_return_motion;
    float m_release_time = -std::numeric_limits<float>::infinity(); // game time of the last drop
    bool m_owed_tutor_lessons = false; // true values owed, one per kind
    bool m_owed_tooltips = false;
    bool m_owed_game_input = false;
    bool m_dropping_press = false; // the latest press dropped the object; cleared by the update
};

} // namespace

// Keeps the two objects and the mover together behind the manager's pointer. The objects are held
// weakly, so either may leave the game while the manager still exists, and each use locks them
// first.
struct TaskPlaceObjManager::Impl {
    Impl(TaskPlaceObjManager& self_, std::weak_ptr<MaterialObj> obj_moving_,
         std::weak_ptr<MaterialObj> obj_appear_)
        : self(self_), obj_moving(std::move(obj_moving_)), obj_appear(std::move(obj_appear_)) {}

    void setup_moving() {
        std::shared_ptr<MaterialObj> appear = obj_appear.lock();
        if (!appear) {
            ZORVA_EXPECT(!obj_appear.expired());
            return;
        }
        // The target is the appear object's point at this moment; later moves of that object are
        // not followed. The callback keeps the address of this Impl, which is stable because the
        // Impl is held through a unique_ptr and owns the mover.
        moving.set_target(obj_moving, appear->position().m_point, [this] { on_placed(); });
    }

    void on_placed() {
        std::shared_ptr<MaterialObj> appear = obj_appear.lock();
        std::shared_ptr<MaterialObj> moved = obj_moving.lock();
        Game* game = self.game();
        if (!appear || !moved || !game) {
            ZORVA_EXPECT_MSG(false,
                             "!obj_appear.expired() && !obj_moving.expired() && self.game()");
            return;
        }
        // Announced before anything is removed, while both objects are held by the locked pointers
        // above: a listener such as the place-objects manager has to lock both to read their ids.
        game->do_action(std::make_shared<GameAction>(
            k_obj_placed, std::make_shared<GameActionData_ObjPlaced>(moved, appear)));
        ZORVA_EXPECT_MSG(appear->positions().size() == 1,
                         "obj_appear_.all_possible_positions().size() == 1");
        // The position is changed in a copy and handed back through set_position, so the object
        // learns of the change.
        Position shown = appear->position();
        shown.m_placed = true;
        appear->set_position(shown);
        if (Game* moving_game = moved->game())
            moving_game->remove_obj(moved.get());
        else
            ZORVA_EXPECT_MSG(false, "obj_moving_.game()");
        // Comes last, as nothing of the manager may be used here once its removal has been asked
        // for. The game pointer is a local one for the same reason.
        game->remove_obj(&self);
    }

    TaskPlaceObjManager& self; // the owner
    GamePacketClient client;   // attached to the game's sender; subscribes to nothing
    std::weak_ptr<MaterialObj> obj_moving;
    std::weak_ptr<MaterialObj> obj_appear;
    ObjMovingManager moving;
};

// Starts with two empty references and no target; read fills in the objects and then sets up the
// move.
TaskPlaceObjManager::TaskPlaceObjManager()
    : m(std::make_unique<Impl>(*this, std::weak_ptr<MaterialObj>(), std::weak_ptr<MaterialObj>())) {
}

TaskPlaceObjManager::TaskPlaceObjManager(std::weak_ptr<MaterialObj> obj_moving,
                                         std::weak_ptr<MaterialObj> obj_appear)
    : m(std::make_unique<Impl>(*this, std::move(obj_moving), std::move(obj_appear))) {
    m->setup_moving();
}

TaskPlaceObjManager::TaskPlaceObjManager(const TaskPlaceObjManager& other)
    : Obj(other), m(std::make_unique<Impl>(*this, other.m->obj_moving, other.m->obj_appear)) {
    // The callback is bound to one Impl, so the copy makes its own and does not take over the
    // other's.
    m->setup_moving();
}

TaskPlaceObjManager::~TaskPlaceObjManager() = default;

void TaskPlaceObjManager::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_place_obj_manager_version << m->obj_moving << m->obj_appear;
}

void TaskPlaceObjManager::read(io::IStream& stream) {
    Obj::read(stream);
    std::uint8_t version = 0;
    stream >> version >> m->obj_moving >> m->obj_appear;
    // The target point and the callback are not in the stream, so they are made again from the
    // objects just read.
    m->setup_moving();
}

const std::weak_ptr<MaterialObj>& TaskPlaceObjManager::obj_moving() const {
    return m->obj_moving;
}

const std::weak_ptr<MaterialObj>& TaskPlaceObjManager::obj_appear() const {
    return m->obj_appear;
}

bool TaskPlaceObjManager::obj_catched() const {
    return m->moving.catched();
}

bool TaskPlaceObjManager::obj_returning() const {
    return m->moving.returning();
}

void TaskPlaceObjManager::put_back_obj() {
    m->moving.put_back();
}

void TaskPlaceObjManager::on_update(float frame_time) {
    Obj::on_update(frame_time);
    m->moving.update(frame_time);
}

void TaskPlaceObjManager::on_remove() {
    // The order matters: the owed values need the game and its pointer, which unsubscribe clears.
    // Nothing waits here, since no further update would send the delayed one.
    m->moving.send_owed(true);
    m->moving.unsubscribe();
    m->client.disconnect_all();
}

void TaskPlaceObjManager::on_game_set() {
    GamePacketSender* sender = m_game ? m_game->game_packet_sender() : nullptr;
    if (!sender) {
        ZORVA_EXPECT_MSG(false, "game_packet_sender_");
        m->client.disconnect_all();
    } else {
        m->client.set_sender(sender);
    }
    // Called even without a sender, so that the mover drops its old subscriptions and takes over
    // the new game pointer, null included.
    m->moving.subscribe(m_game);
}

} // namespace zorva::game::logic

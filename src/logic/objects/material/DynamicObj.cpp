/*
 * Runs the cycle of state changes. on_click checks the lock, then either calls activate or starts
 * the unlocking with a key or a mini-game. activate raises the disable counter and lets on_update
 * play the movement, or goes straight to next_state, which moves the index on, lowers the counter
 * and tells the game. Unlocking ends in on_unlock_done, which asks for an activate on the next
 * on_update. Both paths share the counter: activate and unlock raise it, next_state and
 * on_unlock_done lower it again.
 */
#include "logic/objects/material/DynamicObj.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/marking/PlayParams.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/presentations/AnimationKeys.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

namespace {

constexpr int k_cursor_locked = 8;
constexpr int k_cursor_change = 9;
constexpr int k_cursor_change_to_separate_window = 10;
constexpr const char* k_not_dyn_obj_data = "dynamic_cast<const DynamicObjData*>(&data)";

// curr_state returns a reference, so its fallback has to outlive the call.
const DynObjState& no_state_() {
    static const DynObjState state;
    return state;
}

// Null when the data is missing or of another type; both callers test the result before they use
// it.
const DynamicObjData* dyn_obj_data_(const MaterialObj& obj) {
    const auto* data = dynamic_cast<const DynamicObjData*>(obj.obj_data());
    ZORVA_EXPECT_MSG(data, k_not_dyn_obj_data);
    return data;
}

} // namespace

// The field order is the format, so a new field needs a higher k_dyn_obj_version and a version
// test in read. Phase and interpolators are both stored, which lets a movement saved halfway go on
// after loading.
void DynamicObj::write(io::OStream& stream) const {
    MaterialObj::write(stream);
    stream << k_dyn_obj_version;
    stream.write_string(m_id);
    write_dyn_obj_states(stream, m_states);
    stream << m_dyn_state_index << m_disable << m_locked << m_phase;
    stream.write_string(m_key_name);
    stream.write_string(m_mini_game_type);
    stream.write_string(m_mini_game_id);
    stream.write_string(m_start_sound_file_path);
    m_interpolators.write(stream);
    stream << m_activate_pending << m_unlock_pending;
}

void DynamicObj::read(io::IStream& stream) {
    MaterialObj::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    stream.read_string(m_id);
    read_dyn_obj_states(stream, m_states);
    if (version != 0) {
        stream >> m_dyn_state_index >> m_disable >> m_locked >> m_phase;
    } else {
        // Version 0 has a byte that is dropped, another order, and a yes-or-no value where the
        // counter is now: enabled true becomes a count of 0, false a count of 1.
        std::uint8_t ignored = 0;
        bool enabled = false;
        stream >> ignored >> m_phase >> m_dyn_state_index >> enabled >> m_locked;
        m_disable = enabled ? 0 : 1;
    }
    stream.read_string(m_key_name);
    stream.read_string(m_mini_game_type);
    stream.read_string(m_mini_game_id);
    if (version > 1)
        stream.read_string(m_start_sound_file_path);
    m_interpolators.read(stream);
    stream >> m_activate_pending >> m_unlock_pending;
    // A damaged record must not leave an index past the states.
    if (!m_states.empty() && m_dyn_state_index >= m_states.size())
        m_dyn_state_index = static_cast<std::uint32_t>(m_states.size() - 1);
    // The pending unlock completes in on_loaded: its announcement needs the game, which a
    // record being read does not have yet.
}

void DynamicObj::set_states(const std::vector<DynObjState>& states) {
    m_states = states;
    take_state_position_();
}

void DynamicObj::take_state_position_() {
    if (m_states.empty())
        return;
    // With index 4 and a new list of 2 states, the index becomes 1 and the object stands at the
    // second state's position.
    if (m_dyn_state_index >= m_states.size())
        m_dyn_state_index = static_cast<std::uint32_t>(m_states.size() - 1);
    set_position(m_states[m_dyn_state_index].position);
}

void DynamicObj::lock_with_key(const std::string& key_name) {
    m_locked = true;
    m_key_name = key_name;
}

void DynamicObj::lock_with_mini_game(const std::string& type, const std::string& id,
                                     const std::string& start_sound_file_path) {
    m_locked = true;
    m_mini_game_type = type;
    m_mini_game_id = id;
    m_start_sound_file_path = start_sound_file_path;
}

// The game finds the shared pointer by address. Without a game the result is empty, and a
// completion built on it does nothing.
std::weak_ptr<DynamicObj> DynamicObj::weak_self_() const {
    Game* game = this->game();
    if (!game)
        return {};
    return std::dynamic_pointer_cast<DynamicObj>(game->shared_obj_by_ptr(this));
}

// A counter lets several reasons to disable overlap: two enable(false) calls take it from 0 to 2,
// and the second enable(true) brings it back to 0 and sends the action. Calls must balance, as the
// count may not fall below 0.
void DynamicObj::enable(bool enable) {
    ProfileScope scope("DynamicObj::enable()");
    m_disable += enable ? -1 : 1;
    ZORVA_EXPECT(m_disable >= 0);
    if (m_disable != 0)
        return;
    if (Game* game = this->game())
        game->do_action(std::make_shared<GameAction>(
            k_dyn_obj_enabled, std::make_shared<GameActionData_DynObj>(weak_self_())));
}

bool DynamicObj::is_final_state() const {
    Game* game = this->game();
    if (game && game->marking_mode() == 1)
        return false;
    if (m_states.empty())
        return true; // nothing to change to
    const auto* data = dyn_obj_data_(*this);
    if (!data)
        return false;
    // With 3 states, index 2 gives 2 + 1 == 3, which is final unless the data makes the states
    // cyclic.
    return m_dyn_state_index + 1 == m_states.size() && !data->states_cyclic();
}

const DynObjState& DynamicObj::curr_state() const {
    return m_dyn_state_index < m_states.size() ? m_states[m_dyn_state_index] : no_state_();
}

void DynamicObj::activate() {
    if (m_states.empty() || is_final_state())
        return;
    // Without this refusal a second call during a movement would restart the curves and raise the
    // counter twice.
    if (m_disable != 0) {
        ZORVA_EXPECT_MSG(false, "is_enable()");
        return;
    }
    enable(false);
    if (curr_state().movement.is_empty()) {
        next_state();
        return;
    }
    m_phase = k_phase_moving;
    // The index still names the old state for the whole movement; on_update calls next_state once
    // these keys are finished.
    m_interpolators.set_keys(curr_state().movement);
    m_interpolators.restart();
}

// Expects the one disable that activate raised to be outstanding, because enable(true) below would
// otherwise take the counter under 0.
void DynamicObj::next_state() {
    if (m_states.empty() || is_final_state())
        return;
    Game* game = this->game();
    // Must come before the index moves, while curr_state is still the state being left.
    if (curr_state().separate_window && game)
        game->reset_dyn_obj_in_separate_window(this);
    const std::uint32_t left = m_dyn_state_index;
    // With 3 states, 0 goes to 1, 1 to 2, and 2 back to 0; the return above keeps a final state
    // from wrapping.
    m_dyn_state_index = left + 1 < m_states.size() ? left + 1 : 0;
    m_phase = k_phase_rest;
    // From 1 the count drops to 0, which is announced. A final state then raises it to 1 again, so
    // the object stays closed to further changes and shows no state cursor.
    enable(true);
    if (is_final_state())
        enable(false);
    set_position(curr_state().position);
    if (!game)
        return;
    std::shared_ptr<DynamicObj> self = game->dyn_obj(m_id);
    if (curr_state().separate_window)
        game->set_dyn_obj_in_separate_window(self);
    game->do_action(std::make_shared<GameAction>(
        k_dyn_obj_change_state, std::make_shared<GameActionData_DynObjChangeState>(
                                    self, m_states[m_dyn_state_index], m_states[left])));
    if (const std::shared_ptr<TaskList>& task_list = game->task_list())
        task_list->on_dyn_obj_state_changed(m_id);
    NecessaryActionData& necessary_action = game->play_params().necessary_action;
    if (necessary_action.dyn_obj_id == m_id)
        necessary_action = {};
}

void DynamicObj::unlock() {
    m_locked = false;
    enable(false);
    Game* game = this->game();
    if (!game) {
        // The flag is written with the object, so an unlock begun without a game is finished by
        // on_loaded.
        m_unlock_pending = true;
        return;
    }
    std::weak_ptr<DynamicObj> weak = weak_self_();
    auto done = [weak] {
        if (std::shared_ptr<DynamicObj> obj = weak.lock())
            obj->on_unlock_done();
    };
    auto data = std::make_shared<GameActionDynObjUnlock>(this, done);
    game->do_action(std::make_shared<GameAction>(k_dyn_obj_unlock, data));
    // The flag stays false when no listener took the unlocking. The object then remains disabled,
    // with the completion left to on_loaded.
    if (!data->flag)
        m_unlock_pending = true;
}

void DynamicObj::on_unlock_done() {
    // Takes back the disable of unlock first, because activate refuses to run while the count is
    // above 0.
    enable(true);
    m_activate_pending = true;
    m_unlock_pending = false;
}

void DynamicObj::on_mini_game_finished(bool won) {
    if (won)
        unlock();
    // Cleared after a loss too: the object is still locked, so on_update announces its mini-game
    // again.
    m_mini_game_announced = false;
}

void DynamicObj::on_update(float frame_time) {
    ProfileScope scope("DynamicObj::on_update()");
    // The base step may set m_position from the parent's state, so it has to run before the
    // movement below writes its own values.
    MaterialObj::on_update(frame_time);
    if (m_activate_pending) {
        m_activate_pending = false;
        activate();
    }
    if (m_phase == k_phase_moving) {
        if (m_interpolators.is_finished()) {
            next_state();
        } else {
            m_interpolators.update(frame_time);
            // A channel without keys leaves its part of the position as it is.
            if (!m_interpolators.positions_empty()) {
                const math::Vector2<float>& point = m_interpolators.position();
                m_position.m_point = {point.x, point.y};
            }
            if (!m_interpolators.angles_empty())
                m_position.m_drawing_params.set_angle(m_interpolators.angle());
            if (!m_interpolators.alphas_empty())
                m_position.m_drawing_params.m_image_alpha_k = m_interpolators.alpha();
        }
    }
    show_cursor_();
    Game* game = this->game();
    if (game && !m_mini_game_announced && m_disable == 0 && m_locked && has_mini_game_()) {
        m_mini_game_announced = true;
        game->do_action(std::make_shared<GameAction>(
            k_load_mini_game,
            std::make_shared<GameActionLoadMiniGame>(m_mini_game_type, m_mini_game_id, 1)));
    }
}

void DynamicObj::show_cursor_() {
    Game* game = this->game();
    if (!game || m_states.empty() || m_disable != 0 || curr_state().separate_window ||
        !game->is_obj_accessible(this))
        return;
    if (!is_topmost_under_cursor(*game, *this))
        return;
    // The lock goes before the other two cursors. The look ahead wraps: with 3 states at index 2,
    // (2 + 1) % 3 is 0, so the first state decides.
    if (m_locked)
        game->set_cursor_id(k_cursor_locked);
    else if (m_states[(m_dyn_state_index + 1) % m_states.size()].separate_window)
        game->set_cursor_id(k_cursor_change_to_separate_window);
    else
        game->set_cursor_id(k_cursor_change);
}

bool DynamicObj::on_click() {
    // The base click runs even for a disabled object, so reactions and light switching do not
    // depend on the counter.
    const bool handled = MaterialObj::on_click();
    Game* game = this->game();
    if (!game || m_disable != 0 || m_states.empty())
        return handled;
    const auto* data = dyn_obj_data_(*this);
    if (data && data->change_state_only_if_no_child()) {
        // The change is held back while an object in the game has this one as its parent. Parents
        // are compared by id; an expired parent or one of another type gives null and does not
        // count.
        for (const std::shared_ptr<Obj>& obj : game->objs()) {
            const auto* material = dynamic_cast<const MaterialObj*>(obj.get());
            if (!material)
                continue;
            auto parent = std::dynamic_pointer_cast<DynamicObj>(material->parent().lock());
            if (parent && parent->id() == m_id)
                return handled;
        }
    }
    if (!m_locked) {
        if (curr_state().separate_window)
            return handled;
        activate();
        return true;
    }
    if (!has_mini_game_()) {
        // The key is taken out of the campaign here, and a failed removal leaves the object
        // locked.
        if (!game->campaign_remove_obj(BasicStrDup(m_key_name)))
            return handled;
        unlock();
        return true;
    }
    std::weak_ptr<DynamicObj> weak = weak_self_();
    auto finished = [weak](bool won) {
        if (std::shared_ptr<DynamicObj> obj = weak.lock())
            obj->on_mini_game_finished(won);
    };
    game->do_action(std::make_shared<GameAction>(
        k_run_mini_game,
        std::make_shared<GameActionRunMiniGame>(m_mini_game_type, m_mini_game_id, finished)));
    if (!m_start_sound_file_path.empty())
        lumo::play_sound(m_start_sound_file_path, false, false);
    return true;
}

Positions DynamicObj::positions() const {
    Positions all;
    all.reserve(m_states.size());
    for (const DynObjState& state : m_states)
        all.push_back(state.position);
    return all;
}

// func gets the stored positions themselves. Both kinds must be changed alike, since next_state
// and on_init overwrite the own position with the state's.
void DynamicObj::for_each_position(const std::function<void(Position&)>& func) {
    func(m_position);
    for (DynObjState& state : m_states)
        func(state.position);
}

BasicStrDup DynamicObj::presentation_variant() const {
    return curr_state().presentation_name;
}

void DynamicObj::on_init() {
    MaterialObj::on_init();
    take_state_position_();
}

void DynamicObj::on_loaded() {
    MaterialObj::on_loaded();
    if (m_unlock_pending)
        on_unlock_done();
}

} // namespace zorva::game::logic

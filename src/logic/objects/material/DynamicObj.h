// A level object the player steps through its states by clicking it: each state has its own
// position and presentation, may show the object in the level's separate window, and plays a
// movement when the object leaves it. A key or a mini-game may lock it, and a disable counter
// switches it off while it moves or while the game wants it still.
#pragma once

#include "logic/objdata/curves/InterpolatorsManager.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/records/DynObjInfo.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::game::logic {

class DynamicObj : public MaterialObj {
public:
    static constexpr std::uint8_t k_dyn_obj_version = 2;

    DynamicObj() = default;
    // The material part's copy and every field, the curves and the three flags included.
    DynamicObj(const DynamicObj& other) = default;
    DynamicObj& operator=(const DynamicObj&) = delete;

    // Version 2; versions 0 and 1 read in their own order and without what came later.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;

    // The creator's setters, in this order.
    void set_id(const std::string& id) { m_id = id; }
    // The object stands at the current state's position; an index the list no longer reaches
    // moves to its last state.
    void set_states(const std::vector<DynObjState>& states);
    void lock_with_key(const std::string& key_name);
    void lock_with_mini_game(const std::string& type, const std::string& id,
                             const std::string& start_sound_file_path);

    // Every return of the counter to 0 is announced (k_dyn_obj_enabled).
    void enable(bool enable);
    bool is_enabled() const { return m_disable == 0; }
    // Starts the change to the next state: at once, or once the state's movement has played.
    void activate();
    void next_state();
    // Asks a listener to play the unlocking (k_dyn_obj_unlock), staying disabled until it is done.
    void unlock();
    // Never in marking mode; otherwise the last state of a cycle that does not wrap.
    bool is_final_state() const;
    // The default state when the object has none.
    const DynObjState& curr_state() const;

    // The completions handed to listeners. A late call on an object that left its game does
    // nothing: listeners hold them through a weak reference.
    void on_unlock_done();
    void on_mini_game_finished(bool won);

    bool on_click() override;
    // Every state's position, in state order.
    Positions positions() const override;
    // The own position first, then each state's.
    void for_each_position(const std::function<void(Position&)>& func) override;
    BasicStrDup presentation_variant() const override;
    std::int32_t state_for_children() const override {
        return static_cast<std::int32_t>(m_dyn_state_index);
    }

    const std::string& id() const { return m_id; }
    const std::vector<DynObjState>& states() const { return m_states; }
    unsigned dyn_state_index() const { return m_dyn_state_index; }
    std::int32_t disable_count() const { return m_disable; }
    bool locked() const { return m_locked; }
    bool moving() const { return m_phase == k_phase_moving; }
    const std::string& key_name() const { return m_key_name; }
    const std::string& mini_game_type() const { return m_mini_game_type; }
    const std::string& mini_game_id() const { return m_mini_game_id; }
    const std::string& start_sound_file_path() const { return m_start_sound_file_path; }
    const InterpolatorsManager& interpolators() const { return m_interpolators; }
    bool activate_pending() const { return m_activate_pending; }
    bool unlock_pending() const { return m_unlock_pending; }

protected:
    // Plays the movement, shows the state cursor and announces a mini-game lock once.
    void on_update(float frame_time) override;
    // The material part's, then the current state's position.
    void on_init() override;
    // Completes an unlock that no listener took before the save, now that there is a game.
    void on_loaded() override;

private:
    static constexpr std::int32_t k_phase_rest = 0;
    static constexpr std::int32_t k_phase_moving = 2;

    bool has_mini_game_() const { return !m_mini_game_type.empty() && !m_mini_game_id.empty(); }
    std::weak_ptr<DynamicObj> weak_self_() const;
    // The index stays within the states; the position follows the state when there is one.
    void take_state_position_();
    void show_cursor_();

    std::string m_id;
    std::vector<DynObjState> m_states;
    std::uint32_t m_dyn_state_index = 0; // within m_states; apart from the material state
    std::int32_t m_disable = 0;          // enabled at 0
    bool m_locked = false;
    std::int32_t m_phase = k_phase_rest;
    std::string m_key_name;
    std::string m_mini_game_type;
    std::string m_mini_game_id;
    std::string m_start_sound_file_path;
    InterpolatorsManager m_interpolators;
    bool m_activate_pending = false;
    bool m_unlock_pending = false;
    bool m_mini_game_announced = false; // not stored
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::DynamicObj, "class zorva::game::logic::DynamicObj");

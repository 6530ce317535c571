// The base of every visible object of a level: an instance of an object kind at a position, in
// one of the kind's states, showing the presentation that the state (or the kind's variant)
// names. It runs the reactions of its state to object events, plays its click and take sounds,
// switches as a light source, may follow the state of the dynamic object it lies on, and
// turns the game actions it listens to into object events. The kinds fill in their positions
// and their variant.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "logic/game/Obj.h"
#include "logic/objects/placement/Position.h"
#include "logic/objects/records/ObjCreationData.h"
#include "logic/objects/records/ObjReaction.h"
#include "zorva/math/Box2.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorva::game::lib {
class ImagesCache;
}

namespace zorva::game::logic {

class ObjData;
class Shape;
class TaskList;
struct PresentationData;

// The run-time statistics of one state's presentation.
struct PresentationStats {
    std::vector<bool> compound_parts_stats; // one per compound part, true once it is installed
};

// A state change that a listener refused, retried every step.
struct DelayedSetState {
    std::weak_ptr<MaterialObj> m_obj; // the object that asked for it
    std::int32_t state = 0;           // the wanted state
};

class MaterialObj : public Obj {
public:
    struct Impl;

    static constexpr std::uint8_t k_version = 3;

    MaterialObj();
    // The copy names the same game and shares the shape and the object-data cache; it has a
    // private state of its own and no subscriptions.
    MaterialObj(const MaterialObj& other);
    MaterialObj& operator=(const MaterialObj&) = delete;
    ~MaterialObj() override;

    // Version 3; versions 0 to 2 read without the parts that came later.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // True when the click was used: a light switched, a reaction ran, a sound played, or a
    // listener of the click took it.
    virtual bool on_click();
    virtual Positions positions() const = 0;
    virtual void for_each_position(const std::function<void(Position&)>& visit) = 0;
    // The presentation the kind shows in place of the state's one, when it changes.
    virtual BasicStrDup presentation_variant() const = 0;
    // The state index by which the objects lying on this one pick their position; a dynamic
    // object answers the state of its own cycle.
    virtual std::int32_t state_for_children() const { return m_state_index; }

    // The creator's setters, called in this order before the object joins its game.
    void set_obj_data_id(const BasicStrDup& id);
    void set_position(const Position& position) { m_position = position; }
    void set_creation_key(const BasicStrDup& key, const ObjCreationData::CreationValue& value);
    void set_lighting_is_on(bool lighting_is_on);
    void set_creation_data(const ObjCreationData& creation_data);
    void set_parent(const std::shared_ptr<MaterialObj>& parent, Positions positions);

    const BasicStrDup& obj_data_id() const { return m_obj_data_id; }
    const BasicStrDup& creation_key() const { return m_creation_key; }
    const ObjCreationData::CreationValue& creation_value() const { return m_creation_value; }
    const Position& position() const { return m_position; }
    bool lighting_is_on() const { return m_lighting_is_on; }
    const std::weak_ptr<MaterialObj>& parent() const { return m_parent; }
    const Positions& positions_by_parent_state() const { return m_positions_by_parent_state; }
    const std::shared_ptr<Shape>& shape() const { return m_shape; }
    const ObjCreationData& creation_data() const { return m_creation_data; }

    // Looked up through the game once per id; empty (reported) without a game.
    std::shared_ptr<ObjData> obj_data_sp() const;
    ObjData* obj_data() const { return obj_data_sp().get(); }

    std::int32_t state_index() const { return m_state_index; }
    unsigned states_count() const;
    // A change a listener of k_obj_state_change_allowed refuses is queued when retry is set.
    bool set_state(std::int32_t state, bool retry);
    const PresentationStats& presentation_curr_stats() const;
    const std::vector<PresentationStats>& states_stats() const;

    // Empty outside the states.
    BasicStrDup presentation_name_from_state() const;
    // Whichever of the state's presentation and the variant changed last.
    BasicStrDup presentation_curr_name() const;
    // Empty, with the designer's line, when the manager has no such presentation.
    std::shared_ptr<PresentationData> presentation_data_curr() const;

    // Empty outside the states.
    const std::vector<ObjReaction>& reactions(unsigned state) const;
    const std::vector<ObjReaction>& reactions_at_curr_state() const;
    bool reaction_exists(unsigned state, const ObjEvent& event) const;
    bool reaction_exists_at_curr_state(const ObjEvent& event) const;
    bool reaction_exists_at_any_state(const ObjEvent& event) const;
    // Runs every reaction of the current state that matches, then the event's own sound.
    bool on_obj_event(const ObjEvent& event);

    // The box the object map files the object under, in plane coordinates.
    math::Box2<float> map_box() const;

    void install_compound_part(unsigned part_index);
    bool compound_part_installed(unsigned part_index) const;
    bool compound_part_installable(unsigned part_index) const;

    // Prepares the click, take and reaction sounds of every state of the kind.
    static void load_sounds(lib::ImagesCache& cache, const ObjData& data);

protected:
    // Follows the parent's state, retries the refused state changes, and while the cursor
    // rests on the object runs its pointing reactions and shows the light-switch cursor.
    void on_update(float frame_time) override;
    // Subscribes to the game actions it turns into events.
    void on_game_set() override;
    // Takes the shape and the statistics of the states.
    void on_init() override;
    // Closes a tooltip still on screen.
    void on_remove() override;
    // The tooltip actions start counting again.
    void on_loaded() override;

    // The kinds subscribe their own game actions through it.
    GamePacketClient& packet_client() { return m_client; }
    const GamePacketClient& packet_client() const { return m_client; }

    // The kinds' for_each_position changes them in place.
    Positions& positions_by_parent_state_mutable() { return m_positions_by_parent_state; }

    Position m_position; // current place, plane and shapes

private:
    void fill_states_stats_();
    PresentationStats* presentation_curr_stats_mutable_();
    // Whether part_index names a part of the current compound presentation (reported when not).
    bool compound_part_checked_(unsigned part_index,
                                std::shared_ptr<PresentationData>& presentation) const;

    std::unique_ptr<Impl> m;
    GamePacketClient m_client;
    BasicStrDup m_obj_data_id; // also the object's name for find_obj and object actions
    BasicStrDup m_creation_key;
    ObjCreationData::CreationValue m_creation_value{};
    bool m_lighting_is_on = false;
    std::weak_ptr<MaterialObj> m_parent;     // the dynamic object whose state picks the position
    Positions m_positions_by_parent_state;   // position i while the parent is in state i
    std::shared_ptr<Shape> m_shape;          // supplied by the level interface
    ObjCreationData m_creation_data;         // the record the object was created from
    std::int32_t m_state_index = 0;          // an index into the object data's states
    mutable BasicStrDup m_presentation_curr; // cached answer of presentation_curr_name
    mutable BasicStrDup m_last_variant;
    mutable BasicStrDup m_last_state_presentation;
    mutable std::shared_ptr<ObjData> m_obj_data_cache;
    mutable BasicStrDup m_obj_data_cache_key; // the id the cache holds for
};

// Whether the current presentation is drawn in compound parts (false, reported, when unknown).
bool is_out_compound(const MaterialObj& obj);
// Whether every part of the current compound presentation is installed.
bool compound_complete(const MaterialObj& obj);
// A compound light source switches on only once complete.
bool light_switch_allowed(const MaterialObj& obj);
// The title key of the current presentation; empty without a game.
std::string obj_presentation_title_key(const MaterialObj& obj);

// The names the task and level-game units call these by.
inline bool is_obj_out_compound(const MaterialObj& obj) {
    return is_out_compound(obj);
}
inline bool is_compound_complete(const MaterialObj& obj) {
    return compound_complete(obj);
}
inline std::string obj_title_key(const MaterialObj& obj) {
    return obj_presentation_title_key(obj);
}

// Under the common skin's switch "allow_compound_set_part_only_for_task_elements", a part is set
// only into a compound object some task element asks for.
bool compound_set_part_allowed(TaskList* task_list, MaterialObj* target);

} // namespace zorva::game::logic

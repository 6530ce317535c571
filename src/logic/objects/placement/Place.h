// A marking place of a level: a spot where the level filling may put an object, with the keys
// an object must have to go there and the creation record holding the object's possible
// positions. A place tied to a dynamic object has one position per state of it; the position in
// use is the one of the parent's current state.
#pragma once

#include "logic/objects/KeysHolder.h"
#include "logic/objects/placement/Position.h"
#include "logic/objects/records/ObjCreationData.h"

#include <cstdint>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

class DynamicObj;
class Game;

class Place {
public:
    static constexpr std::uint8_t k_version = 5;
    // The shortest stored place: version 0 with empty texts and lists (version byte, parent id,
    // position count, two names, two creation values, the keys' version and count).
    static constexpr int k_least_bytes = 30;

    Place() = default;
    Place(std::int32_t id, const Position& position);

    // Ties the place to the parent: its id, and one position per state, the missing ones copies
    // of the first; surplus positions go.
    void set_parent(const std::string& parent_id, std::int32_t state_count);
    // No parent, and the first position only (a default one when there was none).
    void clear_parent();
    // The position for a parent state index; the first one for an index outside the list,
    // which a shorter state list re-applied to the parent leaves behind.
    const Position& position_at(std::int32_t index) const;

    // Ties the place to the dynamic object, one position per state, or frees it (null).
    void set_parent_dyn_obj(const DynamicObj* parent);
    // The position for the parent's current state; the first one without a parent. The parent
    // must be in the game.
    const Position& position_in_use(const Game& game) const;
    // The same where the parent may be missing: then the designer is asked whether to free the
    // place, and the answer is the first position.
    const Position& position_in_use_checked(const Game& game);

    // Version 5; versions 0 to 4 hold the parent and positions first, the creation data's
    // names after them.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);

    // The score group of the place's object, kept in its creation record.
    std::int32_t score_group() const { return m_obj_creation_data.score_group(); }
    void set_score_group(std::int32_t score_group) {
        m_obj_creation_data.set_score_group(score_group);
    }
    // Whether the level filling always puts the place's object, whatever its percentages.
    bool obj_everpresent() const { return m_used; }
    void set_obj_everpresent(bool everpresent) { m_used = everpresent; }

    bool operator==(const Place&) const = default;

    std::int32_t m_id = -1;              // place id within the level
    KeysHolder m_keys;                   // keys an object must have to be put here
    ObjCreationData m_obj_creation_data; // the object's record and possible positions
    bool m_flag = true;                  // stored and copied; the level filling copies it on
    bool m_used = false;                 // the object is everpresent (obj_everpresent)

private:
    // Resizes the positions to count, appending copies of the template.
    void resize_positions_(std::size_t count, const Position& model);
    void read_old_(io::IStream& stream, std::uint8_t version);
};

} // namespace zorva::game::logic

// The level marking's description of one dynamic object and of each of its states: plain values
// read from the level file, kept in lists, stored in the designer's marking file and compared
// to learn whether the level changed. A dynamic object keeps its own states in the same form.
#pragma once

#include "logic/objdata/presentations/AnimationKeys.h"
#include "logic/objects/placement/Position.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

struct DynObjState {
    std::int32_t place_id = -1; // the marking place this state takes its object from; -1: none
    BasicStrDup presentation_name;
    Position position;
    bool separate_window = false;
    AnimationKeys movement;

    // Floats compare exactly: a one-step edit of the level must show as a change.
    bool operator==(const DynObjState&) const = default;

    // Version 1, with place_id last; a version 0 record reads place_id -1.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);
};

struct DynObjInfo {
    BasicStrDup obj_name;
    std::string id;
    std::vector<DynObjState> states; // in cycle order; the first is the state at creation
    bool locked = false;
    std::string key_name;
    std::string mini_game_type;
    std::string mini_game_id;
    std::string mini_game_start_sound_file_path;

    bool operator==(const DynObjInfo&) const = default;

    // Version 1; a version 0 record has no start sound.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);
};

// A count (a damaged one claims no memory up front), then the records; the writer stops after
// the record that failed the stream, the reader at the first one that fails. A count that
// cannot be read leaves the list empty.
void write_dyn_obj_states(io::OStream& stream, const std::vector<DynObjState>& states);
void read_dyn_obj_states(io::IStream& stream, std::vector<DynObjState>& states);
void write_dyn_obj_infos(io::OStream& stream, const std::vector<DynObjInfo>& infos);
void read_dyn_obj_infos(io::IStream& stream, std::vector<DynObjInfo>& infos);

} // namespace zorva::game::logic

// The task element that asks the player to bring an object from one state to another, perhaps
// through a mini-game started by a click on the object.
#pragma once

#include "logic/tasks/elements/TaskElementBase.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>

namespace zorva::game::logic {

struct TaskElementChangeObjState : TaskElementBase {
    TaskElementChangeObjState() : TaskElementBase(k_change_obj_state) {}

    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;
    std::string dump() const override;
    void write_xml(lumo::xml::Node& node) const override;
    // A missing "state_src" or "state_dst" is reported and read as 0.
    void read_xml(const lumo::xml::Node& node) override;

    std::string title_skin_path;                 // the element's title text
    BasicStrDup obj_data_id;                     // the object whose state is to change
    std::int32_t state_src = 0;                  // the state the task starts from
    std::int32_t state_dst = 0;                  // the state that completes it
    std::string mini_game_type;                  // empty: no mini-game
    BasicStrDup mini_game_id;                    // the mini-game's settings
    std::string mini_game_start_sound_file_path; // played as the mini-game starts
    std::string cursor_id;                       // shown over the object
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementChangeObjState,
                  "struct zorva::game::logic::TaskElementChangeObjState");

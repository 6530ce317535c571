// The task element that asks for a number of objects that all carry some keys; the task list
// shows its title text and the number still to find, which the take-objects manager lowers.
#pragma once

#include "logic/objects/KeysHolder.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>

namespace zorva::game::logic {

struct TaskElementObjsByKeys : TaskElementBase {
    TaskElementObjsByKeys() : TaskElementBase(k_objs_by_keys) {}

    void write(zorva::io::OStream& stream) const override;
    // An empty title path or key set is reported after the read.
    void read(zorva::io::IStream& stream) override;
    std::string dump() const override;
    void write_xml(lumo::xml::Node& node) const override;
    // A negative "num" is reported and read as 0: the element could never be completed.
    void read_xml(const lumo::xml::Node& node) override;

    std::string title_skin_path; // below "menu/groups/" in the language skin; required
    KeysHolder keys;             // every one must be carried by an object; required
    std::uint32_t num = 0;       // objects still to find
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementObjsByKeys,
                  "struct zorva::game::logic::TaskElementObjsByKeys");

// The task element that names an object by its title: the game takes an object whose current
// presentation has the element's title key.
#pragma once

#include "logic/tasks/elements/TaskElementBase.h"
#include "zorva/factory/StreamName.h"

namespace zorva::game::logic {

struct TaskElementObjByTitle : TaskElementBase {
    TaskElementObjByTitle() : TaskElementBase(k_obj_by_title) {}

    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;
    std::string dump() const override;
    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::xml::Node& node) override;

    // For the title elements the game builds from a list of keys.
    void set_title_key(const std::string& key) { title_key = key; }

    std::string title_key; // compared with the objects' title keys
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TaskElementObjByTitle,
                  "struct zorva::game::logic::TaskElementObjByTitle");

// One entry of a level's task list, as the level describes it: what every kind of task element
// shares (its kind, id, groups, availability conditions, the dialogs around it and its completion
// message), its common XML and binary parts, and the creation of an element from a level node.
// An element is a description; what happens to it in play lives in its TaskElementStatsBase.
#pragma once

#include "lib/converters/StrDupLess.h"
#include "logic/tasks/conditions/conditions_stats.h"
#include "logic/tasks/elements/task_element_types.h"
#include "zorva/io/streams/Object.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <set>
#include <string>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

class GameMessage;

struct TaskElementBase : zorva::io::Object {
    // Ordered by text, so that the numbering in XML and the order in saves stay the same from
    // run to run.
    using Groups = std::set<BasicStrDup, lib::StrDupLess>;

    explicit TaskElementBase(task_element_type type_) : type(type_) {}
    // The conditions and the message are shared with the source.
    TaskElementBase(const TaskElementBase&) = default;
    TaskElementBase& operator=(const TaskElementBase&) = default;

    // Version 3: type, id, conditions, dialogs, message, groups.
    void write(zorva::io::OStream& stream) const override;
    // Every older version; version 0 keeps the dialog ids as they were, versions below 3 have
    // no groups.
    void read(zorva::io::IStream& stream) override;

    // `id = "…"  type = "…"`; the kinds append their own part.
    virtual std::string dump() const;
    virtual void write_xml(lumo::xml::Node& node) const;
    // Replaces the groups and the conditions; keeps the message when the node has none.
    virtual void read_xml(const lumo::xml::Node& node);

    BasicStrDup id;                                  // referred to by other elements' conditions
    Groups groups;                                   // the groups the element belongs to
    task_element_type type;                          // the kind; 7 after an unknown word
    AvailabilityConditions availability_conditions;  // empty: available at once
    std::string dialog_before_appear;                // empty for none
    std::string dialog_after_disappear;              // empty for none
    std::shared_ptr<GameMessage> completion_message; // null for none
};

// A new element of the node's "type", read from the node; null without "type" (silently) and
// for an unknown word (reported).
std::unique_ptr<TaskElementBase> create_task_element_from_xml(const lumo::xml::Node& node);

namespace task_element_detail {
// A quoted field for the dumps: two blanks, the name, " = " and the text in double quotes.
std::string dump_field(const char* name, const std::string& text);
} // namespace task_element_detail

} // namespace zorva::game::logic

/*
 * Implements what all task elements share: the versioned binary record, the XML attributes and
 * children, and the text dump. Derived elements call these methods first and then handle their own
 * fields, so a change of layout here shifts what follows in their records. Binary reading accepts
 * older versions by resetting fields they lack, while XML reading also fills in default condition
 * delays.
 */
#include "logic/tasks/elements/TaskElementBase.h"

#include "lib/converters/node_children.h"
#include "logic/game/obj_refs.h"
#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/conditions/ConditionByTaskElements.h"
#include "logic/tasks/element_attributes.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <cstdint>

namespace zorva::game::logic {

namespace {

// Each version appends to the one before: 1 brought the id, conditions and dialogs, 2 the
// completion message, 3 the groups. A further field needs a new number and its own branch in read.
constexpr std::uint8_t k_task_element_version = 3;

std::string group_attribute_name_(std::size_t n) {
    return "group_" + std::to_string(n) + "_id";
}

// The old groups go first, so a failed count leaves the set empty, and a failure later on leaves
// just the groups read until then.
void read_groups_(io::IStream& stream, TaskElementBase::Groups& groups) {
    groups.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        BasicStrDup group;
        if (!io::read_str_dup(stream, group))
            return;
        groups.insert(group);
    }
}

} // namespace

namespace task_element_detail {

std::string dump_field(const char* name, const std::string& text) {
    return std::string("  ") + name + " = \"" + text + "\"";
}

} // namespace task_element_detail

void TaskElementBase::write(io::OStream& stream) const {
    stream << k_task_element_version << type;
    io::write_str_dup(stream, id);
    write_shared_list(stream, availability_conditions);
    stream.write_string(dialog_before_appear);
    stream.write_string(dialog_after_disappear);
    stream << completion_message;
    // The count is written as 32 bits because read_groups_ takes it back into an int32 before
    // reading the ids.
    stream << static_cast<std::int32_t>(groups.size());
    for (const BasicStrDup& group : groups)
        io::write_str_dup(stream, group);
}

void TaskElementBase::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> type;
    if (version >= 1) {
        io::read_str_dup(stream, id);
        read_shared_list(stream, availability_conditions);
        stream.read_string(dialog_before_appear);
        stream.read_string(dialog_after_disappear);
    } else {
        id.clear();
        availability_conditions.clear();
    }
    // Resetting matters when an element is read over: a message from its earlier content must not
    // survive an older record.
    if (version >= 2)
        stream >> completion_message;
    else
        completion_message.reset();
    if (version >= 3)
        read_groups_(stream, groups);
    else
        groups.clear();
}

std::string TaskElementBase::dump() const {
    return "id = \"" + id.str() + "\"" +
           task_element_detail::dump_field("type", task_element_type_to_string(type));
}

void TaskElementBase::write_xml(lumo::xml::Node& node) const {
    lumo::xml::set_attribute_narrow(node, "type", task_element_type_to_string(type));
    lumo::xml::set_attribute_narrow(node, "id", id.str());
    lumo::xml::set_attribute_narrow(node, "dialog_before_appear", dialog_before_appear);
    lumo::xml::set_attribute_narrow(node, "dialog_after_disappear", dialog_after_disappear);
    for (const std::shared_ptr<ConditionByTaskElements>& condition : availability_conditions) {
        // A null condition leaves no child behind, so the list read back from the XML is shorter
        // by one.
        if (!condition) {
            ZORVA_EXPECT_MSG(false, "availability_conditions[i]");
            continue;
        }
        condition->write_xml(*lumo::xml::add_child(node, "availability_condition"));
    }
    // Numbers run from 0 without gaps, since read_xml stops at the first one missing. Groups "a"
    // and "b" become group_0_id = "a" and group_1_id = "b".
    std::size_t n = 0;
    for (const BasicStrDup& group : groups) {
        const std::string group_name = group_attribute_name_(n++);
        ZORVA_EXPECT_MSG(!lumo::xml::attribute(node, group_name),
                         "!xml_node.attribute(group_name)");
        lumo::xml::set_attribute_narrow(node, group_name, group.str());
    }
    if (completion_message)
        completion_message->write_xml(*lumo::xml::add_child(node, "completion_message"));
}

void TaskElementBase::read_xml(const lumo::xml::Node& node) {
    // The node's word replaces the type given to the constructor, in derived elements too.
    type = task_element_type_from_string(lumo::xml::attribute_string_or(node, "type", ""));
    id = BasicStrDup(lumo::xml::attribute_string_or(node, "id", ""));
    groups.clear();
    // The first absent number ends the loop: with group_0_id and group_2_id present, only the
    // first is read. Repeated ids collapse into one entry of the set.
    for (std::size_t n = 0;; ++n) {
        const std::wstring* group = lumo::xml::find_attribute(node, group_attribute_name_(n));
        if (!group)
            break;
        groups.insert(BasicStrDup(to_narrow_string(*group)));
    }
    availability_conditions = read_availability_conditions(node);
    // A delay of 0 means "not given", whether the attribute was absent or written as 0, so a level
    // cannot ask for no delay when the skin sets a default. The pointers need no null check
    // because children that make no condition were skipped.
    for (const std::shared_ptr<ConditionByTaskElements>& condition : availability_conditions)
        if (condition->delay_time == 0.0f)
            condition->delay_time = task_elements_conditions_delay_time_default();
    dialog_before_appear = lumo::xml::attribute_string_or(node, "dialog_before_appear", "");
    dialog_after_disappear = lumo::xml::attribute_string_or(node, "dialog_after_disappear", "");
    if (lumo::xml::NodePtr message = lib::first_child_named(node, "completion_message")) {
        // A new message is filled and then swapped in, because copies of an element share the old
        // one and would otherwise change with it.
        auto read = std::make_shared<GameMessage>();
        read->read_xml(*message);
        completion_message = std::move(read);
    }
}

} // namespace zorva::game::logic

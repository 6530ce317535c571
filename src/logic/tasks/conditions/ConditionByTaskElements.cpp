/*
 * Builds availability conditions from XML and holds what their kinds share in streams and
 * attributes. A node's type word picks the class, whose read_xml then fills the object through
 * read_target; write_target is the way back. Nodes that give no usable condition are reported and
 * left out, so the lists returned hold no null.
 */
#include "logic/tasks/conditions/ConditionByTaskElements.h"

#include "lib/converters/enum_strings.h"
#include "lib/gui_services/value_texts.h"
#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/conditions/ConditionByTaskElementsGroupProgress.h"
#include "logic/tasks/conditions/condition_detail.h"
#include "logic/tasks/element_attributes.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <cstdint>

namespace zorva::game::logic {

namespace {

// The position of a word is its type number, used by the switch in create_condition and by the
// callers of write_target. Reordering the words means changing those numbers too.
constexpr const char* k_condition_types[task_element_availability_condition_types_num] = {
    "by_element_progress",
    "by_elements_group_progress",
};

} // namespace

void TaskElementAvailabilityCondition::write(io::OStream& stream) const {
    stream << std::uint8_t{0} << delay_time;
}

// The version is taken from the stream to reach the delay; no branch depends on it.
void TaskElementAvailabilityCondition::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> delay_time;
}

void TaskElementAvailabilityCondition::write_xml(lumo::xml::Node& node) const {
    lumo::xml::set_attribute_narrow(node, "delay_time", gui::float_to_string_2f(delay_time));
}

// The delay is optional, with 0 as the fallback, so this part cannot fail.
bool TaskElementAvailabilityCondition::read_xml(const lumo::xml::Node& node) {
    delay_time = float_attribute_or(node, "delay_time", 0.0f, false);
    return true;
}

// Two version bytes end up in a row, this part's and the base part's, followed by the delay.
void ConditionByTaskElements::write(io::OStream& stream) const {
    stream << std::uint8_t{0};
    TaskElementAvailabilityCondition::write(stream);
}

void ConditionByTaskElements::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    TaskElementAvailabilityCondition::read(stream);
}

std::shared_ptr<ConditionByTaskElements> create_condition(const lumo::xml::Node& node) {
    const std::wstring* word = lumo::xml::find_attribute(node, "type");
    if (!word)
        return nullptr;
    // The type is an index into k_condition_types; a word outside the table must end in the
    // default branch.
    const int type =
        lib::enum_from_string(k_condition_types, task_element_availability_condition_types_num,
                              to_narrow_string(*word), true);
    std::shared_ptr<ConditionByTaskElements> condition;
    switch (type) {
    case 0:
        condition = std::make_shared<ConditionByTaskElementProgress>();
        break;
    case 1:
        condition = std::make_shared<ConditionByTaskElementsGroupProgress>();
        break;
    default:
        ZORVA_EXPECT_MSG(false, "type != task_element_availability_condition_types_num");
        ZORVA_EXPECT_MSG(false, "task_element");
        return nullptr;
    }
    // A condition that lacks its id is dropped here, so no half-filled object reaches the caller.
    if (!condition->read_xml(node))
        return nullptr;
    return condition;
}

// Keeps the order of the nodes. Children with other names are passed over silently, while a failed
// condition is reported and skipped, so the result can be shorter than the number of condition
// nodes.
std::vector<std::shared_ptr<ConditionByTaskElements>>
read_availability_conditions(const lumo::xml::Node& node) {
    std::vector<std::shared_ptr<ConditionByTaskElements>> conditions;
    for (const lumo::xml::NodePtr& child : node.children) {
        if (!child || child->name != "availability_condition")
            continue;
        std::shared_ptr<ConditionByTaskElements> condition = create_condition(*child);
        if (!condition) {
            ZORVA_EXPECT_MSG(false, "condition");
            continue;
        }
        conditions.push_back(std::move(condition));
    }
    return conditions;
}

namespace condition_detail {

void write_target(const TaskElementAvailabilityCondition& condition, lumo::xml::Node& node,
                  int type, const char* id_name, const BasicStrDup& id, float progress) {
    lumo::xml::set_attribute_narrow(
        node, "type",
        lib::enum_to_string(k_condition_types, task_element_availability_condition_types_num, type,
                            true));
    // The qualified name turns off virtual dispatch. A plain write_xml call would land in the
    // derived class, which calls write_target again, without end.
    condition.TaskElementAvailabilityCondition::write_xml(node);
    lumo::xml::set_attribute_narrow(node, id_name, id.str());
    lumo::xml::set_attribute_narrow(node, "progress", gui::float_to_string_2f(progress));
}

bool read_target(TaskElementAvailabilityCondition& condition, const lumo::xml::Node& node,
                 const char* id_name, BasicStrDup& id, float& progress) {
    // Qualified for the same reason as in write_target. The delay is already stored when a missing
    // id makes this return false; id and progress are then untouched.
    condition.TaskElementAvailabilityCondition::read_xml(node);
    const std::wstring* text = lumo::xml::find_attribute(node, id_name);
    if (!text)
        return false;
    id = BasicStrDup(to_narrow_string(*text));
    progress = float_attribute_or(node, "progress", 1.0f, false);
    // A value outside the range is reported but kept, and the result is still true.
    ZORVA_EXPECT(0 <= progress && progress <= 1);
    return true;
}

} // namespace condition_detail

} // namespace zorva::game::logic

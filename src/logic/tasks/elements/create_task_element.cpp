/*
 * Turns one XML node into a task element: the node's "type" word becomes a kind index, the index
 * picks the concrete class, and the new object then reads its own fields from the same node. A
 * missing "type" and an unknown word both give null, so the result must be tested; only the second
 * is reported here.
 */
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

namespace zorva::game::logic {

namespace {

// A new kind needs a case here besides its index and its word. An unknown word arrives as
// k_task_element_types_num, matches no case and gives null like an unhandled kind.
std::unique_ptr<TaskElementBase> new_element_(task_element_type type) {
    switch (type) {
    case k_obj_by_title:
        return std::make_unique<TaskElementObjByTitle>();
    case k_obj_by_image:
        return std::make_unique<TaskElementObjByImage>();
    case k_objs_by_keys:
        return std::make_unique<TaskElementObjsByKeys>();
    case k_compound_complete:
        return std::make_unique<TaskElementCompoundComplete>();
    case k_place_objects:
        return std::make_unique<TaskElementPlaceObjects>();
    case k_group_elements:
        return std::make_unique<TaskElementGroupElements>();
    case k_change_obj_state:
        return std::make_unique<TaskElementChangeObjState>();
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<TaskElementBase> create_task_element_from_xml(const lumo::xml::Node& node) {
    const std::wstring* word = lumo::xml::find_attribute(node, "type");
    if (!word)
        return nullptr;
    std::unique_ptr<TaskElementBase> element =
        new_element_(task_element_type_from_string(to_narrow_string(*word)));
    if (!element) {
        ZORVA_EXPECT_MSG(false, "task_element");
        return nullptr;
    }
    element->read_xml(node);
    return element;
}

} // namespace zorva::game::logic

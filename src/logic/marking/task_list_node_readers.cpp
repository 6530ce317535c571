/*
 * Turns the children of a task list node into title elements or keys groups. Both readers look at
 * direct children alone, pick them by element name and pass over the others.
 */
#include "logic/marking/task_list_node_readers.h"

#include "logic/game/task_elements/title_elements_from_keys.h"
#include "logic/marking/attribute_numbers.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/text/text_helpers.h"

#include <string>

namespace zorva::game::logic {

std::vector<std::shared_ptr<TaskElementBase>> read_title_elements(const lumo::xml::Node& node) {
    std::vector<std::string> keys;
    for (const lumo::xml::NodePtr& child : node.children) {
        if (child->name != "task_element")
            continue;
        // The attribute's presence decides, not its content: an empty title key is still
        // collected.
        if (const std::wstring* key = lumo::xml::find_attribute(*child, "title_key"))
            keys.push_back(to_narrow_string(*key));
    }
    // The keys are converted in one call after the walk, so the builder sees the whole list at
    // once.
    return title_elements_from_keys(keys);
}

std::vector<KeysGroup> read_keys_groups(const lumo::xml::Node& node) {
    std::vector<KeysGroup> groups;
    for (const lumo::xml::NodePtr& child : node.children) {
        if (child->name != "group")
            continue;
        const std::wstring* title_key = lumo::xml::find_attribute(*child, "title_key");
        const std::wstring* num = lumo::xml::find_attribute(*child, "num");
        if (!title_key || !num)
            continue;
        KeysGroup group;
        group.group_title_key = to_narrow_string(*title_key);
        group.num_objs = marking_detail::decimal_attribute(*num);
        // The keys are read from the group's own node, the same one that carries the title key and
        // number.
        group.keys.read_xml(*child);
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace zorva::game::logic

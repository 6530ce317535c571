/*
 * Reads the objects listed in an XML node, from numbered attributes and from child elements, and
 * hands them on as narrow strings, either in a vector or through a callback for each child.
 */
#include "logic/marking/listed_values.h"

#include "logic/marking/attribute_numbers.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/text/text_helpers.h"

namespace zorva::game::logic::marking_detail {

std::vector<std::string> listed_values(const lumo::xml::Node& node, const char* child_attribute) {
    std::vector<std::string> values;
    for (int n = 0;; ++n) {
        const std::wstring* value = lumo::xml::find_attribute(node, "obj" + std::to_string(n));
        // The first gap ends the scan: with obj0, obj1 and obj3 present, only the first two are
        // read.
        if (!value)
            break;
        values.push_back(to_narrow_string(*value));
    }
    for (const lumo::xml::NodePtr& child : node.children) {
        if (child->name != "obj")
            continue;
        if (const std::wstring* value = lumo::xml::find_attribute(*child, child_attribute))
            values.push_back(to_narrow_string(*value));
    }
    return values;
}

void for_each_score_group(const lumo::xml::Node& node, const char* key_attribute,
                          const std::function<void(const std::string&, std::int32_t)>& apply) {
    for (const lumo::xml::NodePtr& child : node.children) {
        if (child->name != "obj")
            continue;
        const std::wstring* key = lumo::xml::find_attribute(*child, key_attribute);
        const std::wstring* group = lumo::xml::find_attribute(*child, "score_group");
        // A child lacking either attribute is passed over. A repeated key is handed on each time,
        // so what a duplicate means is up to apply.
        if (key && group)
            apply(to_narrow_string(*key), decimal_attribute(*group));
    }
}

} // namespace zorva::game::logic::marking_detail

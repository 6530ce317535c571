/*
 * Looks an attribute up and turns its text into a flag, trying the two exact words before the
 * number.
 */
#include "lib/gui_services/node_flags.h"

#include "lib/converters/vector_strings.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/text/text_helpers.h"

namespace zorva::game::gui {

bool bool_attribute_or(const lumo::xml::Node& node, const std::string& name, bool default_value) {
    const std::wstring* value = lumo::xml::find_attribute(node, name);
    if (!value)
        return default_value;
    const std::string text = to_narrow_string(*value);
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    // The words are matched case-sensitively; "2" and "-1" both count as true, "0" as false.
    return lib::leading_int(text) != 0;
}

} // namespace zorva::game::gui

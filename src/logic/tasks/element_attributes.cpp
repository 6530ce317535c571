/*
 * Reads numbers from level XML attributes with a fallback value, and fetches the skin's default
 * condition delay. Both readers narrow the wide attribute text, parse its leading number and fall
 * back to the caller's default, reporting through one shared message.
 */
#include "logic/tasks/element_attributes.h"

#include "lib/converters/vector_strings.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/core/codepage.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <cmath>

namespace zorva::game::logic {

namespace {

// The node lacks the attribute: "У xml_node (name = "…") нет атрибута с attr_name = "…"".
void report_missing_(const lumo::xml::Node& node, const std::string& name) {
    // The message parts are converted to code page 1251 on the first report and kept for later
    // ones.
    static const std::string k_head = win::utf8_to_cp1251("У xml_node (name = \"");
    static const std::string k_middle = win::utf8_to_cp1251("\") нет атрибута с attr_name = \"");
    ZORVA_EXPECT_MSG(false, k_head + node.name + k_middle + name + "\"");
}

} // namespace

int int_attribute_or(const lumo::xml::Node& node, const std::string& name, int default_value,
                     bool required) {
    if (const std::wstring* value = lumo::xml::find_attribute(node, name))
        return lib::leading_int(to_narrow_string(*value));
    // The flag decides only whether the gap is reported; the default is returned either way.
    if (required)
        report_missing_(node, name);
    return default_value;
}

float float_attribute_or(const lumo::xml::Node& node, const std::string& name, float default_value,
                         bool required) {
    if (const std::wstring* value = lumo::xml::find_attribute(node, name)) {
        const float number = lib::leading_float(to_narrow_string(*value));
        // Testing the parsed number catches words such as "nan" as well as values too large for a
        // float, so callers get a finite number or their own default.
        if (std::isfinite(number))
            return number;
        report_missing_(node, name);
        return default_value;
    }
    if (required)
        report_missing_(node, name);
    return default_value;
}

float task_elements_conditions_delay_time_default() {
    return lumo::skin_common().float_value_or_default(
        "menu/game", "task_elements_conditions_delay_time_default", 0.0f);
}

} // namespace zorva::game::logic

/*
 * Saves and restores a compound-completion element in two forms, a binary record and an XML node.
 * Each method lets the base element handle its part first and then adds its own fields. The binary
 * record holds the raw values in a fixed order that write and read must share, while XML finds
 * each value by attribute name and spells the representation type as a word.
 */
#include "logic/tasks/elements/TaskElementCompoundComplete.h"

#include "lib/gui_services/node_flags.h"
#include "lib/gui_services/value_texts.h"
#include "logic/objdata/presentations/presentation_types.h"
#include "logic/tasks/element_attributes.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/text/text_helpers.h"

namespace zorva::game::logic {

void TaskElementCompoundComplete::write(io::OStream& stream) const {
    TaskElementBase::write(stream);
    // This element's own version byte, separate from the base part; without it every later field
    // would be read one byte off.
    stream << std::uint8_t{0};
    io::write_str_dup(stream, presentation_data_id);
    stream << draw_items << item_representation_type << item_0_angle << items_dangle;
}

void TaskElementCompoundComplete::read(io::IStream& stream) {
    TaskElementBase::read(stream);
    // Read only to step past the byte: no field below depends on its value.
    std::uint8_t version = 0;
    stream >> version;
    io::read_str_dup(stream, presentation_data_id);
    stream >> draw_items >> item_representation_type >> item_0_angle >> items_dangle;
}

std::string TaskElementCompoundComplete::dump() const {
    return TaskElementBase::dump() +
           task_element_detail::dump_field("presentation_data_id", presentation_data_id.str());
}

void TaskElementCompoundComplete::write_xml(lumo::xml::Node& node) const {
    TaskElementBase::write_xml(node);
    lumo::xml::set_attribute_narrow(node, "presentation_data_id", presentation_data_id.str());
    lumo::xml::set_attribute_narrow(node, "draw_items", to_string_bool(draw_items));
    lumo::xml::set_attribute_narrow(
        node, "item_representation_type",
        representation_type_to_string(static_cast<RepresentationType>(item_representation_type)));
    lumo::xml::set_attribute_narrow(node, "item_0_angle", gui::float_to_string_2f(item_0_angle));
    lumo::xml::set_attribute_narrow(node, "items_dangle", gui::float_to_string_2f(items_dangle));
}

void TaskElementCompoundComplete::read_xml(const lumo::xml::Node& node) {
    TaskElementBase::read_xml(node);
    presentation_data_id =
        BasicStrDup(lumo::xml::attribute_string_or(node, "presentation_data_id", ""));
    draw_items = gui::bool_attribute_or(node, "draw_items", false);
    // The fallback word goes through the same lookup as a given one, so an absent attribute also
    // replaces the type held before.
    item_representation_type = static_cast<std::int32_t>(representation_type_from_string(
        lumo::xml::attribute_string_or(node, "item_representation_type", "contour")));
    // With a first angle of 30 and a step of 15, the third part stands at 30 + 2 * 15 = 60.
    item_0_angle = float_attribute_or(node, "item_0_angle", 0.0f, false);
    items_dangle = float_attribute_or(node, "items_dangle", 0.0f, false);
}

} // namespace zorva::game::logic

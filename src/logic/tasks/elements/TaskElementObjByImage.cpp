/*
 * Saves and restores an element that shows an object's picture, as a binary record and as XML.
 * Both forms carry the base part, the presentation id and the representation type. The angle and
 * the two mirror flags travel in the binary record alone, and the XML methods only check for them.
 */
#include "logic/tasks/elements/TaskElementObjByImage.h"

#include "logic/objdata/presentations/presentation_types.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

void TaskElementObjByImage::write(io::OStream& stream) const {
    TaskElementBase::write(stream);
    // The version byte for this element's part; read steps over it without testing it.
    stream << std::uint8_t{0};
    io::write_str_dup(stream, presentation_data_id);
    stream << representation_type << representation_angle << representation_reflected_hor
           << representation_reflected_ver;
}

void TaskElementObjByImage::read(io::IStream& stream) {
    TaskElementBase::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    io::read_str_dup(stream, presentation_data_id);
    stream >> representation_type >> representation_angle >> representation_reflected_hor >>
        representation_reflected_ver;
}

std::string TaskElementObjByImage::dump() const {
    return TaskElementBase::dump() +
           task_element_detail::dump_field("presentation_data_id", presentation_data_id.str());
}

void TaskElementObjByImage::write_xml(lumo::xml::Node& node) const {
    TaskElementBase::write_xml(node);
    lumo::xml::set_attribute_narrow(node, "presentation_data_id", presentation_data_id.str());
    lumo::xml::set_attribute_narrow(
        node, "representation_type",
        representation_type_to_string(static_cast<RepresentationType>(representation_type)));
    // The node is already filled when these checks run, so a report changes nothing in it.
    // Comparing exactly with 0 suits a field whose default is exactly 0.
    ZORVA_EXPECT(representation_angle == 0);
    ZORVA_EXPECT(representation_reflected_hor == false);
    ZORVA_EXPECT(representation_reflected_ver == false);
}

void TaskElementObjByImage::read_xml(const lumo::xml::Node& node) {
    TaskElementBase::read_xml(node);
    presentation_data_id =
        BasicStrDup(lumo::xml::attribute_string_or(node, "presentation_data_id", ""));
    // Unlike the compound element's type, this one has no named default: an absent attribute goes
    // to the lookup as empty text.
    representation_type = static_cast<std::int32_t>(representation_type_from_string(
        lumo::xml::attribute_string_or(node, "representation_type", "")));
    // Presence alone is reported, even with a value of 0. The fields keep what they held, which is
    // 0 and false on a new element.
    for (const char* ignored :
         {"representation_angle", "representation_reflected_hor", "representation_reflected_ver"})
        ZORVA_EXPECT_MSG(!lumo::xml::attribute(node, ignored),
                         std::string("!xml_node.attribute(\"") + ignored + "\")");
}

} // namespace zorva::game::logic

/*
 * Saves and restores an element that names its object by a title key, as a binary record and as
 * XML. The base element handles its part first in each method, and the key follows as a plain
 * string.
 */
#include "logic/tasks/elements/TaskElementObjByTitle.h"

#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>

namespace zorva::game::logic {

void TaskElementObjByTitle::write(io::OStream& stream) const {
    TaskElementBase::write(stream);
    stream << std::uint8_t{0};
    stream.write_string(title_key);
}

void TaskElementObjByTitle::read(io::IStream& stream) {
    TaskElementBase::read(stream);
    // Must be read to reach the key, though its value is not used.
    std::uint8_t version = 0;
    stream >> version;
    stream.read_string(title_key);
}

std::string TaskElementObjByTitle::dump() const {
    return TaskElementBase::dump() + task_element_detail::dump_field("title_key", title_key);
}

void TaskElementObjByTitle::write_xml(lumo::xml::Node& node) const {
    TaskElementBase::write_xml(node);
    lumo::xml::set_attribute_narrow(node, "title_key", title_key);
}

void TaskElementObjByTitle::read_xml(const lumo::xml::Node& node) {
    TaskElementBase::read_xml(node);
    // An absent attribute empties the key without a report.
    title_key = lumo::xml::attribute_string_or(node, "title_key", "");
}

} // namespace zorva::game::logic

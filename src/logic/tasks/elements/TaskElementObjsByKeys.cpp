/*
 * Saves and restores an element that asks for a number of objects with given keys. The key set
 * reads and writes itself: between title and number in the binary record, on the element's own
 * node in XML. Both reads end in the same check.
 */
#include "logic/tasks/elements/TaskElementObjsByKeys.h"

#include "lib/gui_services/value_texts.h"
#include "logic/tasks/element_attributes.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

// Reports only and changes nothing; an element lacking both title and keys gives two reports.
void check_required_(const TaskElementObjsByKeys& element) {
    ZORVA_EXPECT_MSG(!element.title_skin_path.empty(), "!title_skin_path.empty()");
    ZORVA_EXPECT_MSG(!element.keys.empty(), "!keys.empty()");
}

} // namespace

void TaskElementObjsByKeys::write(io::OStream& stream) const {
    TaskElementBase::write(stream);
    stream << std::uint8_t{0};
    stream.write_string(title_skin_path);
    keys.write(stream);
    // Stored as a signed 32-bit value, the type read expects before it casts back to unsigned.
    stream << static_cast<std::int32_t>(num);
}

void TaskElementObjsByKeys::read(io::IStream& stream) {
    TaskElementBase::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    stream.read_string(title_skin_path);
    keys.read(stream);
    std::int32_t count = 0;
    stream >> count;
    num = static_cast<std::uint32_t>(count);
    check_required_(*this);
}

std::string TaskElementObjsByKeys::dump() const {
    return TaskElementBase::dump() +
           task_element_detail::dump_field("title_skin_path", title_skin_path);
}

void TaskElementObjsByKeys::write_xml(lumo::xml::Node& node) const {
    TaskElementBase::write_xml(node);
    lumo::xml::set_attribute_narrow(node, "title_skin_path", title_skin_path);
    keys.write_xml(node);
    lumo::xml::set_attribute_narrow(node, "num", gui::uint_to_string(num));
}

void TaskElementObjsByKeys::read_xml(const lumo::xml::Node& node) {
    TaskElementBase::read_xml(node);
    title_skin_path = lumo::xml::attribute_string_or(node, "title_skin_path", "");
    keys.read_xml(node);
    // Read as signed so that a negative number is seen before the cast, which would turn -1 into
    // 4294967295 objects to find.
    int count = int_attribute_or(node, "num", 0, true);
    if (count < 0) {
        ZORVA_EXPECT_MSG(false, "num >= 0");
        count = 0;
    }
    num = static_cast<std::uint32_t>(count);
    check_required_(*this);
}

} // namespace zorva::game::logic

/*
 * Carries a shadow's file name and junction point between the record and the attributes of one XML
 * element. Reading works through the attribute reader, writing through the document's nodes, and
 * both use the same two attribute names.
 */
#include "logic/objdata/presentations/ShadowData.h"

#include "lib/gui_services/value_texts.h"
#include "logic/objdata/xml_values.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

void ShadowData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    std::string name_key = path + "/@file_name";
    ZORVA_EXPECT_MSG(reader.exist(name_key), "xml_reader.exists(name_key)");
    file_name = reader.value_or_empty(name_key);
    junction_point = float_pair_by_key<math::Point2<float>>(reader, path + "/@junction_point");
}

void ShadowData::write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const {
    // An element already at the path is reused, so writing there again does not add a second one.
    lumo::xml::NodePtr node = document.find_or_add_node(path);
    lumo::xml::set_attribute_narrow(*node, "file_name", file_name);
    lumo::xml::set_attribute_narrow(*node, "junction_point", gui::point2f_to_text(junction_point));
}

} // namespace zorva::game::logic

/*
 * Fills a compound object's record from XML: the common part, the presentation shown first, then
 * numbered parts that pair an item name with a presentation id. The ids come from the
 * presentation_reader passed in, and presentations_names later lists them together with those of
 * the states.
 */
#include "logic/objdata/objects/CompoundObjData.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"

#include <memory>

namespace zorva::game::logic {

std::shared_ptr<ObjData> CompoundObjData::clone() const {
    return std::make_shared<CompoundObjData>(*this);
}

std::vector<BasicStrDup> CompoundObjData::presentations_names() const {
    std::vector<BasicStrDup> names = ObjData::presentations_names();
    // This id bypasses the filter of add_presentation_name: states a and b with first presentation
    // a give a, b, a.
    names.push_back(m_first_presentation_id);
    for (const Part& part : m_parts)
        add_presentation_name(names, part.second);
    return names;
}

void CompoundObjData::write_xml(lumo::xml::XmlNodeReader& document, const std::string& path,
                                const PresentationWriter& presentation_writer) const {
    ObjData::write_xml(document, path, presentation_writer);
    ZORVA_EXPECT_MSG(false, "M_NOT_IMPLEMENTED;//!!!!");
}

void CompoundObjData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                               const PresentationReader& presentation_reader) {
    ObjData::read_xml(reader, path, presentation_reader);
    m_first_presentation_id = presentation_reader(reader, path + "/CompoundObj/presentation");
    // An empty id is reported and the parts are still read.
    ZORVA_EXPECT_MSG(!m_first_presentation_id.empty(), "!first_presentation_id.empty()");
    m_parts.clear();
    for (int i = 0;; ++i) {
        std::string part_path = path + "/CompoundObj/state" + std::to_string(i);
        BasicStrDup presentation = presentation_reader(reader, part_path + "/presentation");
        std::string item_key = part_path + "/@item_obj_name";
        // A part lacking either half ends the list, so later numbers are not looked at.
        if (!reader.exist(item_key) || presentation.empty())
            return;
        m_parts.emplace_back(BasicStrDup(reader.value_or_empty(item_key)), presentation);
    }
}

} // namespace zorva::game::logic

/*
 * Reads and lists what a dynamic object adds to the common record. Reading sets the four
 * attributes and leaves the extra presentations alone, since those arrive through their own
 * setters.
 */
#include "logic/objdata/objects/DynamicObjData.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/errors/raise.h"

#include <memory>

namespace zorva::game::logic {

std::shared_ptr<ObjData> DynamicObjData::clone() const {
    return std::make_shared<DynamicObjData>(*this);
}

std::vector<BasicStrDup> DynamicObjData::presentations_names() const {
    std::vector<BasicStrDup> names = ObjData::presentations_names();
    // The setters store ids unfiltered; empty and repeated ones are dropped here.
    for (const BasicStrDup& id : m_extra_presentations)
        add_presentation_name(names, id);
    return names;
}

void DynamicObjData::write_xml(lumo::xml::XmlNodeReader& document, const std::string& path,
                               const PresentationWriter& presentation_writer) const {
    ObjData::write_xml(document, path, presentation_writer);
    throw_through_hook(ZORVA_HERE, Exception("NOT IMPLEMENTED"));
}

void DynamicObjData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                              const PresentationReader& presentation_reader) {
    ObjData::read_xml(reader, path, presentation_reader);
    // These are attributes of the object's element itself, while the common fields sit in child
    // elements such as /name/@value.
    m_change_state_sound = reader.value_or_empty(path + "/@change_state_sound");
    // The fallbacks equal the members' initial values, so change both together.
    m_states_cyclic = reader.get<bool>(path + "/@states_cyclic", true);
    m_change_state_only_if_no_child =
        reader.get<bool>(path + "/@change_state_only_if_no_child", false);
    m_frame = reader.get<bool>(path + "/@frame", true);
}

} // namespace zorva::game::logic

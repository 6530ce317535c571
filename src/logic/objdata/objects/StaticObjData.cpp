/*
 * Builds a static object's record either from XML, where one presentation may stand in for the
 * numbered states, or from a name and presentation ids. Both ways end in the common states list,
 * as the class has no fields of its own.
 */
#include "logic/objdata/objects/StaticObjData.h"

#include "zorva/log/LogChannel.h"

#include <memory>

namespace zorva::game::logic {

std::shared_ptr<ObjData> StaticObjData::clone() const {
    return std::make_shared<StaticObjData>(*this);
}

void StaticObjData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                             const PresentationReader& presentation_reader) {
    ObjData::read_xml(reader, path, presentation_reader);
    BasicStrDup presentation = presentation_reader(reader, path + "/presentation");
    // Numbered states win, and so do states the record held before this read.
    if (!presentation.empty() && states.empty())
        states.push_back({presentation, {}});
}

void StaticObjData::setup(const BasicStrDup& new_name, const BasicStrDup& presentation_id) {
    setup(new_name, std::vector<BasicStrDup>{presentation_id});
}

void StaticObjData::setup(const BasicStrDup& new_name,
                          const std::vector<BasicStrDup>& presentation_ids) {
    name = new_name;
    if (!states.empty()) {
        ZORVA_EXPECT_MSG(false, "states.empty()");
        return;
    }
    // Ids are not filtered: an empty or repeated one still makes a state.
    for (const BasicStrDup& id : presentation_ids)
        states.push_back({id, {}});
}

} // namespace zorva::game::logic

// A compound object: assembled from parts that the player finds as item objects. Besides its
// states it names the presentation shown first and, per part, the item object and the
// presentation of the installed part.
#pragma once

#include "logic/objdata/objects/ObjData.h"

#include <utility>
#include <vector>

namespace zorva::game::logic {

class CompoundObjData : public ObjData {
public:
    using Part = std::pair<BasicStrDup, BasicStrDup>; // item_obj_name, presentation

    CompoundObjData() : ObjData(ObjDataKind::compound_obj) {}

    std::shared_ptr<ObjData> clone() const override;
    void take_values(const ObjData& other) override { take_values_as_(*this, other); }

    // The states' presentations, the first presentation as it is (even empty or listed
    // already, which later users count on), then the parts'.
    std::vector<BasicStrDup> presentations_names() const override;
    // Writes the common part and reports that the kind's own part has no writer.
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path,
                   const PresentationWriter& presentation_writer) const override;
    // The common part, the first presentation at path + "/CompoundObj/presentation", then the
    // parts "CompoundObj/state0", "state1", ... up to the first without item_obj_name or
    // presentation; each part's presentation is read (and so registered) before that test.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                  const PresentationReader& presentation_reader) override;

    const BasicStrDup& first_presentation_id() const { return m_first_presentation_id; }
    const std::vector<Part>& parts() const { return m_parts; }

private:
    BasicStrDup m_first_presentation_id; // shown before any part is installed
    std::vector<Part> m_parts;
};

} // namespace zorva::game::logic

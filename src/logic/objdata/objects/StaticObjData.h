// A static object: the common record only, whose one presentation may also stand directly under
// the object's element. The editor builds such records from images.
#pragma once

#include "logic/objdata/objects/ObjData.h"

namespace zorva::game::logic {

class StaticObjData : public ObjData {
public:
    StaticObjData() : ObjData(ObjDataKind::static_obj) {}

    std::shared_ptr<ObjData> clone() const override;
    void take_values(const ObjData& other) override { take_values_as_(*this, other); }

    // The common part; then the presentation at path + "/presentation" is read (and so
    // registered) in any case, and becomes the only state when the element gave none.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                  const PresentationReader& presentation_reader) override;

    // Sets the name; then, unless the record has states already (reported, nothing more
    // changes), one state per presentation id in order, without reactions.
    void setup(const BasicStrDup& new_name, const BasicStrDup& presentation_id);
    void setup(const BasicStrDup& new_name, const std::vector<BasicStrDup>& presentation_ids);
};

} // namespace zorva::game::logic

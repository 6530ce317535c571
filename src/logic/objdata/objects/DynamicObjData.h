// A dynamic object: an object that changes state on its own (a drawer that opens, a box shown
// in a window of its own). Besides its states it may show the extra presentations that the
// level's dynamic-object description adds.
#pragma once

#include "logic/objdata/objects/ObjData.h"

namespace zorva::game::logic {

class DynamicObjData : public ObjData {
public:
    DynamicObjData() : ObjData(ObjDataKind::dynamic_obj) {}

    std::shared_ptr<ObjData> clone() const override;
    void take_values(const ObjData& other) override { take_values_as_(*this, other); }

    // The states' presentations, then the extra ones.
    std::vector<BasicStrDup> presentations_names() const override;
    // Writes the common part, then raises "NOT IMPLEMENTED": the kind's own attributes have no
    // writer.
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path,
                   const PresentationWriter& presentation_writer) const override;
    // The common part and the four attributes on the object's element.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                  const PresentationReader& presentation_reader) override;

    // The record's changes besides reading: the level's description adds to the presentations.
    void add_extra_presentation(const BasicStrDup& id) { m_extra_presentations.push_back(id); }
    void set_extra_presentations(std::vector<BasicStrDup> ids) {
        m_extra_presentations = std::move(ids);
    }

    const std::vector<BasicStrDup>& extra_presentations() const { return m_extra_presentations; }
    const std::string& change_state_sound() const { return m_change_state_sound; }
    bool states_cyclic() const { return m_states_cyclic; }
    bool change_state_only_if_no_child() const { return m_change_state_only_if_no_child; }
    bool frame() const { return m_frame; }

private:
    std::vector<BasicStrDup> m_extra_presentations; // added by the level's description
    std::string m_change_state_sound;               // played when the state changes
    bool m_states_cyclic = true;                    // the last state is followed by the first
    bool m_change_state_only_if_no_child = false;
    bool m_frame = true;
};

} // namespace zorva::game::logic

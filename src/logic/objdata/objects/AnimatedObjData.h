// An animated object: besides its states, a list of animation steps, each with its
// presentation, animation and the new object it may leave behind. The run-time animated object
// keeps a copy of the steps with its current index and stores them in the object stream.
#pragma once

#include "logic/objdata/objects/ObjData.h"
#include "zorva/math/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

enum class ObjNewLimitation : std::int32_t { none, disable_parent };

// "none" or "disable_parent"; anything else raises "Wrong limitation: " with the text.
ObjNewLimitation limitation_from_str(const std::string& text);

struct AnimatedObjState {
    bool operator==(const AnimatedObjState&) const = default;

    BasicStrDup presentation; // named by its file name
    std::string animation_file;
    float animation_time = 0;
    BasicStrDup obj_new_name; // the object the step leaves behind; empty for none
    math::Vector2<float> obj_new_position_delta;
    ObjNewLimitation obj_new_limitation = ObjNewLimitation::none;
};

struct AnimatedObjStates {
    bool operator==(const AnimatedObjStates&) const = default;

    // The step at the current index; null when the index lies outside the steps, as a stored
    // index may.
    const AnimatedObjState* current_state() const;

    // A version byte, the steps counted (each with a version byte), the current index.
    void write(io::OStream& stream) const;
    // Any version. Stops at the first step that fails, keeping the steps read before it; the
    // current index is kept as stored.
    void read(io::IStream& stream);

    std::vector<AnimatedObjState> states;
    std::int32_t current_index = -1; // 0 once read from XML
};

class AnimatedObjData : public ObjData {
public:
    AnimatedObjData() : ObjData(ObjDataKind::animated_obj) {}

    std::shared_ptr<ObjData> clone() const override;
    void take_values(const ObjData& other) override { take_values_as_(*this, other); }

    // The states' presentations, then the steps'.
    std::vector<BasicStrDup> presentations_names() const override;
    // Writes the common part, then raises "NOT IMPLEMENTED".
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path,
                   const PresentationWriter& presentation_writer) const override;
    // The common part, then the steps path + "/AnimatedObj/state0", "state1", ... up to the
    // first without a presentation file name; the presentation reader is not called for them.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                  const PresentationReader& presentation_reader) override;

    const AnimatedObjStates& animated_states() const { return m_animated_states; }

private:
    AnimatedObjStates m_animated_states;
};

} // namespace zorva::game::logic

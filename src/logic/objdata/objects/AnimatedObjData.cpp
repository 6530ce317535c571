/*
 * Loads the numbered steps of an animated object from XML and moves them, with the index of the
 * current one, through a binary stream. The XML route runs through AnimatedObjData and fills
 * m_animated_states; the stream route belongs to AnimatedObjStates alone, so it carries the steps
 * without the rest of the record. Writing and reading mirror each other field by field, and a
 * change to one side needs the same change on the other.
 */
#include "logic/objdata/objects/AnimatedObjData.h"

#include "logic/objdata/xml_values.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/errors/raise.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>
#include <memory>

namespace zorva::game::logic {

namespace {

// What the list reserves before its steps arrive: a damaged count must not claim memory.
constexpr std::int32_t k_states_reserve_limit = 16;

// The leading zero byte is the step's version. A field added here needs the same place in
// read_step_, or the values after it are read shifted.
void write_step_(io::OStream& stream, const AnimatedObjState& step) {
    stream << std::uint8_t(0);
    io::write_str_dup(stream, step.presentation);
    stream.write_string(step.animation_file);
    stream << step.animation_time;
    io::write_str_dup(stream, step.obj_new_name);
    stream << step.obj_new_position_delta.x << step.obj_new_position_delta.y
           << static_cast<std::int32_t>(step.obj_new_limitation);
}

// The fail flag is tested once, after the last field, so a step cut short anywhere gives false and
// the caller drops it whole.
bool read_step_(io::IStream& stream, AnimatedObjState& step) {
    std::uint8_t version = 0;
    std::int32_t limitation = 0;
    stream >> version;
    io::read_str_dup(stream, step.presentation);
    stream.read_string(step.animation_file);
    stream >> step.animation_time;
    io::read_str_dup(stream, step.obj_new_name);
    stream >> step.obj_new_position_delta.x >> step.obj_new_position_delta.y >> limitation;
    step.obj_new_limitation = static_cast<ObjNewLimitation>(limitation);
    return !stream.fail();
}

} // namespace

std::shared_ptr<ObjData> AnimatedObjData::clone() const {
    return std::make_shared<AnimatedObjData>(*this);
}

// The match is exact: an empty text or "None" raises too.
ObjNewLimitation limitation_from_str(const std::string& text) {
    if (text == "none")
        return ObjNewLimitation::none;
    if (text == "disable_parent")
        return ObjNewLimitation::disable_parent;
    throw_through_hook(ZORVA_HERE, Exception("Wrong limitation: " + text));
}

// With three steps, indices 0 to 2 give a step, while -1 and 3 give null. The pointer leads into
// states, so it holds only until that vector changes.
const AnimatedObjState* AnimatedObjStates::current_state() const {
    if (current_index < 0 || static_cast<std::size_t>(current_index) >= states.size())
        return nullptr;
    return &states[static_cast<std::size_t>(current_index)];
}

void AnimatedObjStates::write(io::OStream& stream) const {
    stream << std::uint8_t(0) << static_cast<std::int32_t>(states.size());
    for (const AnimatedObjState& step : states)
        write_step_(stream, step);
    stream << current_index;
}

void AnimatedObjStates::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    states.clear();
    std::int32_t count = 0;
    // The steps are already cleared here, so a count that cannot be read leaves an empty list
    // beside the earlier current_index.
    if (!io::read_vector_count(stream, count))
        return;
    // Only the reservation is capped: a count of 40 reserves 16 and the vector grows for the rest.
    states.reserve(static_cast<std::size_t>(std::min(count, k_states_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        AnimatedObjState step;
        // The index behind the steps is left unread as well, because the stream no longer stands
        // where it begins.
        if (!read_step_(stream, step))
            return;
        states.push_back(std::move(step));
    }
    stream >> current_index;
}

std::vector<BasicStrDup> AnimatedObjData::presentations_names() const {
    std::vector<BasicStrDup> names = ObjData::presentations_names();
    for (const AnimatedObjState& step : m_animated_states.states)
        add_presentation_name(names, step.presentation);
    return names;
}

void AnimatedObjData::write_xml(lumo::xml::XmlNodeReader& document, const std::string& path,
                                const PresentationWriter& presentation_writer) const {
    ObjData::write_xml(document, path, presentation_writer);
    throw_through_hook(ZORVA_HERE, Exception("NOT IMPLEMENTED"));
}

void AnimatedObjData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                               const PresentationReader& presentation_reader) {
    ObjData::read_xml(reader, path, presentation_reader);
    // The steps start afresh, unlike the states, which the base call appends. With no step in the
    // file the index is still 0, and current_state gives null because the list is empty.
    m_animated_states.states.clear();
    m_animated_states.current_index = 0;
    for (int i = 0;; ++i) {
        std::string step_path = path + "/AnimatedObj/state" + std::to_string(i);
        std::string presentation_key = step_path + "/presentation/@file_name";
        // The numbers must run without a gap: with state0, state1 and state3 in the file, two
        // steps are read and state3 is ignored.
        if (!reader.exist(presentation_key))
            return;
        AnimatedObjState step;
        step.presentation = BasicStrDup(reader.value_or_empty(presentation_key));
        step.animation_file = reader.value_or_empty(step_path + "/animation/@file_name");
        step.animation_time = reader.get<float>(step_path + "/@animation_time", 0.0f);
        step.obj_new_name = BasicStrDup(reader.value_or_empty(step_path + "/@obj_new_name"));
        if (reader.exist(step_path + "/@obj_new_position_delta"))
            step.obj_new_position_delta = int_pair_by_key<math::Vector2<float>>(
                reader, step_path + "/@obj_new_position_delta");
        // The test keeps a step without the attribute at none; limitation_from_str would raise on
        // an empty text.
        if (reader.exist(step_path + "/@obj_new_limitation"))
            step.obj_new_limitation =
                limitation_from_str(reader.value_or_empty(step_path + "/@obj_new_limitation"));
        m_animated_states.states.push_back(std::move(step));
    }
}

} // namespace zorva::game::logic

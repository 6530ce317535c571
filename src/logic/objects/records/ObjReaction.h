// The reactions of an object state: when an event of a given type (and data) happens to the
// object, an action of a given type runs. The level designers write them in the object files;
// the run-time objects ask whether one matches an event and run it.
#pragma once

#include "logic/objects/records/ObjActionData.h"
#include "logic/objects/records/ObjEventData.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::game::logic {

// The names in the files are those of the tables; none (-1) is no type, and the count is met as
// a value too and treated as invalid.
enum class ObjEventId : std::int32_t {
    none = -1,
    click = 0,
    animation_has_played,
    cursor_pointing,
    take,
    state_is_set,
    lighting_changed,
    task_element_complete,
    mini_game_complete,
    count
};

enum class ObjActionId : std::int32_t {
    none = -1,
    set_state = 0,
    set_cursor_type,
    tooltip,
    compound_set_part,
    play_sound,
    run_mini_game,
    count
};

// Exact names; an unknown one is reported ("Wrong obj_event_type: ") and gives none.
ObjEventId obj_event_type_from_string(const std::string& text);
ObjActionId obj_action_type_from_string(const std::string& text);
// "" for a value outside the table, reported.
std::string obj_event_type_to_string(ObjEventId type);
std::string obj_action_type_to_string(ObjActionId type);

// A type and its shared data, which may be empty.
template <class Id, class Data>
class ObjTypedPart {
public:
    ObjTypedPart() = default;
    explicit ObjTypedPart(Id type, std::shared_ptr<Data> data = nullptr)
        : m_data(std::move(data)), m_type(type) {}

    Id type() const { return m_type; }
    const std::shared_ptr<Data>& data() const { return m_data; }
    // The data as a T; empty, and reported, when there is none of that class.
    template <class T>
    std::shared_ptr<T> data() const {
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(m_data);
        ZORVA_EXPECT_MSG(typed, "dynamic_cast<T*>(m_data.get())");
        return typed;
    }

private:
    std::shared_ptr<Data> m_data;
    Id m_type = Id::none;
};

// Run-time events of the types click to state_is_set carry no data.
class ObjEvent : public ObjTypedPart<ObjEventId, ObjEventData> {
public:
    using ObjTypedPart::ObjTypedPart;
};

class ObjAction : public ObjTypedPart<ObjActionId, ObjActionData> {
public:
    using ObjTypedPart::ObjTypedPart;
};

struct ObjReaction {
    // The same type, and either side without event data or the data matching.
    bool matches(const ObjEvent& other) const;

    // The children "event" and "action", each with "type" and its data's attributes.
    void write_xml(lumo::xml::Node& reaction_node) const;
    // False without both types: that ends a state's reactions. A type with an unknown name
    // stays, as none, so the reaction is kept and never runs.
    bool read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);

    ObjEvent event;
    ObjAction action;
};

} // namespace zorva::game::logic

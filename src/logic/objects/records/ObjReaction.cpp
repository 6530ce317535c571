/*
 * Connects an event to the action it triggers, deciding whether a given event fits and moving the
 * pair to and from XML. Type names are looked up in two tables, and the resulting type selects the
 * class of data to create. That data object then reads or writes its own attributes on the same
 * element as the type. Types without parameters carry a null data pointer, which both matching and
 * writing allow for.
 */
#include "logic/objects/records/ObjReaction.h"

#include "lib/converters/enum_strings.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"

#include <iterator>

namespace zorva::game::logic {

namespace {

// A name's place in the table is its enum value, so the order must follow ObjEventId:
// "lighting_changed" stands at 5. The names are also the stored form, so renaming one makes
// existing files unreadable for that type.
const char* const k_event_names[] = {
    "click",        "animation_has_played", "cursor_pointing",       "take",
    "state_is_set", "lighting_changed",     "task_element_complete", "mini_game_complete",
};
// Ordered by ObjActionId in the same way; "tooltip" stands at 2.
const char* const k_action_names[] = {
    "set_state", "set_cursor_type", "tooltip", "compound_set_part", "play_sound", "run_mini_game",
};
constexpr int k_events_num = static_cast<int>(ObjEventId::count);
constexpr int k_actions_num = static_cast<int>(ObjActionId::count);
// Catches an enum value added without a name, or the reverse, but not two names in the wrong
// order.
static_assert(std::size(k_event_names) == std::size_t(k_events_num));
static_assert(std::size(k_action_names) == std::size_t(k_actions_num));

template <class Id>
Id type_from_string_(const char* const* names, int count, const std::string& text,
                     const char* wrong) {
    int value = lib::enum_from_string(names, count, text, false);
    // A result of count or more is no valid index, so an unknown text is reported and becomes none
    // instead of being cast to a type that does not exist.
    if (value < count)
        return static_cast<Id>(value);
    ZORVA_EXPECT_MSG(false, wrong + text);
    return Id::none;
}

// Creates empty data of the class belonging to the type, ready for read_xml. A new type with
// parameters needs a case here, or its attributes are ignored on reading.
std::shared_ptr<ObjEventData> new_event_data_(ObjEventId type) {
    switch (type) {
    case ObjEventId::lighting_changed:
        return std::make_shared<ObjEventLightingChanged>();
    case ObjEventId::task_element_complete:
        return std::make_shared<ObjEventTaskElementComplete>();
    case ObjEventId::mini_game_complete:
        return std::make_shared<ObjEventMiniGameComplete>();
    // Events such as "click" or "take" carry nothing more than their type, and none also ends
    // here.
    default:
        return nullptr;
    }
}

// The same choice for actions. Each of the six named types has a data class, so null is left for
// none.
std::shared_ptr<ObjActionData> new_action_data_(ObjActionId type) {
    switch (type) {
    case ObjActionId::set_state:
        return std::make_shared<ObjActionSetState>();
    case ObjActionId::set_cursor_type:
        return std::make_shared<ObjActionData_CursorType>();
    case ObjActionId::tooltip:
        return std::make_shared<ObjActionTooltip>();
    case ObjActionId::compound_set_part:
        return std::make_shared<ObjActionDataCompoundSetPart>();
    case ObjActionId::play_sound:
        return std::make_shared<ObjActionData_PlaySound>();
    case ObjActionId::run_mini_game:
        return std::make_shared<ObjActionData_RunMiniGame>();
    default:
        return nullptr;
    }
}

// One child with "type" and the data's attributes.
template <class Data>
void write_part_(lumo::xml::Node& parent, const char* name, const std::string& type,
                 const std::shared_ptr<Data>& data) {
    lumo::xml::NodePtr node = lumo::xml::add_child(parent, name);
    lumo::xml::set_attribute_narrow(*node, "type", type);
    // Without data the element keeps just its type attribute, which is enough for read_xml to
    // restore it.
    if (data)
        data->write_xml(*node);
}

} // namespace

ObjEventId obj_event_type_from_string(const std::string& text) {
    return type_from_string_<ObjEventId>(k_event_names, k_events_num, text,
                                         "Wrong obj_event_type: ");
}

ObjActionId obj_action_type_from_string(const std::string& text) {
    return type_from_string_<ObjActionId>(k_action_names, k_actions_num, text,
                                          "Wrong obj_action_type: ");
}

std::string obj_event_type_to_string(ObjEventId type) {
    return lib::enum_to_string(k_event_names, k_events_num, static_cast<int>(type), true);
}

std::string obj_action_type_to_string(ObjActionId type) {
    return lib::enum_to_string(k_action_names, k_actions_num, static_cast<int>(type), true);
}

bool ObjReaction::matches(const ObjEvent& other) const {
    if (event.type() != other.type())
        return false;
    // Missing data on either side acts as a wildcard: a reaction without data answers every event
    // of its type, and an event without data fits every reaction of its type.
    if (!event.data() || !other.data())
        return true;
    // Both pointers are set here, and the virtual call lets the reaction's data class do the
    // comparison.
    return event.data()->matches(*other.data());
}

void ObjReaction::write_xml(lumo::xml::Node& reaction_node) const {
    write_part_(reaction_node, "event", obj_event_type_to_string(event.type()), event.data());
    write_part_(reaction_node, "action", obj_action_type_to_string(action.type()), action.data());
}

// Returns false when either type attribute is missing, with the reaction unchanged. An unknown
// type name does not fail the read: that half becomes none with null data, and the result is still
// true.
bool ObjReaction::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    std::string event_path = path + "/event";
    std::string action_path = path + "/action";
    if (!reader.exist(event_path + "/@type") || !reader.exist(action_path + "/@type"))
        return false;

    ObjEventId event_type =
        obj_event_type_from_string(reader.value_or_empty(event_path + "/@type"));
    std::shared_ptr<ObjEventData> event_data = new_event_data_(event_type);
    // The data reads from the element that holds the type, matching how write_part_ lays it out.
    if (event_data)
        event_data->read_xml(reader, event_path);

    ObjActionId action_type =
        obj_action_type_from_string(reader.value_or_empty(action_path + "/@type"));
    std::shared_ptr<ObjActionData> action_data = new_action_data_(action_type);
    if (action_data)
        action_data->read_xml(reader, action_path);

    // Assigned together at the end, after both halves have been parsed into locals, so the old
    // pair stays in place until the new one is complete.
    event = ObjEvent(event_type, std::move(event_data));
    action = ObjAction(action_type, std::move(action_data));
    return true;
}

} // namespace zorva::game::logic

/*
 * Compares the data carried by object events and converts it to and from XML attributes. Each
 * derived class holds one field, which its matches method compares through a shared helper and its
 * XML methods store under the field's own name. The object must already have the right class
 * before read_xml is called, since the attributes read here do not tell which class they belong
 * to.
 */
#include "logic/objects/records/ObjEventData.h"

#include "lib/converters/key_values.h"
#include "lib/gui_services/value_texts.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

// The other's field when it is of the same class.
template <class Data, class Field>
bool same_field_(const ObjEventData& other, Field Data::*field, const Field& own) {
    const Data* same = dynamic_cast<const Data*>(&other);
    return same && same->*field == own;
}

} // namespace

bool ObjEventData::matches(const ObjEventData&) const {
    // Reaching the base means plain ObjEventData was used for a comparison, which has no field to
    // compare.
    ZORVA_EXPECT(false);
    return false;
}

void ObjEventData::write_xml(lumo::xml::Node&) const {}

void ObjEventData::read_xml(const lumo::XmlAttributesReader&, const std::string&) {}

bool ObjEventLightingChanged::matches(const ObjEventData& other) const {
    return same_field_(other, &ObjEventLightingChanged::lighting_is_on, lighting_is_on);
}

void ObjEventLightingChanged::write_xml(lumo::xml::Node& node) const {
    lumo::xml::set_attribute_narrow(node, "lighting_is_on", gui::bool_to_string(lighting_is_on));
}

// Replaces the initial true with the stored state; the attribute is asked for as required.
void ObjEventLightingChanged::read_xml(const lumo::XmlAttributesReader& reader,
                                       const std::string& path) {
    lighting_is_on = lib::attribute_by_key<bool>(reader, path + "/@lighting_is_on", false, true);
}

bool ObjEventTaskElementComplete::matches(const ObjEventData& other) const {
    return same_field_(other, &ObjEventTaskElementComplete::task_element_id, task_element_id);
}

void ObjEventTaskElementComplete::write_xml(lumo::xml::Node& node) const {
    lumo::xml::set_attribute_narrow(node, "task_element_id", task_element_id);
}

// Reads the id as required, with an empty text as the fallback value.
void ObjEventTaskElementComplete::read_xml(const lumo::XmlAttributesReader& reader,
                                           const std::string& path) {
    task_element_id = BasicStrDup(lib::value_by_key(reader, path + "/@task_element_id", "", true));
}

bool ObjEventMiniGameComplete::matches(const ObjEventData& other) const {
    return same_field_(other, &ObjEventMiniGameComplete::mini_game_id, mini_game_id);
}

void ObjEventMiniGameComplete::write_xml(lumo::xml::Node& node) const {
    lumo::xml::set_attribute_narrow(node, "mini_game_id", mini_game_id);
}

// Asks for the game's id as required in the same way, since it is what tells one finished game
// from another.
void ObjEventMiniGameComplete::read_xml(const lumo::XmlAttributesReader& reader,
                                        const std::string& path) {
    mini_game_id = BasicStrDup(lib::value_by_key(reader, path + "/@mini_game_id", "", true));
}

} // namespace zorva::game::logic

/*
 * Reads and writes the common part of an object record: name, group and flags as child elements
 * with a value attribute, then numbered states with their numbered reactions. The derived kinds
 * call these methods first and then handle their own fields. Presentations are reached through the
 * reader and writer functions passed down, so a state holds just an id. Numbered entries are read
 * from 0 up to the first that fails, which makes a gap in the numbers end the list.
 */
#include "logic/objdata/objects/ObjData.h"

#include "lib/gui_services/value_texts.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

void set_value_(lumo::xml::XmlNodeReader& document, const std::string& path,
                const std::string& value) {
    lumo::xml::set_attribute_narrow(*document.find_or_add_node(path), "value", value);
}

} // namespace

bool ObjState::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                        const PresentationReader& presentation_reader) {
    presentation_name = presentation_reader(reader, path + "/presentation");
    reactions.clear();
    for (int k = 0;; ++k) {
        // A new object each round keeps values half read by the failing reaction out of the list.
        ObjReaction reaction;
        if (!reaction.read_xml(reader, path + "/reactions/reaction_" + std::to_string(k)))
            break;
        reactions.push_back(std::move(reaction));
    }
    // Reactions do not count for the result: a state with a presentation and no reactions is kept.
    return !presentation_name.empty();
}

void ObjState::write_xml(lumo::xml::Node& state_node,
                         const PresentationWriter& presentation_writer) const {
    if (presentation_name.empty())
        ZORVA_EXPECT_MSG(false, "!presentation_name.empty()");
    else
        presentation_writer(*lumo::xml::add_child(state_node, "presentation"), presentation_name);
    // Added even when there are no reactions, so the element is present for each written state.
    lumo::xml::NodePtr reactions_node = lumo::xml::add_child(state_node, "reactions");
    for (std::size_t k = 0; k < reactions.size(); ++k)
        reactions[k].write_xml(
            *lumo::xml::add_child(*reactions_node, "reaction_" + std::to_string(k)));
}

// The order of first appearance is kept: a, b, a and an empty id give a, b.
void add_presentation_name(std::vector<BasicStrDup>& names, const BasicStrDup& id) {
    if (!id.empty() && std::find(names.begin(), names.end(), id) == names.end())
        names.push_back(id);
}

std::vector<BasicStrDup> ObjData::presentations_names() const {
    std::vector<BasicStrDup> names;
    for (const ObjState& state : states)
        add_presentation_name(names, state.presentation_name);
    return names;
}

void ObjData::write_xml(lumo::xml::XmlNodeReader& document, const std::string& path,
                        const PresentationWriter& presentation_writer) const {
    set_value_(document, path + "/name", name);
    set_value_(document, path + "/group", group);
    set_value_(document, path + "/item", gui::bool_to_string(item));
    set_value_(document, path + "/randomable", gui::bool_to_string(randomable));
    // The number is the position in states, so read_xml gets the states back in this order.
    for (std::size_t n = 0; n < states.size(); ++n)
        states[n].write_xml(*document.find_or_add_node(path + "/state_" + std::to_string(n)),
                            presentation_writer);
}

void ObjData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                       const PresentationReader& presentation_reader) {
    name = BasicStrDup(reader.value_or_empty(path + "/name/@value"));
    group = reader.value_or(path + "/group/@value", "Others");
    item = reader.get<bool>(path + "/item/@value", false);
    randomable = reader.get<bool>(path + "/randomable/@value", false);
    for (int n = 0;; ++n) {
        ObjState state;
        // A failing state is dropped together with any reactions it read. With state_0, state_1
        // and state_3 in the file, two states are appended.
        if (!state.read_xml(reader, path + "/state_" + std::to_string(n), presentation_reader))
            break;
        states.push_back(std::move(state));
    }
}

} // namespace zorva::game::logic

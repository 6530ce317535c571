/*
 * Stores and loads the task of changing an object's state, with its title, cursor and mini-game
 * settings. Every method runs the TaskElementBase part first and then adds its own fields, so the
 * shared data comes first in records and dumps. The binary fields are found by position and the
 * XML ones by name, so a field added here has to be handled in both pairs.
 */
#include "logic/tasks/elements/TaskElementChangeObjState.h"

#include "lib/gui_services/value_texts.h"
#include "logic/tasks/element_attributes.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"

namespace zorva::game::logic {

void TaskElementChangeObjState::write(io::OStream& stream) const {
    TaskElementBase::write(stream);
    // This version byte belongs to the derived part alone, so the base record can move to a new
    // version without touching it.
    stream << std::uint8_t{0};
    stream.write_string(title_skin_path);
    io::write_str_dup(stream, obj_data_id);
    // Both states are 32-bit integers in the header, which fixes their size in the record; another
    // type would shift everything behind them.
    stream << state_src << state_dst;
    stream.write_string(mini_game_type);
    io::write_str_dup(stream, mini_game_id);
    stream.write_string(cursor_id);
    stream.write_string(mini_game_start_sound_file_path);
}

void TaskElementChangeObjState::read(io::IStream& stream) {
    TaskElementBase::read(stream);
    std::uint8_t version = 0;
    // No branch depends on the version, yet skipping the byte would make the title start one byte
    // early.
    stream >> version;
    stream.read_string(title_skin_path);
    io::read_str_dup(stream, obj_data_id);
    stream >> state_src >> state_dst;
    stream.read_string(mini_game_type);
    io::read_str_dup(stream, mini_game_id);
    stream.read_string(cursor_id);
    stream.read_string(mini_game_start_sound_file_path);
}

// The base text has no trailing blank; dump_field supplies two before each name, giving for
// example type = "…"  title_skin_path = "t"  obj_data_id = "o".
std::string TaskElementChangeObjState::dump() const {
    return TaskElementBase::dump() +
           task_element_detail::dump_field("title_skin_path", title_skin_path) +
           task_element_detail::dump_field("obj_data_id", obj_data_id.str());
}

// The attribute names must match those in read_xml, where a misspelt text attribute would quietly
// turn into an empty string.
void TaskElementChangeObjState::write_xml(lumo::xml::Node& node) const {
    TaskElementBase::write_xml(node);
    using lumo::xml::set_attribute_narrow;
    set_attribute_narrow(node, "title_skin_path", title_skin_path);
    set_attribute_narrow(node, "obj_data_id", obj_data_id.str());
    set_attribute_narrow(node, "state_src", gui::uint_to_string(static_cast<unsigned>(state_src)));
    set_attribute_narrow(node, "state_dst", gui::uint_to_string(static_cast<unsigned>(state_dst)));
    set_attribute_narrow(node, "mini_game_type", mini_game_type);
    set_attribute_narrow(node, "mini_game_id", mini_game_id.str());
    set_attribute_narrow(node, "cursor_id", cursor_id);
    set_attribute_narrow(node, "mini_game_start_sound_file_path", mini_game_start_sound_file_path);
}

void TaskElementChangeObjState::read_xml(const lumo::xml::Node& node) {
    TaskElementBase::read_xml(node);
    using lumo::xml::attribute_string_or;
    title_skin_path = attribute_string_or(node, "title_skin_path", "");
    obj_data_id = BasicStrDup(attribute_string_or(node, "obj_data_id", ""));
    // The states are the only fields marked as required, since 0 could pass for a real state,
    // whereas a missing text just reads as empty.
    state_src = int_attribute_or(node, "state_src", 0, true);
    state_dst = int_attribute_or(node, "state_dst", 0, true);
    mini_game_type = attribute_string_or(node, "mini_game_type", "");
    mini_game_id = BasicStrDup(attribute_string_or(node, "mini_game_id", ""));
    mini_game_start_sound_file_path =
        attribute_string_or(node, "mini_game_start_sound_file_path", "");
    cursor_id = attribute_string_or(node, "cursor_id", "");
}

} // namespace zorva::game::logic

/*
 * Converts the parameters of each kind of object action to XML attributes and back. A class's
 * write_xml and read_xml form a pair that must agree on attribute names and text formats. The
 * small helpers at the top settle how indexes are spelled and how a missing text is treated.
 * Optional values are either written empty or left out, and the reader turns both back into the
 * state that means "not given".
 */
#include "logic/objects/records/ObjActionData.h"

#include "lib/converters/cursor_names.h"
#include "lib/converters/key_values.h"
#include "lib/converters/vector_strings.h"
#include "lib/gui_services/value_texts.h"
#include "lumo/xml/XmlNodeReader.h"

namespace zorva::game::logic {

namespace {

using lumo::xml::set_attribute_narrow;

// Indexes are stored in unsigned decimal; -1 comes back from "4294967295" with its bit
// pattern, never through the signed conversion, which would raise on it.
std::string index_text_(std::int32_t index) {
    // The cast keeps the bits: 3 becomes "3" and -1 becomes "4294967295".
    return std::to_string(static_cast<std::uint32_t>(index));
}

// Reverses index_text_: the value is parsed as unsigned and then wraps to the signed number with
// the same bits, so 4294967294 gives -2.
std::int32_t index_by_key_(const lumo::XmlAttributesReader& reader, const std::string& key) {
    return static_cast<std::int32_t>(lib::attribute_by_key<unsigned>(reader, key, 0, true));
}

// The fallback is an empty text either way; the flag tells value_by_key whether the key has to be
// there.
std::string text_(const lumo::XmlAttributesReader& reader, const std::string& key, bool required) {
    return lib::value_by_key(reader, key, "", required);
}

} // namespace

void ObjActionData::write_xml(lumo::xml::Node&) const {}

void ObjActionData::read_xml(const lumo::XmlAttributesReader&, const std::string&) {}

void ObjActionSetState::write_xml(lumo::xml::Node& node) const {
    set_attribute_narrow(node, "obj_name", obj_name);
    set_attribute_narrow(node, "state_index", index_text_(state_index));
    set_attribute_narrow(node, "item_required_obj_name", item_required_obj_name);
}

// Both names are read as optional because empty has a meaning for each: the reacting object
// itself, and no required item. The state index has no such neutral reading and is asked for as
// required.
void ObjActionSetState::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    obj_name = BasicStrDup(text_(reader, path + "/@obj_name", false));
    state_index = index_by_key_(reader, path + "/@state_index");
    item_required_obj_name = BasicStrDup(text_(reader, path + "/@item_required_obj_name", false));
}

// Starts with the name of cursor type 0 rather than an empty text, so a new record can be written
// before anyone chooses a cursor.
ObjActionData_CursorType::ObjActionData_CursorType() : cursor_id(lib::cursor_type_to_string(0)) {}

void ObjActionData_CursorType::write_xml(lumo::xml::Node& node) const {
    set_attribute_narrow(node, "cursor_id", cursor_id);
}

void ObjActionData_CursorType::read_xml(const lumo::XmlAttributesReader& reader,
                                        const std::string& path) {
    cursor_id = text_(reader, path + "/@cursor_id", true);
}

void ObjActionTooltip::write_xml(lumo::xml::Node& node) const {
    set_attribute_narrow(node, "lang_xml_path", lang_xml_path);
    set_attribute_narrow(node, "times_num", std::to_string(times_num));
    set_attribute_narrow(node, "dtime", gui::float_to_string(dtime));
    // The attribute's absence is the stored form of no_position; writing a position here
    // regardless would make the tooltip come back as a placed one.
    if (!no_position)
        set_attribute_narrow(node, "position", gui::point2i_to_string(position));
}

void ObjActionTooltip::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    lang_xml_path = text_(reader, path + "/@lang_xml_path", true);
    // The fallbacks for the count and the time equal the initial values in the class, so leaving
    // the attributes out gives the same settings as a new record.
    times_num = lib::attribute_by_key<int>(reader, path + "/@times_num", -1, false);
    dtime = lib::attribute_by_key<float>(reader, path + "/@dtime", 0.0f, false);
    std::string position_key = path + "/@position";
    // Presence of the key decides, not its value, so a position of zero still counts as given.
    // Without the key, position keeps its earlier value, which nobody may use while the flag is
    // set.
    no_position = !reader.exist(position_key);
    if (!no_position) {
        lib::Vector2I pair = lib::vector2i_from_string(reader.value_or_empty(position_key), true);
        // The parser returns a vector type while the field is a point, hence the copy by
        // coordinate.
        position = {pair.x, pair.y};
    }
}

void ObjActionDataCompoundSetPart::write_xml(lumo::xml::Node& node) const {
    set_attribute_narrow(node, "compound_obj_name", compound_obj_name);
    set_attribute_narrow(node, "part_index", index_text_(part_index));
    set_attribute_narrow(node, "need_appear_compound_part_and_disappear_obj",
                         gui::bool_to_string(need_appear_compound_part_and_disappear_obj));
    // Left out when unset, because a written zero shift would come back as a shift that is
    // present.
    if (pos_shift_dst)
        set_attribute_narrow(node, "pos_shift_dst", gui::point2f_to_text(*pos_shift_dst));
    // Empty sound paths are omitted; the reader treats them as optional and restores them as
    // empty.
    if (!sound_moving_start_file_path_relative.empty())
        set_attribute_narrow(node, "sound_moving_start_file_path_relative",
                             sound_moving_start_file_path_relative);
    if (!sound_appearance_start_file_path_relative.empty())
        set_attribute_narrow(node, "sound_appearance_start_file_path_relative",
                             sound_appearance_start_file_path_relative);
}

// The object name, the part index and the appearance flag are asked for as required; the shift and
// the two sounds may be missing.
void ObjActionDataCompoundSetPart::read_xml(const lumo::XmlAttributesReader& reader,
                                            const std::string& path) {
    compound_obj_name = BasicStrDup(text_(reader, path + "/@compound_obj_name", true));
    part_index = index_by_key_(reader, path + "/@part_index");
    need_appear_compound_part_and_disappear_obj = lib::attribute_by_key<bool>(
        reader, path + "/@need_appear_compound_part_and_disappear_obj", false, true);
    std::string shift_key = path + "/@pos_shift_dst";
    // Cleared first so that a record read a second time does not keep the shift of its previous
    // contents.
    pos_shift_dst.reset();
    if (reader.exist(shift_key))
        pos_shift_dst = lib::vector2f_from_string(reader.value_or_empty(shift_key), true);
    sound_moving_start_file_path_relative =
        text_(reader, path + "/@sound_moving_start_file_path_relative", false);
    sound_appearance_start_file_path_relative =
        text_(reader, path + "/@sound_appearance_start_file_path_relative", false);
}

void ObjActionData_PlaySound::write_xml(lumo::xml::Node& node) const {
    set_attribute_narrow(node, "file_path_relative", file_path_relative);
}

// The path is the whole content of this action, so it is read as required.
void ObjActionData_PlaySound::read_xml(const lumo::XmlAttributesReader& reader,
                                       const std::string& path) {
    file_path_relative = text_(reader, path + "/@file_path_relative", true);
}

void ObjActionData_RunMiniGame::write_xml(lumo::xml::Node& node) const {
    set_attribute_narrow(node, "mini_game_type", mini_game_type);
    set_attribute_narrow(node, "mini_game_id", mini_game_id);
}

// Type and id together name the game to start, so neither is optional.
void ObjActionData_RunMiniGame::read_xml(const lumo::XmlAttributesReader& reader,
                                         const std::string& path) {
    mini_game_type = text_(reader, path + "/@mini_game_type", true);
    mini_game_id = BasicStrDup(text_(reader, path + "/@mini_game_id", true));
}

} // namespace zorva::game::logic

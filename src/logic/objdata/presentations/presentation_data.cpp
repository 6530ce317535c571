/*
 * Reads and writes the optional parts of a presentation and works out the playing speed for a
 * cursor speed. The two dependences share a check of their type name before they take any field,
 * and refuse to write a type they do not know. The other parts read their attributes directly,
 * with a default for many that are missing. Lists are stored as numbered children and read until
 * the first incomplete one. Attribute names appear in both the read and the write method of a
 * part, so they have to be changed in pairs.
 */
#include "logic/objdata/presentations/presentation_data.h"

#include "lib/gui_services/value_texts.h"
#include "logic/objdata/xml_values.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic::presentation_data {

namespace {

using lumo::xml::set_attribute_narrow;
using Vector2F = math::Vector2<float>;
using Vector2I = math::Vector2<int>;

// These names are both written and expected when reading, so changing one makes files that hold
// the old name fail the type check.
const char* const k_color_type = "by_intersection_area_torch_and_obj";
const char* const k_speed_type = "by_cursor_speed";

// The dependences' common start: a type that must be the only one there is.
bool type_is_(const lumo::XmlAttributesReader& reader, const std::string& path,
              const char* expected) {
    std::string key = path + "/@type";
    // A missing type is an ordinary case and gives a silent false; a type with another name is
    // reported below before false is returned.
    if (!reader.exist(key))
        return false;
    std::string type_str = reader.value_or_empty(key);
    if (type_str == expected)
        return true;
    // The comparison has already failed here, so the condition is a plain false and the message
    // spells out the type that was expected.
    ZORVA_EXPECT_MSG(false, std::string("type_str == \"") + expected + "\"");
    return false;
}

} // namespace

bool ColorDependence::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    // Checked before any assignment, so a false result leaves the record untouched.
    if (!type_is_(reader, path, k_color_type))
        return false;
    type = ColorDependenceType::by_intersection_area_torch_and_obj;
    obj_data_id = BasicStrDup(reader.value_or_empty(path + "/@obj_data_id"));
    return true;
}

void ColorDependence::write_xml(lumo::xml::Node& node) const {
    // Stops before the first attribute. The caller has already added the child, which then stays
    // without a type and is read back as no dependence. A new enum value therefore needs its own
    // branch here and in read_xml.
    if (type != ColorDependenceType::by_intersection_area_torch_and_obj) {
        ZORVA_EXPECT_MSG(false, "type == by_intersection_area_torch_and_obj && types_num == 1");
        return;
    }
    set_attribute_narrow(node, "type", k_color_type);
    set_attribute_narrow(node, "obj_data_id", obj_data_id);
}

bool PlayingSpeedDependence::read_xml(const lumo::XmlAttributesReader& reader,
                                      const std::string& path) {
    if (!type_is_(reader, path, k_speed_type))
        return false;
    type = PlayingSpeedDependenceType::by_cursor_speed;
    // A missing bound or speed becomes 0, not the value held before.
    cursor_speed_0 = reader.get<float>(path + "/@cursor_speed_0", 0.0f);
    cursor_speed_1 = reader.get<float>(path + "/@cursor_speed_1", 0.0f);
    playing_speed_0 = reader.get<float>(path + "/@playing_speed_0", 0.0f);
    playing_speed_1 = reader.get<float>(path + "/@playing_speed_1", 0.0f);
    return true;
}

void PlayingSpeedDependence::write_xml(lumo::xml::Node& node) const {
    if (type != PlayingSpeedDependenceType::by_cursor_speed) {
        ZORVA_EXPECT_MSG(false, "type == by_cursor_speed && types_num == 1");
        return;
    }
    set_attribute_narrow(node, "type", k_speed_type);
    set_float_attribute(node, "cursor_speed_0", cursor_speed_0);
    set_float_attribute(node, "cursor_speed_1", cursor_speed_1);
    set_float_attribute(node, "playing_speed_0", playing_speed_0);
    set_float_attribute(node, "playing_speed_1", playing_speed_1);
}

// Clamps outside the two bounds and interpolates between them. With cursor bounds 100 and 300 and
// playing speeds 1 and 2, a cursor speed of 150 gives 1 + 1 * 50 / 200 = 1.25, while 80 gives 1
// and 400 gives 2.
float PlayingSpeedDependence::playing_speed(float cursor_speed) const {
    ZORVA_EXPECT(cursor_speed_0 <= cursor_speed_1);
    // These two tests also protect the division below. With equal bounds a cursor speed meets one
    // of them, so the zero difference is not used as a divisor; at the shared bound itself this
    // first test wins. With reversed bounds the result jumps from playing_speed_0 to
    // playing_speed_1 just above cursor_speed_0.
    if (cursor_speed_0 >= cursor_speed)
        return playing_speed_0;
    if (cursor_speed >= cursor_speed_1)
        return playing_speed_1;
    return playing_speed_0 + (playing_speed_1 - playing_speed_0) * (cursor_speed - cursor_speed_0) /
                                 (cursor_speed_1 - cursor_speed_0);
}

void LightSource::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    std::string fire_point_key = path + "/@fire_point";
    // A missing fire point is reported but does not stop the read; the remaining fields are still
    // taken.
    ZORVA_EXPECT_MSG(reader.exist(fire_point_key), "xml_reader.exists(fire_point_key)");
    presentation_id = BasicStrDup(reader.value_or_empty(path + "/@presentation_id"));
    fire_point = int_pair_by_key<math::Point2<float>>(reader, fire_point_key);
    draw_order = light_draw_order_from_string(reader.value_or(path + "/@draw_order", "above_obj"));
    turn_on_obj_key = reader.value_or_empty(path + "/@turn_on_obj_key");
    turn_off_available = reader.get<bool>(path + "/@turn_off_available", false);
}

void LightSource::write_xml(lumo::xml::Node& node) const {
    set_attribute_narrow(node, "presentation_id", presentation_id);
    set_attribute_narrow(node, "fire_point", gui::point2f_to_text(fire_point));
    set_attribute_narrow(node, "draw_order", light_draw_order_to_string(draw_order));
    set_attribute_narrow(node, "turn_on_obj_key", turn_on_obj_key);
    set_attribute_narrow(node, "turn_off_available", gui::bool_to_string(turn_off_available));
}

void CyclicOutData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    // A missing cycle time is read as 0, so code that divides by it has to allow for that.
    cycle_time = reader.get<float>(path + "/@cycle_time", 0.0f);
    output_size = int_pair_by_key<Vector2I>(reader, path + "/@output_size", "");
}

void CyclicOutData::write_xml(lumo::xml::Node& node) const {
    set_float_attribute(node, "cycle_time", cycle_time);
    set_attribute_narrow(node, "output_size", gui::point2i_to_string(output_size));
}

// Every field is assigned, so a second read into the same record does not keep numbers from the
// first: a missing num_per_sec or acceleration goes back to 0.
void RainData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    drop_image_path = reader.value_or_empty(path + "/@drop_image_path");
    drop_landing_image_path = reader.value_or_empty(path + "/@drop_landing_image_path");
    speed_interval = float_pair_by_key<Vector2F>(reader, path + "/@speed_interval", "");
    angle_interval = float_pair_by_key<Vector2F>(reader, path + "/@angle_interval", "");
    num_per_sec = reader.get<float>(path + "/@num_per_sec", 0.0f);
    acceleration = reader.get<float>(path + "/@acceleration", 0.0f);
    drop_landing_animation_time = reader.get<float>(path + "/@drop_landing_animation_time", 0.0f);
    drop_landing_animation_center =
        int_pair_by_key<Vector2I>(reader, path + "/@drop_landing_animation_center", "");
    raining_time_interval = float_pair_by_key<Vector2F>(reader, path + "/@raining_time_interval");
    between_rainings_time_interval =
        float_pair_by_key<Vector2F>(reader, path + "/@between_rainings_time_interval");
    darkening_image_path = reader.value_or_empty(path + "/@darkening_image_path");
    // The darkening keys sit in a child element of their own, under the same name that write_xml
    // gives it.
    lib::read_time_value_keys(darkening_animation_data, reader, path + "/darkening_animation_data");
    darkening_increasing_decreasing_speed =
        reader.get<float>(path + "/@darkening_increasing_decreasing_speed", 1.0f);
}

void RainData::write_xml(lumo::xml::Node& node) const {
    set_attribute_narrow(node, "drop_image_path", drop_image_path);
    set_attribute_narrow(node, "drop_landing_image_path", drop_landing_image_path);
    set_attribute_narrow(node, "speed_interval", gui::point2f_to_text(speed_interval));
    set_attribute_narrow(node, "angle_interval", gui::point2f_to_text(angle_interval));
    set_float_attribute(node, "num_per_sec", num_per_sec);
    set_float_attribute(node, "acceleration", acceleration);
    set_float_attribute(node, "drop_landing_animation_time", drop_landing_animation_time);
    set_attribute_narrow(node, "drop_landing_animation_center",
                         gui::point2i_to_string(drop_landing_animation_center));
    set_attribute_narrow(node, "raining_time_interval",
                         gui::point2f_to_text(raining_time_interval));
    set_attribute_narrow(node, "between_rainings_time_interval",
                         gui::point2f_to_text(between_rainings_time_interval));
    set_attribute_narrow(node, "darkening_image_path", darkening_image_path);
    // The child is added even when there are no keys to put in it.
    lib::write_time_value_keys(darkening_animation_data,
                               *lumo::xml::add_child(node, "darkening_animation_data"));
    set_float_attribute(node, "darkening_increasing_decreasing_speed",
                        darkening_increasing_decreasing_speed);
}

bool CompoundOutData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    // Parts of an earlier read are dropped first, so reading twice does not double the list.
    parts.clear();
    for (int i = 0;; ++i) {
        std::string part = path + "/part_" + std::to_string(i);
        // A part needs both attributes, and the first one lacking either ends the list: if part_1
        // has no shift, part_0 is kept and part_2 is not looked at.
        if (!reader.exist(part + "/@file_name") || !reader.exist(part + "/@shift"))
            break;
        parts.push_back({reader.value_or_empty(part + "/@file_name"),
                         float_pair_by_key<Vector2F>(reader, part + "/@shift")});
    }
    // Read even when no part was found, so a false result does not mean that the record is
    // unchanged.
    install_parts_in_order = reader.get<bool>(path + "/@install_parts_in_order", false);
    return !parts.empty();
}

void CompoundOutData::write_xml(lumo::xml::Node& node) const {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Names come from the position in the list, so they run from part_0 without gaps, as
        // reading requires. Removing a part from the list renumbers those after it.
        lumo::xml::NodePtr part = lumo::xml::add_child(node, "part_" + std::to_string(i));
        set_attribute_narrow(*part, "file_name", parts[i].file_name);
        set_attribute_narrow(*part, "shift", gui::point2f_to_text(parts[i].shift));
    }
    set_attribute_narrow(node, "install_parts_in_order",
                         gui::bool_to_string(install_parts_in_order));
}

} // namespace zorva::game::logic::presentation_data

// The extra data a presentation may carry: a colour that depends on the torch, an animation
// speed that depends on the cursor speed, a light source, and the data of the cyclic, rain and
// compound drawers. Each reads itself at the path of its element and writes itself into a node.
#pragma once

#include "lib/converters/time_value_keys.h"
#include "logic/objdata/presentations/presentation_types.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic::presentation_data {

enum class ColorDependenceType : std::int32_t { by_intersection_area_torch_and_obj };
enum class PlayingSpeedDependenceType : std::int32_t { by_cursor_speed };

// The colour follows the area where the torch and an object of the given kind intersect.
struct ColorDependence {
    static constexpr int types_num = 1;

    // False without a type, or (reported) for a type other than the one there is.
    bool read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    void write_xml(lumo::xml::Node& node) const;
    bool operator==(const ColorDependence&) const = default;

    ColorDependenceType type = ColorDependenceType::by_intersection_area_torch_and_obj;
    BasicStrDup obj_data_id;
};

// The animation's playing speed follows the cursor speed between two bounds.
struct PlayingSpeedDependence {
    static constexpr int types_num = 1;

    bool read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    void write_xml(lumo::xml::Node& node) const;
    bool operator==(const PlayingSpeedDependence&) const = default;

    // playing_speed_0 up to cursor_speed_0, playing_speed_1 from cursor_speed_1 on, linear in
    // between; reversed bounds are reported.
    float playing_speed(float cursor_speed) const;

    PlayingSpeedDependenceType type = PlayingSpeedDependenceType::by_cursor_speed;
    float cursor_speed_0 = 0;
    float cursor_speed_1 = 0;
    float playing_speed_0 = 0;
    float playing_speed_1 = 0;
};

// A presentation that is a light source: which light-source record it shows, where its fire is
// and whether it is drawn below or above the object.
struct LightSource {
    // Everything but the presentation id, which the caller checked is there.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    void write_xml(lumo::xml::Node& node) const;
    bool operator==(const LightSource&) const = default;

    BasicStrDup presentation_id; // a light-source record's id
    math::Point2<float> fire_point;
    LightDrawOrder draw_order = LightDrawOrder::below_obj; // above_obj when a read lacks it
    std::string turn_on_obj_key;                           // the object that turns it on
    bool turn_off_available = false;
};

struct CyclicOutData {
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    void write_xml(lumo::xml::Node& node) const;
    bool operator==(const CyclicOutData&) const = default;

    math::Vector2<int> output_size; // width, height
    float cycle_time = 0;
};

struct RainData {
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    void write_xml(lumo::xml::Node& node) const;
    bool operator==(const RainData&) const = default;

    std::string drop_image_path;
    std::string drop_landing_image_path;
    math::Vector2<float> speed_interval;
    math::Vector2<float> angle_interval;
    float num_per_sec = 0;
    float acceleration = 0;
    float drop_landing_animation_time = 0;
    math::Vector2<int> drop_landing_animation_center;
    math::Vector2<float> raining_time_interval;
    math::Vector2<float> between_rainings_time_interval;
    std::string darkening_image_path;
    lib::TimeValueKeys darkening_animation_data;
    float darkening_increasing_decreasing_speed = 0; // 1 when a read lacks it
};

struct CompoundOutPart {
    bool operator==(const CompoundOutPart&) const = default;

    std::string file_name;
    math::Vector2<float> shift;
};

struct CompoundOutData {
    // Whether any part was read.
    bool read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    void write_xml(lumo::xml::Node& node) const;
    bool operator==(const CompoundOutData&) const = default;

    std::vector<CompoundOutPart> parts;
    bool install_parts_in_order = false;
};

} // namespace zorva::game::logic::presentation_data

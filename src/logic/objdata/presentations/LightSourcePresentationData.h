// The animated light of a light-source object: its light animations, the time ranges by which
// the lighting code changes between them, and the default lighting picture and centre. Read
// from the light-source files by id, which a light-source presentation names.
#pragma once

#include "lib/converters/time_value_keys.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::lumo {
class XmlAttributesReader;
}

namespace zorva::game::logic {

struct LightingAnimation {
    // False, and nothing read, without "file_name".
    bool read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    bool operator==(const LightingAnimation&) const = default;

    std::string file_name;
    std::int32_t num_rows = 1;
    bool additive = true;
    float play_time = 1.0f;
    math::Point2<float> junction_point;
    lib::TimeValueKeys lighting_animation; // the light's keys over time
};

// The range of times for one animation when the lighting code changes animations.
struct AnimationChange {
    bool operator==(const AnimationChange&) const = default;

    std::int32_t times_min = 0;
    std::int32_t times_max = 0;
};

struct LightSourcePresentationData {
    // False, and nothing read, without "id".
    bool read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    bool operator==(const LightSourcePresentationData&) const = default;

    BasicStrDup id; // the key in the manager's light-source table
    std::vector<LightingAnimation> light_source_animations;
    std::vector<AnimationChange> animations_changing; // one per animation, or none for one
    std::string lighting_image_default;
    bool lighting_default_center_absent = false; // the record gives no centre
    math::Point2<float> lighting_default_center_pos;
};

} // namespace zorva::game::logic

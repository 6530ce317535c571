// One way of showing an object in one of its states: the picture or animation, how the object
// is taken and animated, which drawer shows it with which extra data, and the keys task logic
// matches. Object data names its presentations by id; the object-data reader registers them in
// the manager, where objects, renderers and tasks look them up.
#pragma once

#include "logic/objdata/presentations/presentation_data.h"
#include "logic/objdata/presentations/presentation_types.h"
#include "logic/objects/KeysHolder.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

struct PresentationData {
    // False, and nothing read, without "id" and "file_name"; the file name serves as id when
    // there is no id. Reading over a record keeps what the element does not give. A number that
    // is not one raises.
    bool read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    // Attributes and children of the presentation's element. The painted-cells box is not kept
    // in files.
    void write_xml(lumo::xml::Node& node) const;

    // As the editor and the mask installation name a presentation.
    void set_id_and_file_name(const BasicStrDup& new_id, const std::string& new_file_name);

    // Every field; the dependences and the light source by what they hold.
    bool operator==(const PresentationData& other) const;

    OutType out_type = OutType::usual;
    OutMaskType out_mask_type = OutMaskType::default_mask;
    presentation_data::CyclicOutData cyclic_out_data;
    presentation_data::RainData rain_data;
    presentation_data::CompoundOutData compound_out_data;
    math::Box2<int> painted_cells_box; // mask cells painted for it; right and bottom exclusive
    BasicStrDup id;                    // the key in the manager
    std::string file_name;             // the picture or animation the drawers load
    math::Point2<float> junction_point;
    bool additive = false;
    std::shared_ptr<presentation_data::ColorDependence> color_dependence;
    std::shared_ptr<presentation_data::PlayingSpeedDependence> playing_speed_dependence;
    std::uint32_t num_rows = 1; // rows of animation frames in the picture
    float play_time = 1.0f;
    bool animation_looped = true;
    math::Vector2<float> animation_cycles_interval;    // lower, upper
    BasicStrDup synchronize_animation_frames_with_obj; // the object whose frames it follows
    BasicStrDup title_key;                             // text key of the object's title
    bool takeable = true;
    float tip_progress = 0;
    TakingRegionType taking_region_type = TakingRegionType::take_by_image;
    math::Box2<int> taking_box; // where a take_by_box click hits
    KeysHolder keys;
    std::shared_ptr<presentation_data::LightSource> light_source; // when it is a light source
};

} // namespace zorva::game::logic

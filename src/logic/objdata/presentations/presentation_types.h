// The enumerations of a presentation and their texts in the object files: which drawer shows
// it, whether it is drawn through the torch's mask, how a click takes it, where a light source
// is drawn, and which picture of it a task element shows. The drawer factory chooses by out type
// and out mask type.
#pragma once

#include <cstdint>
#include <string>

namespace zorva::game::logic {

enum class OutType : std::int32_t { usual, cyclic, rain, animation_3d, compound, mask };
enum class OutMaskType : std::int32_t { default_mask, by_torch };
enum class TakingRegionType : std::int32_t { take_by_image, take_by_image_box, take_by_box };
enum class LightDrawOrder : std::int32_t { above_obj, below_obj };
// The pictures a task element can show for a presentation: its outline, its icon, its part
// picture or the presentation's own picture. An unknown text converts to
// representation_types_num, which names no picture.
enum class RepresentationType : std::int32_t {
    representation_contour,
    representation_icon,
    representation_part,
    representation_original
};
inline constexpr std::int32_t representation_types_num = 4;

// An out type outside the table logs "Not exists string for OutType = " and gives ""; an
// unknown text logs an error line and gives usual.
std::string out_type_to_string(OutType type);
OutType out_type_from_string(const std::string& text);

// The others convert as the game library converts enumerations: an unknown text is
// reported and gives the count of values, a value outside the table is reported and gives "".
std::string out_mask_type_to_string(OutMaskType type);
OutMaskType out_mask_type_from_string(const std::string& text);
std::string taking_region_type_to_string(TakingRegionType type);
TakingRegionType taking_region_type_from_string(const std::string& text);
std::string light_draw_order_to_string(LightDrawOrder order);
LightDrawOrder light_draw_order_from_string(const std::string& text);
std::string representation_type_to_string(RepresentationType type);
RepresentationType representation_type_from_string(const std::string& text);

} // namespace zorva::game::logic

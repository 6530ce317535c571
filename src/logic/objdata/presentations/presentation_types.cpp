/*
 * Converts the presentation enumerations to the texts of the object files and back. A text table
 * stands for each enumeration, and the enum value is the index into it. Four of the pairs go
 * through the two templates, which pass table and size to the library converters; the OutType pair
 * searches its table itself, because an unknown text has to end as a usable value there.
 */
#include "logic/objdata/presentations/presentation_types.h"

#include "lib/converters/enum_strings.h"
#include "zorva/log/LogChannel.h"

#include <iterator>

namespace zorva::game::logic {

namespace {

// The entries must stand in the order of the enumerators: cyclic is 1 and finds "cyclic" at index
// 1. An enumerator added in the middle needs its text at the same place, or the later ones shift.
const char* const k_out_types[] = {"usual", "cyclic", "rain", "animation_3d", "compound", "mask"};
const char* const k_out_mask_types[] = {"default", "by_torch"};
const char* const k_taking_region_types[] = {"take_by_image", "take_by_image_box", "take_by_box"};
const char* const k_light_draw_orders[] = {"above_obj", "below_obj"};
const char* const k_representation_types[] = {"contour", "icon", "part", "original"};

// N is deduced from the array, so the bound handed to the library follows the table when it grows.
template <class Enum, std::size_t N>
std::string to_text_(const char* const (&names)[N], Enum value) {
    return lib::enum_to_string(names, static_cast<int>(N), static_cast<int>(value), true);
}

// The result may be no enumerator: an unknown light order comes back as 2, one past below_obj, so
// callers have to compare before they use it.
template <class Enum, std::size_t N>
Enum from_text_(const char* const (&names)[N], const std::string& text) {
    return static_cast<Enum>(lib::enum_from_string(names, static_cast<int>(N), text, true));
}

} // namespace

std::string out_type_to_string(OutType type) {
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is also
    // the number the log shows.
    auto index = static_cast<std::uint32_t>(type);
    if (index < std::size(k_out_types))
        return k_out_types[index];
    log_error.message("Not exists string for OutType = ") << index << std::endl;
    return {};
}

OutType out_type_from_string(const std::string& text) {
    // The test uses i before the decrement and the body after it, so i runs from 5 to 0 and the
    // unsigned counter ends the loop before it can wrap.
    for (std::size_t i = std::size(k_out_types); i-- > 0;)
        if (text == k_out_types[i])
            return static_cast<OutType>(i);
    log_error.message("Not exists OutType for string = ") << text << std::endl;
    return OutType::usual;
}

std::string out_mask_type_to_string(OutMaskType type) {
    return to_text_(k_out_mask_types, type);
}

OutMaskType out_mask_type_from_string(const std::string& text) {
    return from_text_<OutMaskType>(k_out_mask_types, text);
}

std::string taking_region_type_to_string(TakingRegionType type) {
    return to_text_(k_taking_region_types, type);
}

TakingRegionType taking_region_type_from_string(const std::string& text) {
    return from_text_<TakingRegionType>(k_taking_region_types, text);
}

std::string light_draw_order_to_string(LightDrawOrder order) {
    return to_text_(k_light_draw_orders, order);
}

LightDrawOrder light_draw_order_from_string(const std::string& text) {
    return from_text_<LightDrawOrder>(k_light_draw_orders, text);
}

std::string representation_type_to_string(RepresentationType type) {
    return to_text_(k_representation_types, type);
}

RepresentationType representation_type_from_string(const std::string& text) {
    return from_text_<RepresentationType>(k_representation_types, text);
}

} // namespace zorva::game::logic

/*
 * Fills the carving's settings from the description's attributes and derives the picture paths
 * from them. load reads every key under the name it is given, on top of the base's own load, and
 * counts the instruments by probing their numbered keys. The path functions join strings at each
 * call and keep nothing, so they follow the current graphics_dir. They check neither that a
 * picture exists nor that the number belongs to a loaded instrument.
 */
#include "minigames/carving/CarvingSettings.h"

#include "lib/converters/key_values.h"
#include "lumo/config/config_readers.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/math/small_helpers.h"

#include <array>

namespace zorva::carving {

namespace {

math::Point2<int> point_at_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::point2i_from_string(lumo::config_string(values, key));
}

} // namespace

CarvingSettings::CarvingSettings() = default;

CarvingSettings::~CarvingSettings() = default;

void CarvingSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    graphics_dir = lumo::config_string(values, name + "/@graphics_dir");
    layer_upper_relative_path = lumo::config_string(values, name + "/@layer_upper_relative_path");
    layer_lower_relative_path = lumo::config_string(values, name + "/@layer_lower_relative_path");
    layers_pos = point_at_(values, name + "/@layers_pos");
    original_pos = point_at_(values, name + "/@original_pos");
    error_dist_max = game::lib::float_by_key(values, name + "/@error_dist_max", 0);
    // Without this a second load would append its instruments to the first's.
    instruments.clear();
    for (int i = 0;; ++i) {
        const std::string key =
            name + "/instruments/instrument_" + std::to_string(i) + "/@cursor_shift";
        // The numbers must run on from 0: with instrument_0, instrument_1 and instrument_3
        // described, two are kept and the third is not reached.
        if (!values.exist(key))
            break;
        instruments.push_back(point_at_(values, key));
    }
}

std::string CarvingSettings::background_path() const {
    return graphics_dir + "/background";
}

std::string CarvingSettings::original_path() const {
    return graphics_dir + "/original";
}

std::string CarvingSettings::layer_upper_path() const {
    return graphics_dir + "/" + layer_upper_relative_path;
}

std::string CarvingSettings::layer_lower_path() const {
    return graphics_dir + "/" + layer_lower_relative_path;
}

std::string CarvingSettings::original_marks_path(int i) const {
    // This name starts with a small i, the folder's in instrument_folder with a capital one; on a
    // case-sensitive file system the two are not interchangeable.
    return graphics_dir + "/instrument_" + std::to_string(i) + "_marks_orig";
}

std::string CarvingSettings::instrument_folder(int i) const {
    return graphics_dir + "/Instrument_" + std::to_string(i);
}

std::string CarvingSettings::cursor_path(int i) const {
    return instrument_folder(i) + "/cursor";
}

std::string CarvingSettings::mark_mask_path(int i) const {
    return instrument_folder(i) + "/mark_mask";
}

std::string CarvingSettings::mark_shadow_path(int i) const {
    return instrument_folder(i) + "/mark_shadow";
}

std::string CarvingSettings::button_path(int i, int state) const {
    static const std::array<const char*, 3> k_states = {"/button-normal", "/button-active",
                                                        "/button-selected"};
    // States outside 0 to 2 fall back to the normal picture: -1 becomes 0 here, and 3 fails the
    // size test below.
    const std::size_t at = state < 0 ? 0 : static_cast<std::size_t>(state);
    return instrument_folder(i) + (at < k_states.size() ? k_states[at] : k_states[0]);
}

} // namespace zorva::carving

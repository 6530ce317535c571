/*
 * Turns skin entries into tip descriptions: both public getters share one lookup, and they differ
 * only in what they do when it finds no "type".
 */
#include "gui/app/tip_data.h"

#include "Core/tips/TipData.h"
#include "lib/converters/enum_strings.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game {

namespace {

const char* const k_tip_type_names[] = {"stars_by_contour", "loupe"};
constexpr int k_tip_type_count = 2;

// The kind the skin names at the path; none without a "type".
std::shared_ptr<core::TipData> tip_data_at_(const char* path) {
    lumo::Skin& common = lumo::skin_common();
    // Tested first because null must mean a missing attribute only; an unknown word still yields
    // an object, of kind 2.
    if (!common.attribute_exist(path, "type"))
        return nullptr;
    return std::make_shared<core::TipData>(
        tip_type_from_str(common.string_value(path, "type", "")));
}

} // namespace

std::int32_t tip_type_from_str(const std::string& text) {
    return lib::enum_from_string(k_tip_type_names, k_tip_type_count, text, true);
}

std::shared_ptr<core::TipData> tip_data_0() {
    // The fallback therefore covers a missing "type" alone, not a misspelt one.
    if (std::shared_ptr<core::TipData> data = tip_data_at_("menu/game/tip/tip_data_0"))
        return data;
    return std::make_shared<core::TipData>(core::TipData::k_stars_by_contour);
}

std::shared_ptr<core::TipData> tip_data_1() {
    return tip_data_at_("menu/game/tip/tip_data_1");
}

} // namespace zorva::game

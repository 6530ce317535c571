/*
 * Carries a text's font, colour and box from an attribute table or a skin into TextParams, and
 * from there onto a text spot. The loaders pass each attribute's string to the shared converters,
 * and the font stays a mere id until apply_text_params() looks it up.
 */
#include "lib/converters/TextParams.h"

#include "lib/converters/key_values.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

void TextParams::load_font_and_color(const lumo::XmlAttributesReader& reader,
                                     const std::string& path) {
    font_id = value_by_key(reader, path + "/@font_id", "", true);
    // Absent colour components read as 0, so "128;64" gives red 128, green 64, blue 0, with alpha
    // fixed at 255.
    color = to_color(rgb_from_string(value_by_key(reader, path + "/@color", "", true)));
}

void TextParams::load(const lumo::XmlAttributesReader& reader, const std::string& path) {
    load_font_and_color(reader, path);
    position = vector2i_from_string(value_by_key(reader, path + "/@position", "", true), true);
    dimensions = vector2i_from_string(value_by_key(reader, path + "/@dimensions", "", true), true);
}

bool TextParams::load_from_skin(lumo::Skin& skin, const std::string& path, bool force) {
    if (!force && !(skin.attribute_exist(path, "font_id") && skin.attribute_exist(path, "color")))
        return false;
    font_id = skin.string_value(path, "font_id", "");
    color = to_color(rgb_from_string(skin.string_value(path, "color", "255;255;255")));
    // Catches a forced load from a skin without the id as well as an attribute that is present but
    // empty.
    ZORVA_EXPECT(!font_id.empty());
    return true;
}

void TextParams::set_font_and_color(const std::string& font, const Lumo::Color& text_color) {
    font_id = font;
    color = text_color;
}

void apply_text_params(lumo::TextSpot& spot, const TextParams& params) {
    spot.set_position({params.position.x, params.position.y});
    spot.set_dimensions({params.dimensions.x, params.dimensions.y});
    spot.set_color(params.color);
    // The id is resolved in lumo::skin(), whichever skin or settings file the parameters were read
    // from.
    spot.set_font(lumo::skin().font(params.font_id));
    spot.set_align(1);
}

} // namespace zorva::game::lib

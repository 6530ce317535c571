// How one text is drawn: its font, colour and box, read from a settings file or a skin by the
// mini-games, renderers and panels, and applied to a text spot.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lib/converters/vector_strings.h"

#include <string>

namespace zorva::lumo {
class Skin;
class TextSpot;
class XmlAttributesReader;
} // namespace zorva::lumo

namespace zorva::game::lib {

struct TextParams {
    // path + "/@font_id" and path + "/@color", both required; a missing colour is opaque black.
    void load_font_and_color(const lumo::XmlAttributesReader& reader, const std::string& path);
    // The font and colour, then path + "/@position" and path + "/@dimensions", required.
    void load(const lumo::XmlAttributesReader& reader, const std::string& path);
    // Unless forced, false with nothing changed when the skin lacks "font_id" or "color" under
    // the path. The colour defaults to white.
    bool load_from_skin(lumo::Skin& skin, const std::string& path, bool force);
    void set_font_and_color(const std::string& font, const Lumo::Color& text_color);

    std::string font_id; // a font resource of the language skin
    Lumo::Color color;
    std::string text_path; // the text's own skin path, for the owner's use
    Vector2I position;     // the box's top-left corner
    Vector2I dimensions;   // the box's width and height
};

// Box, colour, the language skin's font (an unknown id raises) and centred lines.
void apply_text_params(lumo::TextSpot& spot, const TextParams& params);

} // namespace zorva::game::lib

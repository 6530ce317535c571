// Texts rendered once into pictures that renderers and task lists then draw, move and fade like
// any image: a centred, wrapped text spot, the whole block as one image, or one image per line
// that, drawn at one origin, reproduces the block.
#pragma once

#include "framework/graphics/drawing/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Font;
class MemoryImage;
} // namespace Lumo
namespace zorva::lumo {
class TextSpot;
}

namespace zorva::game::lib {

// At (0, 0), lines centred, wrapped at the width (inside words when break_words), then sized to
// its laid-out block.
std::shared_ptr<lumo::TextSpot> make_text_spot(const std::wstring& text, Lumo::Font* font,
                                               const Lumo::Color& color, int width,
                                               bool break_words);
// That spot drawn into a transparent image of its size, 2 pixels taller for the descenders.
std::shared_ptr<Lumo::MemoryImage> make_text_image(const std::wstring& text, Lumo::Font* font,
                                                   const Lumo::Color& color, int width,
                                                   bool break_words);
// The same spot in an image of exactly its size, no rows added.
std::shared_ptr<Lumo::MemoryImage> render_text_image(const std::wstring& text, Lumo::Font* font,
                                                     const Lumo::Color& color, int width,
                                                     bool break_words);
// One image per laid-out line, in line order, each holding its line at the line's offset in the
// block; empty for an empty text.
std::vector<std::shared_ptr<Lumo::MemoryImage>> make_line_images(const std::wstring& text,
                                                                 Lumo::Font* font,
                                                                 const Lumo::Color& color,
                                                                 int width, bool break_words);

} // namespace zorva::game::lib

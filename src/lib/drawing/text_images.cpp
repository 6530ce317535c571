/*
 * Lays text out in a spot and draws that spot into a transparent memory image of the size the
 * layout came to. Single-block images and per-line images share this path: the line version lays
 * out the whole block first just to learn the line breaks and offsets, then renders each line's
 * text as a block of its own and shifts it to its place.
 */
#include "lib/drawing/text_images.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/spots/TextSpot.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

std::shared_ptr<lumo::TextSpot> make_text_spot(const std::wstring& text, Lumo::Font* font,
                                               const Lumo::Color& color, int width,
                                               bool break_words) {
    auto spot = std::make_shared<lumo::TextSpot>();
    spot->set_break_words(break_words);
    spot->set_position({0, 0});
    // The height of 0 is a placeholder that fit_to_text replaces. The width is the wrapping limit,
    // so it has to be in place before the fit.
    spot->set_dimensions({width, 0});
    spot->set_color(color);
    spot->set_font(font);
    spot->set_align(1);
    spot->set_text(text);
    // Comes last because the measured block depends on the font, width, wrapping and text set
    // above.
    spot->fit_to_text();
    return spot;
}

namespace {

// The spot drawn into a transparent image of its size and the extra rows below.
std::shared_ptr<Lumo::MemoryImage> spot_image_(lumo::TextSpot& spot, int extra_rows) {
    // Relies on the spot having been fitted already; the image takes its size from here.
    const math::Dimensions2<int> size = spot.dimensions();
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(size.width, size.height + extra_rows);
    image->clear();
    Lumo::Graphics graphics(image.get());
    spot.draw(graphics);
    return image;
}

} // namespace

std::shared_ptr<Lumo::MemoryImage> make_text_image(const std::wstring& text, Lumo::Font* font,
                                                   const Lumo::Color& color, int width,
                                                   bool break_words) {
    // The temporary pointer lives until the end of the whole expression, so the spot outlasts the
    // reference handed to spot_image_.
    return spot_image_(*make_text_spot(text, font, color, width, break_words), 2);
}

std::shared_ptr<Lumo::MemoryImage> render_text_image(const std::wstring& text, Lumo::Font* font,
                                                     const Lumo::Color& color, int width,
                                                     bool break_words) {
    return spot_image_(*make_text_spot(text, font, color, width, break_words), 0);
}

std::vector<std::shared_ptr<Lumo::MemoryImage>> make_line_images(const std::wstring& text,
                                                                 Lumo::Font* font,
                                                                 const Lumo::Color& color,
                                                                 int width, bool break_words) {
    const std::shared_ptr<lumo::TextSpot> spot =
        make_text_spot(text, font, color, width, break_words);
    std::vector<std::shared_ptr<Lumo::MemoryImage>> lines;
    const unsigned count = spot->line_count();
    lines.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // Each line goes through a new spot with the same font and width, so its image is sized to
        // that line and not to the block.
        std::shared_ptr<Lumo::MemoryImage> text_image =
            make_text_image(spot->line_text(i), font, color, width, break_words);
        ZORVA_EXPECT(text_image);
        if (!text_image)
            continue;
        const math::Point2<int> offset = spot->line_offset(i);
        std::shared_ptr<Lumo::MemoryImage> line_image = text_image;
        // The image grows by the offset so that the line keeps its place when all lines are drawn
        // at one origin: an 80 by 22 text at offset (10, 24) becomes a 90 by 46 image with the
        // text drawn at (10, 24). A line at (0, 0) uses its text image as it is.
        if (offset != math::Point2<int>(0, 0)) {
            line_image = std::make_shared<Lumo::MemoryImage>();
            line_image->Create(text_image->get_width() + offset.x,
                               text_image->get_height() + offset.y);
            line_image->clear();
            Lumo::Graphics graphics(line_image.get());
            graphics.draw_image(text_image.get(), offset.x, offset.y);
        }
        ZORVA_EXPECT(line_image);
        if (line_image)
            lines.push_back(std::move(line_image));
    }
    return lines;
}

} // namespace zorva::game::lib

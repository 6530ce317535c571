// Draws a line of text with an image font into a PNG, for a person to look at:
// font_sample <descriptor> <out.png> [text]
#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/text/strings.h"

#include <cstdio>
#include <string>

// Loads the font the descriptor names, measures the text to size a memory image around it, paints
// a background and the text through Graphics, then copies the pixels into the image that the PNG
// writer takes. The exit status is 2 for missing arguments, 1 when the font did not load or the
// PNG was not written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: font_sample <descriptor> <out.png> [text]\n");
        return 2;
    }
    const std::string text = argc > 3 ? argv[3] : "Sphinx of black quartz, judge my vow! 0123";
    Lumo::LumoAppBase app;
    Lumo::ImageFont font(&app, argv[1]);
    if (!font.m_font_data->m_initialized) {
        std::fprintf(stderr, "the font did not load\n");
        return 1;
    }
    const std::int32_t margin = 8;
    const std::int32_t width = font.string_width_narrow(text) + 2 * margin;
    const std::int32_t height = font.get_height() + 2 * margin;
    Lumo::MemoryImage image(&app);
    image.Create(width, height);
    Lumo::Graphics g(&image);
    g.set_color(Lumo::Color(40, 48, 72));
    g.fill_rect(0, 0, width, height);
    // The vertical position counts from the baseline, so the ascent is added to keep the margin
    // above the letters.
    font.draw_string_narrow(&g, margin, margin + font.get_ascent(), text,
                            Lumo::Color(255, 230, 160), Lumo::Rect());

    auto out = ImageLib::Image::create(width, height);
    const std::uint32_t* bits = image.GetBits();
    // One copy is enough because both buffers hold width * height words with no gap between rows.
    std::copy(bits, bits + width * height, out->m_bits.get());
    return ImageLib::write_png(argv[2], *out) ? 0 : 1;
}

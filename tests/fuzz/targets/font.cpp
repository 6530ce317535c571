// Image fonts: a font descriptor with the glyph image it names, or a glyph strip with its
// metrics file. The first byte of an input picks the form and the second the scale; the font is
// prepared, measured and drawn.
#include "fuzz_target.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Errors of a broken descriptor would stop a player with a box; here they stop nothing.
class QuietApp : public Lumo::LumoAppBase {
public:
    void popup_fatal_error(const std::string&) override {}
    void popup_fatal_error_w(const std::wstring&) override {}
};

const double k_scales[] = {1.0, 0.5, 2.0, 3.0};

// The glyph images descriptors name: "g.png", a 32 x 16 strip with a pattern, and "small.png",
// 3 x 3 in two colours.
void write_glyph_image_() {
    static const bool written = [] {
        auto image = ImageLib::Image::create(32, 16);
        for (int i = 0; i < 32 * 16; ++i)
            image->m_bits[i] = (i * 7) % 5 ? 0xFFFFFFFFu : 0x00000000u;
        auto small = ImageLib::Image::create(3, 3);
        for (int i = 0; i < 3 * 3; ++i)
            small->m_bits[i] = i % 3 == 2 ? 0xFFFFFFFFu : 0xFF000000u;
        return ImageLib::write_png(lumo_fuzz::scratch_folder() + "/g.png", *image) &&
               ImageLib::write_png(lumo_fuzz::scratch_folder() + "/small.png", *small);
    }();
    (void)written;
}

void use_(Lumo::ImageFont& font, double scale) {
    font.set_scale(scale);
    font.add_tag("SHADOW");
    font.string_width(L"Ab c\u0416");
    font.char_width_kern(L'b', L'A');
    Lumo::MemoryImage canvas;
    canvas.Create(64, 24);
    Lumo::Graphics graphics(&canvas);
    font.draw_string(&graphics, 2, 18, L"Ab c", Lumo::Color::White, Lumo::Rect(0, 0, 64, 24));
    font.set_point_size(font.get_point_size() + 4);
    font.string_width(L"Ab");
}

std::string with_form_(char form, char scale, const std::string& text) {
    return std::string{form, scale} + text;
}

std::vector<std::string> font_seeds_() {
    return {
        with_form_(0, 0,
                   "SetDefaultPointSize 16;\nCreateLayer Main;\nLayerSetPointSize Main 16;\n"
                   "LayerSetImage Main 'g.png';\nLayerSetImageMap Main ('A' 'b' ' ') ((0 0 8 16) "
                   "(8 0 8 16) (16 0 4 16));\nLayerSetCharWidths Main ('A' 'b' ' ') (8 8 4);\n"
                   "LayerSetKerningPairs Main ('Ab') (-2);\nLayerSetAscent Main 12;\n"
                   "CreateLayer Shadow;\nLayerRequireTags Shadow ('SHADOW');\n"
                   "LayerSetImage Shadow 'g.png';\nLayerSetImageMap Shadow ('A') ((0 0 8 16));\n"
                   "LayerSetColorMult Shadow (0 0 0 0.5);\nLayerSetDrawMode Shadow 1;\n"),
        with_form_(0, 2,
                   "Define W 8;\nCreateLayer L;\nLayerSetImage L 'g.png';\n"
                   "LayerSetCharWidths L ('a') (W);\nLayerSetPointRange L 8 20;\n"),
        with_form_(1, 1, "4 10 A 6 b 7 c 9"),
        with_form_(1, 3, "3 12\nx 16\ny 16\n"),
    };
}

} // namespace

LUMO_FUZZ_TARGET(font, font_seeds_) {
    lumo_fuzz::InputReader reader(input);
    const bool metrics = reader.take(1) & 1;
    const double scale = k_scales[reader.take(1) % 4];
    const std::string path = lumo_fuzz::write_scratch_file("font.txt", reader.rest());
    write_glyph_image_();
    {
        QuietApp app;
        if (metrics) {
            Lumo::MemoryImage strip(&app);
            strip.Create(32, 16);
            Lumo::ImageFont font(&strip, path);
            use_(font, scale);
        } else {
            Lumo::ImageFont font(&app, path);
            use_(font, scale);
        }
    }
    lumo_fuzz::reset_process_state();
}

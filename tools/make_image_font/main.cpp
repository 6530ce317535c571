// Rasterises the printable ASCII characters of a TrueType face into one glyph strip and writes
// an image-font descriptor for it: make_image_font <face.ttf> <pixel size> <out folder> <name>.
// Writes <name>.png and <name>.txt into the folder.
#include "framework/graphics/imagefiles/png_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Turns a font face into a strip of glyph cells and a text descriptor whose lists follow the
// strip's order. Each character is rendered once and held as a Glyph, because the strip's width is
// known only after all advances are summed. The glyph vector then drives the painting, the
// character and width lists and the kerning pairs, so its order must not change between these
// steps. A wrong argument count returns 2; a face, size or output failure returns 1.
struct Glyph {
    char m_char = 0;
    int m_advance = 0; // the cell width and the character's advance
    int m_left = 0;    // bitmap offset in the cell
    int m_top = 0;     // bitmap rows above the baseline
    int m_width = 0;
    int m_rows = 0;
    std::vector<unsigned char> m_coverage;
};

// A character as a quoted descriptor word.
std::string quoted(char ch) {
    // The apostrophe is the one character wrapped in double quotes, since single quotes would end
    // the word early; a backslash is doubled inside single quotes.
    if (ch == '\'')
        return "\"'\"";
    if (ch == '\\')
        return "'\\\\'";
    return std::string("'") + ch + "'";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: make_image_font <face.ttf> <pixel size> <out folder> <name>\n");
        return 2;
    }
    const std::string face_path = argv[1];
    const int size = std::atoi(argv[2]);
    const std::string folder = argv[3];
    const std::string name = argv[4];

    FT_Library library;
    FT_Face face;
    // The order matters: each call needs what the one before it set up, and || stops at the first
    // nonzero error code. A width of 0 tells FreeType to use the height for both.
    if (FT_Init_FreeType(&library) || FT_New_Face(library, face_path.c_str(), 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size))) {
        std::fprintf(stderr, "cannot open %s at %d pixels\n", face_path.c_str(), size);
        return 1;
    }
    // Metrics are in 1/64 pixel, so adding 63 before the shift rounds up: an ascender of 1000
    // (15.6 pixels) gives 16. The descender is normally negative, hence the sign change.
    const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    const int height = ascent + descent;

    std::vector<Glyph> glyphs;
    for (int code = 32; code < 127; ++code) {
        // A character that fails to load is left out of the strip and the descriptor alike, so the
        // two still agree.
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.m_char = static_cast<char>(code);
        g.m_advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.m_left = slot->bitmap_left;
        g.m_top = slot->bitmap_top;
        g.m_width = static_cast<int>(slot->bitmap.width);
        g.m_rows = static_cast<int>(slot->bitmap.rows);
        // The face's slot is reused by the next load, so the coverage is copied out here. Source
        // rows are pitch bytes apart, while the copy is packed at m_width.
        for (int y = 0; y < g.m_rows; ++y)
            for (int x = 0; x < g.m_width; ++x)
                g.m_coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
        glyphs.push_back(std::move(g));
    }

    int strip_width = 0;
    for (const Glyph& g : glyphs)
        strip_width += g.m_advance;
    auto image = ImageLib::Image::create(strip_width, height);
    int x0 = 0;
    for (const Glyph& g : glyphs) {
        // Ink outside the cell is cut off; the printable ASCII of an upright face hardly has any.
        for (int y = 0; y < g.m_rows; ++y) {
            // Puts the baseline at row ascent: with ascent 16 and m_top 12, the bitmap starts at
            // row 4.
            const int py = ascent - g.m_top + y;
            for (int x = 0; x < g.m_width; ++x) {
                const int px = g.m_left + x;
                // Without this test, ink could spill into a neighbouring cell or index outside the
                // image.
                if (py < 0 || py >= height || px < 0 || px >= g.m_advance)
                    continue;
                const std::uint32_t alpha =
                    g.m_coverage[static_cast<std::size_t>(y * g.m_width + x)];
                // Colour is white throughout and coverage goes into alpha only, so soft edges
                // carry no dark fringe.
                image->m_bits[static_cast<std::size_t>(py * strip_width + x0 + px)] =
                    alpha << 24 | 0xFFFFFF;
            }
        }
        x0 += g.m_advance;
    }
    if (!ImageLib::write_png(folder + "/" + name + ".png", *image)) {
        std::fprintf(stderr, "cannot write the image\n");
        return 1;
    }

    std::ofstream out(folder + "/" + name + ".txt", std::ios::binary);
    out << "# " << name << ": printable ASCII, " << size << " pixels, white glyphs.\n";
    out << "Define Chars (";
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        out << (i ? " " : "") << quoted(glyphs[i].m_char);
    out << ");\nDefine Widths (";
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        out << (i ? " " : "") << glyphs[i].m_advance;
    out << ");\n";
    out << "SetDefaultPointSize " << size << ";\n";
    // The rectangles take their widths from Widths, which lists the same advances that moved x0
    // while painting.
    out << "CreateHorzSpanRectList Rects (0 0 0 " << height << ") Widths;\n";
    out << "CreateLayer Main;\n";
    out << "LayerSetImage Main '" << name << ".png';\n";
    out << "LayerSetImageMap Main Chars Rects;\n";
    out << "LayerSetCharWidths Main Chars Widths;\n";
    out << "LayerSetAscent Main " << ascent << ";\n";
    out << "LayerSetPointSize Main " << size << ";\n";

    if (FT_HAS_KERNING(face)) {
        std::string pairs;
        std::string amounts;
        for (const Glyph& a : glyphs) {
            for (const Glyph& b : glyphs) {
                // Letters only, which also lets the pairs below be quoted without escaping.
                if (!std::isalpha(static_cast<unsigned char>(a.m_char)) ||
                    !std::isalpha(static_cast<unsigned char>(b.m_char)))
                    continue;
                FT_Vector kern;
                FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<unsigned char>(a.m_char)),
                               FT_Get_Char_Index(face, static_cast<unsigned char>(b.m_char)),
                               FT_KERNING_DEFAULT, &kern);
                // Rounds to the nearest pixel on the magnitude, so both signs behave alike: 40/64
                // gives 1 and -40/64 gives -1.
                const int amount =
                    static_cast<int>(kern.x >= 0 ? (kern.x + 32) >> 6 : -((-kern.x + 32) >> 6));
                if (amount == 0)
                    continue;
                // Pairs and amounts grow together, one entry each, as they are matched by
                // position.
                if (!pairs.empty())
                    pairs += ' ';
                pairs += '\'';
                pairs += a.m_char;
                pairs += b.m_char;
                pairs += '\'';
                if (!amounts.empty())
                    amounts += ' ';
                amounts += std::to_string(amount);
            }
        }
        if (!pairs.empty())
            out << "LayerSetKerningPairs Main (" << pairs << ") (" << amounts << ");\n";
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return out ? 0 : 1;
}

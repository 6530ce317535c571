// Writes the skin tests' files into a folder (tests/fixtures/skin when run from the root):
//     make_skin_fixtures tests/fixtures/skin
// a language skin and a common skin, the language texts, the manifest with its language
// counterpart, and under data/: a strip of three cels with its "_anim.dat" frames, a 4 x 2 grid
// of coloured cels and the grid's localised copy in other colours.
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/resources/AnimationData.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const k_skin = R"(<?xml version="1.0" encoding="windows-1251"?>
<menu version="7">
  <title>Skin title</title>
  <game>
    <interface position="100;50" dimensions="64;32" offset="-3;4" color="10;20;30"/>
  </game>
  <cases>
    <two position="100;50"/>
    <three position="1;2;3"/>
    <blank position="100 50"/>
    <comma position="7,8"/>
    <one position="5"/>
    <rgb color="1;2;3"/>
    <pair color="10;20"/>
    <rgba color="10;20;30;40"/>
    <five color="10;20;30;40;50"/>
    <number up="2.9" down="-2.9" lead=" 7" trail="7 " word="abc" huge="1e30"/>
    <flag caps="TRUE" other="yes" empty=""/>
  </cases>
  <text name="plain" empty=""/>
  <font id="FONT_Body"/>
  <nofont/>
  <picture path="gfx/cels.png"/>
  <grid path="gfx/x.png"/>
</menu>
)";

const char* const k_common_skin = R"(<?xml version="1.0" encoding="windows-1251"?>
<menu>
  <game visible_pixel_alpha="0.5" allow="true" position="1;2"/>
</menu>
)";

const char* const k_texts = R"(<?xml version="1.0" encoding="windows-1251"?>
<menu>
  <window_name>Zorvaline</window_name>
  <greeting>Hello, %name%! Bye, %name%.</greeting>
  <caption title="Start"/>
</menu>
)";

const char* const k_manifest = R"(<?xml version="1.0" encoding="utf-8"?>
<ResourceManifest>
  <Resources id="Init">
    <Image path="data/gfx/cels.png" id="IMG_cels" rows="2" cols="4"/>
  </Resources>
  <Resources id="Fonts">
    <Font path="data/fonts/dejavu_sans_16.txt" id="FONT_Body"/>
  </Resources>
  <Resources id="Broken">
    <Image path="data/gfx/missing.png" id="IMG_Missing"/>
  </Resources>
</ResourceManifest>
)";

const char* const k_language_manifest = R"(<?xml version="1.0" encoding="utf-8"?>
<ResourceManifest>
  <Resources id="Init_en">
    <Image path="data/en/gfx/cels.png" id="IMG_Local"/>
  </Resources>
</ResourceManifest>
)";

bool write_text(const std::filesystem::path& path, const char* text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Cels of cel_width x cel_height in rows, each in the next colour of the list (0xAARRGGBB).
bool write_cels(const std::filesystem::path& path, int width, int height, int cel_width,
                int cel_height, int first_colour) {
    static const std::uint32_t k_colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                              0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFFFFFFFF};
    auto image = ImageLib::Image::create(width, height);
    if (!image)
        return false;
    const int columns = width / cel_width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int cel = (y / cel_height) * columns + x / cel_width;
            image->m_bits[static_cast<std::size_t>(y * width + x)] =
                k_colours[(first_colour + cel) % 8];
        }
    std::filesystem::create_directories(path.parent_path());
    return ImageLib::write_png(path.string(), *image);
}

// Three trimmed frames of the strip, each drawn at its own offset in a 3 x 3 canvas.
bool write_frames(const std::filesystem::path& path) {
    zorva::lumo::AnimationOptimizedData data;
    data.add_frame({{1, 1}, Lumo::Rect(0, 0, 2, 2)});
    data.add_frame({{0, 1}, Lumo::Rect(2, 0, 2, 2)});
    data.add_frame({{1, 0}, Lumo::Rect(4, 0, 2, 2)});
    data.set_frame_size({3, 3});
    return data.write(path.string());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_skin_fixtures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    bool ok = write_text(out / "skin_en.xml", k_skin) &&
              write_text(out / "common_skin.xml", k_common_skin) &&
              write_text(out / "en.xml", k_texts) &&
              write_text(out / "properties/resources.xml", k_manifest) &&
              write_text(out / "properties/resources_en.xml", k_language_manifest) &&
              write_cels(out / "data/gfx/x.png", 6, 2, 2, 2, 0) &&
              write_frames(out / "data/gfx/x_anim.dat") &&
              write_cels(out / "data/gfx/cels.png", 8, 4, 2, 2, 0) &&
              write_cels(out / "data/en/gfx/cels.png", 8, 4, 2, 2, 4);
    if (!ok) {
        std::fprintf(stderr, "make_skin_fixtures: could not write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}

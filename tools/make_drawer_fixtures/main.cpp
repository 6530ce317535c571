// Writes the drawer tests' files into a folder (tests/fixtures/gui/drawers when run from the
// root):
//     make_drawer_fixtures tests/fixtures/gui/drawers
// a frame-animated object picture, "lamp.png", whose three trimmed frames its "lamp_anim.dat"
// places in a 24 x 24 canvas, and an object-data document with a dynamic object and three
// presentations, "lamp_objs.xml".
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/resources/AnimationData.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const char* const k_document = R"(<?xml version="1.0" encoding="windows-1251"?>
<root>
  <level>
    <dyn_obj0>
      <name value="lamp"/>
      <state_0>
        <presentation id="lamp_off" file_name="lamp" junction_point="12;12"/>
      </state_0>
    </dyn_obj0>
    <extra0>
      <presentation id="lamp_on" file_name="lamp" junction_point="12;12" play_time="0.3"/>
    </extra0>
    <extra1>
      <presentation id="lamp_glow" file_name="lamp" junction_point="12;12" additive="true"/>
    </extra1>
  </level>
</root>
)";

// The trimmed frames, side by side: each a filled rectangle of its own colour.
struct Frame {
    int x, width, height, offset_x, offset_y;
    std::uint32_t colour;
};
constexpr Frame k_frames[] = {
    {0, 16, 16, 4, 4, 0xFFE04040u},
    {16, 12, 16, 6, 4, 0xFF40E040u},
    {28, 16, 12, 4, 6, 0xFF4040E0u},
};

bool write_picture(const std::filesystem::path& path) {
    auto image = ImageLib::Image::create(44, 16);
    if (!image)
        return false;
    for (const Frame& frame : k_frames)
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                image->m_bits[static_cast<std::size_t>(y * 44 + frame.x + x)] = frame.colour;
    return ImageLib::write_png(path.string(), *image);
}

bool write_frames(const std::filesystem::path& path) {
    zorva::lumo::AnimationOptimizedData data;
    for (const Frame& frame : k_frames)
        data.add_frame(
            {{frame.offset_x, frame.offset_y}, Lumo::Rect(frame.x, 0, frame.width, frame.height)});
    data.set_frame_size({24, 24});
    return data.write(path.string());
}

bool write_document(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << k_document;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_drawer_fixtures <folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    if (!write_picture(out / "lamp.png") || !write_frames(out / "lamp_anim.dat") ||
        !write_document(out / "lamp_objs.xml")) {
        std::fprintf(stderr, "make_drawer_fixtures: could not write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}

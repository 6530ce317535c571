// The a3d test files, written with the animation's own writers and, for the older record
// versions, field by field. make_a3d_fixtures writes them into tests/fixtures/a3d; lumo_tests
// compiles this same source to remake them and compare byte for byte.
#pragma once

#include "lumo/a3d/Vertex.h"

#include <string>
#include <vector>

namespace zorva::io {
class OStream;
}

namespace a3d_fixtures {

// One file: its name and its bytes.
struct Fixture {
    std::string name;
    std::string bytes;
};

// The triangle whose bounding-box middle is (2, 3, -1).
std::vector<zorva::lumo::a3d::Vertex> triangle();

// A material record of a version below 6, field by field.
struct OldMaterial {
    std::int32_t version = 0;
    std::string texture = "quad.png";
    float alpha = 1;
    std::int32_t draw_mode = 0;
    std::vector<std::string> frames;
    std::vector<std::string> controllers; // stream names of default controllers, in list order
    std::int32_t red = 0, green = 0, blue = 0;
    bool two_sided = true;
};
void write_old_material(zorva::io::OStream& stream, const OldMaterial& material);

// The hint's loupe: a flat round glass of radius 80 whose material takes the texture
// "PRINTSCREEN", growing into place over 0.5 s, not looped. The demo data's loupe is this file.
std::string loupe_animation_bytes();

// Every a3d fixture.
std::vector<Fixture> a3d_fixtures();
// Writes them into the folder (which must exist); false when a file could not be written.
bool write_a3d_fixtures(const std::string& folder);

} // namespace a3d_fixtures

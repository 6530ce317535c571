// A round soft brush as three numbers: its diameter, the strength of its core and the width of
// its fading rim. The brush reveal effect stores them in its stroke data; the menus' painting
// board, a penalty effect and the level editor read them from skins and XML files.
#pragma once

#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::lumo {
class Skin;
}

namespace zorva::game::lib {

struct BrushParams {
    static constexpr unsigned char k_version = 2; // of the stream form

    // Each load answers false and changes nothing when the path has no "size"; "alpha_max"
    // defaults to 255 and "smooth_len" to half the new size.
    bool load_from_skin(lumo::Skin& skin, const std::string& path);
    bool load_from_common_skin(const std::string& path);
    // False also when the file cannot be loaded. A value that is no number raises the
    // conversion error, and then nothing has changed either.
    bool load_from_xml_file(const std::string& file_name, const std::string& node_path);

    // Size and rim grow by k; the strength stays.
    void scale(float k);

    // The version byte and the three floats.
    void write(io::OStream& stream) const;
    // Versions 0 and 1 lack the later fields: alpha_max 255, smooth_len half the size. False,
    // with nothing changed, when the stream ran short; values are kept as read, however odd.
    bool read(io::IStream& stream);

    bool operator==(const BrushParams&) const = default;

    float size = 0;        // the diameter in pixels
    float alpha_max = 255; // the core's strength; 255 is full
    float smooth_len = 0;  // the rim's width in pixels, inwards from the edge
};

} // namespace zorva::game::lib

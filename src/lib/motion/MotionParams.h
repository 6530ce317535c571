// The three constants of an accelerated motion: how fast it speeds up, its top speed and how
// hard it brakes. Movers read them from skins or level XML and hand them to Motion1D.
#pragma once

#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::lumo {
class Skin;
class XmlAttributesReader;
} // namespace zorva::lumo

namespace zorva::game::lib {

struct MotionParams {
    static constexpr unsigned char k_version = 0; // of the stream form

    MotionParams() = default;
    MotionParams(float accel, float speed_max, float back_accel)
        : accel_abs(accel), speed_max_abs(speed_max), back_accel_abs(back_accel) {}

    // "accel_abs", "speed_max_abs" and "back_accel_abs" under the path, each 100 when missing.
    void load_from_skin(lumo::Skin& skin, const std::string& path);
    // Whether the skin has all three under the path.
    static bool exists_in_skin(lumo::Skin& skin, const std::string& path);
    // path + "/@accel_abs" and the others; a missing key is reported and reads as 0.
    void load_from_xml(const lumo::XmlAttributesReader& reader, const std::string& path);

    // The version byte and the three floats.
    void write(io::OStream& stream) const;
    // False, with nothing changed, when the stream ran short.
    bool read(io::IStream& stream);

    bool operator==(const MotionParams&) const = default;

    float accel_abs = 0.0f;      // while speeding up, per second squared
    float speed_max_abs = 0.0f;  // the speed cap, per second
    float back_accel_abs = 0.0f; // braking, per second squared
};

} // namespace zorva::game::lib

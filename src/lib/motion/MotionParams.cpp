/*
 * Fills the three motion constants from a skin, from XML attributes or from a binary stream, and
 * writes them back to a stream. The two text sources differ in what a missing value becomes, 100
 * from a skin and 0 from XML.
 */
#include "lib/motion/MotionParams.h"

#include "lib/converters/key_values.h"
#include "lumo/gui/Skin.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>

namespace zorva::game::lib {

void MotionParams::load_from_skin(lumo::Skin& skin, const std::string& path) {
    accel_abs = skin.float_value_or_default(path, "accel_abs", 100.0f);
    speed_max_abs = skin.float_value_or_default(path, "speed_max_abs", 100.0f);
    back_accel_abs = skin.float_value_or_default(path, "back_accel_abs", 100.0f);
}

// Since load_from_skin fills gaps with defaults, this is how a caller can tell a complete set from
// a partial one.
bool MotionParams::exists_in_skin(lumo::Skin& skin, const std::string& path) {
    return skin.attribute_exist(path, "accel_abs") && skin.attribute_exist(path, "speed_max_abs") &&
           skin.attribute_exist(path, "back_accel_abs");
}

void MotionParams::load_from_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    accel_abs = float_attribute(reader, path + "/@accel_abs", 0.0f, true);
    speed_max_abs = float_attribute(reader, path + "/@speed_max_abs", 0.0f, true);
    back_accel_abs = float_attribute(reader, path + "/@back_accel_abs", 0.0f, true);
}

void MotionParams::write(io::OStream& stream) const {
    stream << std::uint8_t(k_version) << accel_abs << speed_max_abs << back_accel_abs;
}

bool MotionParams::read(io::IStream& stream) {
    std::uint8_t version = 0;
    // Reading into a local keeps the current constants whole if the stream fails between two
    // floats.
    MotionParams read;
    stream >> version >> read.accel_abs >> read.speed_max_abs >> read.back_accel_abs;
    if (stream.fail())
        return false;
    *this = read;
    return true;
}

} // namespace zorva::game::lib

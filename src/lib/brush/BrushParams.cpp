/*
 * Loads brush parameters from a skin, an XML file or a binary stream, and writes the stream form.
 * Each loader fills a local copy and assigns it to the object only at the end, so a failed load
 * leaves the old values in place.
 */
#include "lib/brush/BrushParams.h"

#include "lib/converters/key_values.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>

namespace zorva::game::lib {

bool BrushParams::load_from_skin(lumo::Skin& skin, const std::string& path) {
    if (!skin.attribute_exist(path, "size"))
        return false;
    BrushParams read;
    read.size = skin.float_value(path, "size");
    read.alpha_max = skin.float_value_or_default(path, "alpha_max", 255);
    // The default rim comes from the size just read, so size has to be read first; a size of 40
    // gives 20.
    read.smooth_len = skin.float_value_or_default(path, "smooth_len", read.size * 0.5f);
    *this = read;
    return true;
}

bool BrushParams::load_from_common_skin(const std::string& path) {
    return load_from_skin(lumo::skin_common(), path);
}

bool BrushParams::load_from_xml_file(const std::string& file_name, const std::string& node_path) {
    lumo::XmlAttributesReader reader;
    if (!reader.load(file_name))
        return false;
    const std::string size_key = node_path + "/@size";
    if (!reader.exist(size_key))
        return false;
    BrushParams read;
    read.size = float_by_key(reader, size_key, 0);
    read.alpha_max = float_by_key(reader, node_path + "/@alpha_max", 255);
    read.smooth_len = float_by_key(reader, node_path + "/@smooth_len", read.size * 0.5f);
    *this = read;
    return true;
}

void BrushParams::scale(float k) {
    size *= k;
    smooth_len *= k;
}

void BrushParams::write(io::OStream& stream) const {
    // read takes the fields in this same order, so a new field belongs at the end, with a higher
    // k_version and its own version test there.
    stream << std::uint8_t(k_version) << size << alpha_max << smooth_len;
}

bool BrushParams::read(io::IStream& stream) {
    std::uint8_t version = 0;
    BrushParams read;
    stream >> version >> read.size;
    if (version >= 1)
        stream >> read.alpha_max;
    // Set before the version 2 field is read, so older data keeps half the size as its rim.
    read.smooth_len = read.size * 0.5f;
    if (version >= 2)
        stream >> read.smooth_len;
    // One test after the last read covers the whole record.
    if (stream.fail())
        return false;
    *this = read;
    return true;
}

} // namespace zorva::game::lib

// A shadow picture and its junction point, keyed by the picture's file name: read from the
// shadow files and written back by the editor into a level's shadow file.
#pragma once

#include "zorva/math/Point2.h"

#include <string>

namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::lumo::xml {
class XmlNodeReader;
}

namespace zorva::game::logic {

struct ShadowData {
    // A record without "file_name" is reported and keeps an empty name.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    // "file_name" and "junction_point" on the element at the path (made when missing).
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const;
    bool operator==(const ShadowData&) const = default;

    std::string file_name; // the picture, and the record's key
    math::Point2<float> junction_point;
};

} // namespace zorva::game::logic

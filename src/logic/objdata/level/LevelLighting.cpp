/*
 * Takes a level's darkening settings from its XML file and turns the stored file name into a path
 * for the picture.
 */
#include "logic/objdata/level/LevelLighting.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

constexpr const char* k_darkening = "level/darkening";

} // namespace

void LevelLighting::read_level_xml(const std::string& xml_file_path) {
    lumo::XmlAttributesReader level_reader;
    if (!level_reader.load(xml_file_path)) {
        ZORVA_EXPECT_MSG(false, "level_reader.load(xml_file_path.c_str())");
        return;
    }
    // Without the attribute the name becomes empty, so reading another level does not keep the
    // earlier picture.
    file_name = level_reader.value_or(std::string(k_darkening) + "/@file_name", {});
    reflection_hor = level_reader.get(std::string(k_darkening) + "/@reflection_hor", false);
}

std::string LevelLighting::image_path() const {
    return file_name.empty() ? std::string() : "data/gui/Lightings/" + file_name;
}

} // namespace zorva::game::logic

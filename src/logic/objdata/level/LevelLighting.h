// A level's darkening: the picture laid over the level and whether it is mirrored, read from
// the level's description file for the darkening effect.
#pragma once

#include <string>

namespace zorva::game::logic {

class LevelLighting {
public:
    // "level/darkening" of the level's file; a file that cannot be loaded changes nothing.
    void read_level_xml(const std::string& xml_file_path);
    // Below "data/gui/Lightings/"; empty without a darkening picture.
    std::string image_path() const;

    std::string file_name;
    bool reflection_hor = false; // mirrored horizontally
};

} // namespace zorva::game::logic

// Everything known about one hidden-object level before it is played. For now: the names of a
// level's companion data files, which its description may override; the object-data reader
// loads the level's own object, shadow and light-source files under these names.
#pragma once

#include <string>

namespace zorva::game::logic {

struct LevelDataFiles {
    std::string level_marking_file;      // the designer's marking (".dat")
    std::string objs_data_file;          // the level's static objects ("_objs.xml")
    std::string shadows_data_file;       // "_shadows.xml"
    std::string light_sources_data_file; // "_light_sources.xml"
};

class LevelMarkingData {
public:
    // The level path without extension p names its description p + ".xml", whose
    // "level/@..._file_path" attributes override the names made from p, even when empty. An
    // unreadable description is reported and gives four empty names.
    static LevelDataFiles level_data_files(const std::string& level_file_path_without_ext);
};

} // namespace zorva::game::logic

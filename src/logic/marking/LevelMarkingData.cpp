#include "logic/marking/LevelMarkingData.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

namespace {

// The designers' messages are in code page 1251, as every narrow text.
// "Не загружен файл уровня fname = \""
constexpr const char* k_level_not_loaded = "\xCD\xE5 \xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED "
                                           "\xF4\xE0\xE9\xEB \xF3\xF0\xEE\xE2\xED\xFF fname = \"";

} // namespace

LevelDataFiles LevelMarkingData::level_data_files(const std::string& level_file_path_without_ext) {
    ProfileScope scope("LevelMarkingData::level_data_files()");
    const std::string& p = level_file_path_without_ext;
    LevelDataFiles files;
    lumo::XmlAttributesReader level;
    const std::string level_path = p + ".xml";
    if (!level.load(level_path)) {
        ZORVA_EXPECT_MSG(false, k_level_not_loaded + level_path + "\"");
        return files;
    }
    files.level_marking_file =
        lumo::xml::value_by_path(level, "level/@level_marking_file_path", p + ".dat");
    files.objs_data_file =
        lumo::xml::value_by_path(level, "level/@objs_data_file_path", p + "_objs.xml");
    files.shadows_data_file =
        lumo::xml::value_by_path(level, "level/@shadows_data_file_path", p + "_shadows.xml");
    files.light_sources_data_file = lumo::xml::value_by_path(
        level, "level/@light_sources_data_file_path", p + "_light_sources.xml");
    return files;
}

} // namespace zorva::game::logic

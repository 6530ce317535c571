// The names of a level's companion data files, made from the level path or taken from its
// description, and the flat-table lookup they go through.
#include "logic/logic_fixture.h"

#include "logic/marking/LevelMarkingData.h"
#include "lumo/xml/XmlAttributesReader.h"

#include <gtest/gtest.h>

namespace {

using zorva::game::logic::LevelDataFiles;
using zorva::game::logic::LevelMarkingData;

class LevelDataFilesTest : public logic_test::LogicTest {};

TEST_F(LevelDataFilesTest, DefaultsComeFromTheLevelPath) {
    // The level element names no companion file here, so all four names are built from the
    // extensionless path: "levels/kitchen" becomes "levels/kitchen.dat", and "_objs.xml" and the
    // other endings are appended in the same way.
    put("levels/kitchen.xml", "<root><level prize=\"1\"/></root>");
    const LevelDataFiles files = LevelMarkingData::level_data_files("levels/kitchen");
    EXPECT_EQ(files.level_marking_file, "levels/kitchen.dat");
    EXPECT_EQ(files.objs_data_file, "levels/kitchen_objs.xml");
    EXPECT_EQ(files.shadows_data_file, "levels/kitchen_shadows.xml");
    EXPECT_EQ(files.light_sources_data_file, "levels/kitchen_light_sources.xml");
    EXPECT_EQ(m_log.messages(), "");
}

// An attribute that is there wins, even an empty one.
TEST_F(LevelDataFilesTest, TheDescriptionOverridesEachName) {
    put("levels/attic.xml",
        "<root><level level_marking_file_path=\"shared/marking.dat\" objs_data_file_path=\"\" "
        "shadows_data_file_path=\"shared/shadows.xml\" "
        "light_sources_data_file_path=\"shared/lights.xml\"/></root>");
    const LevelDataFiles files = LevelMarkingData::level_data_files("levels/attic");
    EXPECT_EQ(files.level_marking_file, "shared/marking.dat");
    EXPECT_EQ(files.objs_data_file, "");
    EXPECT_EQ(files.shadows_data_file, "shared/shadows.xml");
    EXPECT_EQ(files.light_sources_data_file, "shared/lights.xml");
}

TEST_F(LevelDataFilesTest, AnEmptyOverrideLeavesTheOtherNamesAtTheirDefaults) {
    // With a single attribute present, this tells a fallback made name by name from one that takes
    // all four names from the description or none.
    put("levels/cellar.xml", "<root><level objs_data_file_path=\"\"/></root>");
    const LevelDataFiles files = LevelMarkingData::level_data_files("levels/cellar");
    EXPECT_EQ(files.level_marking_file, "levels/cellar.dat");
    EXPECT_EQ(files.objs_data_file, "");
    EXPECT_EQ(files.shadows_data_file, "levels/cellar_shadows.xml");
    EXPECT_EQ(files.light_sources_data_file, "levels/cellar_light_sources.xml");
}

TEST_F(LevelDataFilesTest, AnUnreadableDescriptionGivesFourEmptyNames) {
    // Nothing is put at levels/none.xml, so the read fails. The path alone would be enough to
    // build the default names, yet all four come back empty, with one report and no exception; a
    // caller has to be ready for empty names.
    const LevelDataFiles files = LevelMarkingData::level_data_files("levels/none");
    EXPECT_EQ(files.level_marking_file, "");
    EXPECT_EQ(files.objs_data_file, "");
    EXPECT_EQ(files.shadows_data_file, "");
    EXPECT_EQ(files.light_sources_data_file, "");
    EXPECT_EQ(m_log.messages(), "EXPECT: Не загружен файл уровня fname = \"levels/none.xml\"\n");
}

TEST_F(LevelDataFilesTest, ValueByPathComparesTheWholeKey) {
    // Keys are matched with their case: "level/@Prize" finds "1", while "level/@prize" finds
    // nothing and gives the default "d". An attribute that is present but empty counts as found
    // and gives "", which is the rule the empty overrides above rest on.
    read("<level Prize=\"1\" empty=\"\"/>");
    EXPECT_EQ(zorva::lumo::xml::value_by_path(m_reader, "level/@Prize", "d"), "1");
    EXPECT_EQ(zorva::lumo::xml::value_by_path(m_reader, "level/@prize", "d"), "d");
    EXPECT_EQ(zorva::lumo::xml::value_by_path(m_reader, "level/@empty", "d"), "");
}

} // namespace

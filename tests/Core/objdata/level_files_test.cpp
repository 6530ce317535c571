// A level's own object, shadow and light-source files: what they register and list for the
// level, how the revision counts, the editor's saves of them (in name order, through a
// temporary file) and the level description's dynamic objects.
#include "Core/core_fixture.h"

#include "Core/objdata/ObjsDataReader.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/objects/AnimatedObjData.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "platform/fs/files.h"
#include "zorva/errors/Exception.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core_test::ReaderTest;
using zorva::BasicStrDup;
using zorva::game::core::ObjsDataReader;
using zorva::game::logic::LevelDataFiles;
using zorva::game::logic::ObjsDataManager;

// What the editor's writer saves for a document without records: the declaration alone.
const std::string k_declaration_only = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n\r\n";

// The record tables are looked up by BasicStrDup, while the level lists and the dynamic-object
// calls take plain path and name strings, so the tests wrap a key here only for the table side.
BasicStrDup level_key(const char* text) {
    return BasicStrDup(text);
}

// Keeps the order of the list it is given, so a comparison with a literal vector checks the order
// in which the reader lists records as well as which ones it lists. It works for a record type
// whose id offers str().
template <class Record>
std::vector<std::string> ids(const std::vector<std::shared_ptr<Record>>& records) {
    std::vector<std::string> result;
    for (const auto& record : records)
        result.push_back(record->id.str());
    return result;
}

// The counterpart of ids() for objects, which are told apart by name instead of id; the order of
// the list is kept here too.
std::vector<std::string>
names(const std::vector<std::shared_ptr<zorva::game::logic::ObjData>>& objs) {
    std::vector<std::string> result;
    for (const auto& obj : objs)
        result.push_back(obj->name.str());
    return result;
}

// SetUp only fixes the paths and puts no level file on the disk. A test that needs the files calls
// copy_level_files before it loads, which lets the same paths also serve the tests of missing
// files.
class LevelFilesTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // The names are given by position: the level's .dat file, then objects, shadows and light
        // sources. Swapping two of them would compile and send a file to the wrong parser.
        m_files = {"levels/kitchen.dat", "levels/kitchen_objs.xml", "levels/kitchen_shadows.xml",
                   "levels/kitchen_light_sources.xml"};
    }
    // Copies three of the four named files; the .dat file is left out, and the tests here load
    // without it.
    void copy_level_files() const {
        for (const char* name :
             {"kitchen_objs.xml", "kitchen_shadows.xml", "kitchen_light_sources.xml"})
            copy_fixture(std::string("level/") + name, std::string("levels/") + name);
    }

    LevelDataFiles m_files; // the kitchen level's names
};

// Missing files are no error: the log stays empty and the tables too. The revision still goes from
// 0 to 1, because a load counts by itself, whether or not it found an object.
TEST_F(LevelFilesTest, ALevelWithoutFilesLoadsNothingAndCountsOneLoad) {
    ObjsDataReader reader;
    reader.try_load_level_objs(m_files);
    EXPECT_EQ(m_log.messages(), "");
    EXPECT_EQ(reader.level_objs_revision(m_files.objs_data_file), 1);
    EXPECT_TRUE(reader.level_objs(m_files.objs_data_file).empty());
    EXPECT_TRUE(reader.objs_data_manager().data()->objs.empty());
}

// Checks both places a loaded record ends up in: the per-path lists, which the editor's saves
// start from, and the manager's tables, which are looked up by key.
TEST_F(LevelFilesTest, TheLevelFilesRegisterAndListTheirRecords) {
    copy_level_files();
    ObjsDataReader reader;
    reader.try_load_level_objs(m_files);
    const ObjsDataManager manager = reader.objs_data_manager();
    EXPECT_EQ(names(reader.level_objs(m_files.objs_data_file)),
              (std::vector<std::string>{"apple", "chair", "table"}));
    EXPECT_EQ(ids(reader.level_presentations(m_files.objs_data_file)),
              (std::vector<std::string>{"apple_kitchen", "chair", "chair_moved", "table"}));
    ASSERT_EQ(reader.level_shadows(m_files.shadows_data_file).size(), 1u);
    EXPECT_EQ(reader.level_shadows(m_files.shadows_data_file)[0]->file_name, "table_shadow.png");
    EXPECT_TRUE(manager.light_source_exists(level_key("kitchen_lamp")));
    // These counters belong to the whole reader, not to one path: three objects were registered
    // (apple, chair, table) and four presentations, since the chair brings two.
    EXPECT_EQ(reader.obj_data_revision(), 3);
    EXPECT_EQ(reader.presentation_data_revision(), 4);
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(LevelFilesTest, LoadingTwiceCountsEveryLoadAndObjectAndListsEachNameOnce) {
    copy_level_files();
    ObjsDataReader reader;
    reader.try_load_level_objs(m_files);
    reader.try_load_level_objs(m_files);
    // One load adds 1 for itself and 1 for each of its three objects, so two loads give 2 * (1 +
    // 3) = 8. Presentations do not count here, while the lists below stay free of duplicates.
    EXPECT_EQ(reader.level_objs_revision(m_files.objs_data_file), 8);
    EXPECT_EQ(reader.level_objs(m_files.objs_data_file).size(), 3u);
    EXPECT_EQ(reader.level_shadows(m_files.shadows_data_file).size(), 1u);
}

// The level's reader is a copy of the session's: the common record it updates is the session's.
TEST_F(LevelFilesTest, ALevelObjectNamedLikeACommonOneUpdatesTheCommonRecord) {
    // The common files must be in place before the session's reread, and the level must be
    // assigned from the session before it loads its own files; otherwise there would be no shared
    // apple record to update.
    copy_common_files();
    copy_level_files();
    ObjsDataReader session;
    session.reread(true);
    // The pointer is taken before the level loads. Seeing the new group through it later proves
    // that the record was changed in place and not replaced by a new one.
    const auto apple = session.objs_data_manager().obj_data(level_key("apple"));
    ObjsDataReader level;
    level = session;
    level.try_load_level_objs(m_files);
    EXPECT_EQ(apple->group, "Kitchen");
    EXPECT_EQ(level.objs_data_manager().obj_data(level_key("apple")), apple);
    EXPECT_EQ(names(level.level_objs(m_files.objs_data_file)),
              (std::vector<std::string>{"apple", "chair", "table"}));
    // New names stay the level's.
    EXPECT_FALSE(session.objs_data_manager().exist(level_key("table")));
    // The save writes the shared record as it now stands. The apple comes first in name order and
    // so becomes obj0, with the group the level gave it.
    level.save_level_objs(m_files.objs_data_file);
    zorva::lumo::XmlAttributesReader saved;
    ASSERT_TRUE(saved.load(m_files.objs_data_file));
    EXPECT_EQ(saved.value_or_empty("obj0/name/@value"), "apple");
    EXPECT_EQ(saved.value_or_empty("obj0/group/@value"), "Kitchen");
}

// The paths here are only keys of the level lists: no such file exists and none is written. A
// record added this way is both listed under its path and registered in the manager's table.
TEST_F(LevelFilesTest, TheAddOperationsListAndRegister) {
    ObjsDataReader reader;
    auto obj = std::make_shared<zorva::game::logic::StaticObjData>();
    obj->setup(level_key("stool"), level_key("stool"));
    auto presentation = std::make_shared<zorva::game::logic::PresentationData>();
    presentation->set_id_and_file_name(level_key("stool"), "stool.png");
    auto shadow = std::make_shared<zorva::game::logic::ShadowData>();
    // A shadow has no separate id: its file name is the key it is registered under, as the lookup
    // with "stool_shadow.png" below shows. It must be set before the shadow is added.
    shadow->file_name = "stool_shadow.png";
    reader.add_level_obj_data("a_objs.xml", obj);
    reader.add_level_presentation_data("a_objs.xml", presentation);
    reader.add_level_shadow_data("a_shadows.xml", shadow);
    // Adding one object counts 1, with no load to add to it. The presentation added under the same
    // path leaves this revision alone and moves only presentation_data_revision.
    EXPECT_EQ(reader.level_objs_revision("a_objs.xml"), 1);
    EXPECT_EQ(reader.level_objs("a_objs.xml"),
              (std::vector<std::shared_ptr<zorva::game::logic::ObjData>>{obj}));
    EXPECT_EQ(reader.level_presentations("a_objs.xml").front(), presentation);
    EXPECT_EQ(reader.level_shadows("a_shadows.xml").front(), shadow);
    EXPECT_EQ(reader.objs_data_manager().shadow_data(level_key("stool_shadow.png")), shadow);
    EXPECT_EQ(reader.obj_data_revision(), 1);
    EXPECT_EQ(reader.presentation_data_revision(), 1);
}

TEST_F(LevelFilesTest, ASavedObjectsFileIsInNameOrderAndLoadsBackEqual) {
    copy_level_files();
    ObjsDataReader reader;
    reader.try_load_level_objs(m_files);
    const std::string copy_path = "levels/copy_objs.xml";
    // Listing the same records under a second path makes the save write them to a new file, so
    // that the kitchen's own file is not the one being written.
    for (const auto& obj : reader.level_objs(m_files.objs_data_file))
        reader.add_level_obj_data(copy_path, obj);
    for (const auto& presentation : reader.level_presentations(m_files.objs_data_file))
        reader.add_level_presentation_data(copy_path, presentation);
    EXPECT_TRUE(reader.save_level_objs(copy_path));
    const std::string text = get(copy_path);
    EXPECT_EQ(text.find("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"), 0u);
    EXPECT_LT(text.find("<obj0>"), text.find("<obj1>"));
    zorva::lumo::XmlAttributesReader saved;
    ASSERT_TRUE(saved.load(copy_path));
    EXPECT_EQ(saved.value_or_empty("obj0/name/@value"), "apple");
    EXPECT_EQ(saved.value_or_empty("obj1/name/@value"), "chair");
    EXPECT_EQ(saved.value_or_empty("obj2/name/@value"), "table");

    // A fresh reader loads the copy, so the comparison cannot be met by records the first reader
    // still holds in memory.
    ObjsDataReader again;
    again.try_load_level_objs({"", copy_path, "", ""});
    const ObjsDataManager before = reader.objs_data_manager();
    const ObjsDataManager after = again.objs_data_manager();
    ASSERT_EQ(after.data()->objs.size(), 3u);
    for (const char* name : {"apple", "chair", "table"}) {
        SCOPED_TRACE(name);
        const auto& original = *before.obj_data(level_key(name));
        const auto& loaded = *after.obj_data(level_key(name));
        EXPECT_EQ(loaded.group, original.group);
        // The sizes must agree before the loop, which indexes the original's states with the
        // loaded record's count.
        ASSERT_EQ(loaded.states.size(), original.states.size());
        for (std::size_t i = 0; i < loaded.states.size(); ++i)
            EXPECT_EQ(loaded.states[i].presentation_name, original.states[i].presentation_name);
    }
    for (const char* id : {"apple_kitchen", "chair", "chair_moved", "table"})
        EXPECT_EQ(*after.presentation_data(level_key(id)), *before.presentation_data(level_key(id)))
            << id;
}

// The two saves differ for a path without a list. The objects' save reports a soft check, returns
// false and creates no file; the shadows' save succeeds and writes a document holding the
// declaration alone.
TEST_F(LevelFilesTest, SavingAPathNeverLoaded) {
    ObjsDataReader reader;
    EXPECT_FALSE(reader.save_level_objs("levels/never_objs.xml"));
    // The logged text is the checked expression itself, so renaming a variable in that check
    // changes the message and this expectation with it.
    EXPECT_EQ(m_log.messages(), "EXPECT: m.levels_objs_data.find(level_objs_data_file_path) != "
                                "m.levels_objs_data.end()\n");
    EXPECT_FALSE(has("levels/never_objs.xml"));
    EXPECT_TRUE(reader.save_level_shadows("levels/never_shadows.xml"));
    EXPECT_EQ(get("levels/never_shadows.xml"), k_declaration_only);
}

TEST_F(LevelFilesTest, AListedPresentationMissingFromTheTableIsLeftOut) {
    copy_level_files();
    ObjsDataReader reader;
    reader.try_load_level_objs(m_files);
    // The manager's data is the reader's own table, so erasing here changes what the save finds.
    // The level's list still names chair_moved, which is the mismatch under test.
    reader.objs_data_manager().data()->presentations.erase(level_key("chair_moved"));
    // Begun after the load and the erase, so that it holds only what the save reports.
    zorva::testing::LogCapture log;
    reader.save_level_objs(m_files.objs_data_file);
    EXPECT_EQ(expects(log), "EXPECT: presentation_data_\nEXPECT: it != presentations.end()\n");
    zorva::lumo::XmlAttributesReader saved;
    ASSERT_TRUE(saved.load(m_files.objs_data_file));
    // In name order the chair is obj1. Its first state still writes its presentation, while
    // state_1, whose presentation was erased, is written without one; the rest of the save goes
    // on.
    EXPECT_TRUE(saved.exist("obj1/state_0/presentation/@id"));
    EXPECT_FALSE(saved.exist("obj1/state_1/presentation/@id"));
}

TEST_F(LevelFilesTest, ASavedShadowsFileLoadsBack) {
    copy_level_files();
    ObjsDataReader reader;
    reader.try_load_level_objs(m_files);
    reader.save_level_shadows("levels/copy_shadows.xml");
    // Loading the kitchen's shadows lists them under the kitchen's path only, so the first save
    // under the copy's path has nothing to write. The second save, after the shadows are added,
    // replaces that file.
    EXPECT_EQ(get("levels/copy_shadows.xml"), k_declaration_only);
    for (const auto& shadow : reader.level_shadows(m_files.shadows_data_file))
        reader.add_level_shadow_data("levels/copy_shadows.xml", shadow);
    reader.save_level_shadows("levels/copy_shadows.xml");
    zorva::lumo::XmlAttributesReader saved;
    ASSERT_TRUE(saved.load("levels/copy_shadows.xml"));
    EXPECT_EQ(saved.value_or_empty("obj0/@file_name"), "table_shadow.png");
    // The writer puts a space after the semicolon of a point, so a comparison of the saved text
    // has to include it.
    EXPECT_EQ(saved.value_or_empty("obj0/@junction_point"), "2; 3");
}

// The writers run before anything reaches the disk: a kind without a writer leaves the file.
TEST_F(LevelFilesTest, AnAnimatedObjectRaisesAndLeavesTheFileAsItWas) {
    copy_level_files();
    ObjsDataReader reader;
    reader.try_load_level_objs(m_files);
    const std::string before = get(m_files.objs_data_file);
    auto animated = std::make_shared<zorva::game::logic::AnimatedObjData>();
    // The name sorts after apple, chair and table, so the writer that raises is reached last, when
    // the other objects have already been written out in memory. A save that wrote to the file as
    // it went would have damaged it by then.
    animated->name = level_key("zz_bird");
    reader.add_level_obj_data(m_files.objs_data_file, animated);
    try {
        reader.save_level_objs(m_files.objs_data_file);
        FAIL() << "no error";
    } catch (const zorva::Exception& error) {
        // Only the project's own exception is caught; another type would leave the test body and
        // fail the test.
        EXPECT_STREQ(error.what(), "NOT IMPLEMENTED");
    }
    EXPECT_EQ(get(m_files.objs_data_file), before);
}

TEST_F(LevelFilesTest, AFullDiskLeavesBothLevelFilesAsTheyWere) {
    copy_level_files();
    ObjsDataReader reader;
    reader.try_load_level_objs(m_files);
    const std::string objs_before = get(m_files.objs_data_file);
    const std::string shadows_before = get(m_files.shadows_data_file);
    win::testing::set_disk_full(true);
    // The results are kept in variables, and the disk gets its room back before they are checked,
    // because reading the files and reporting a failure should not happen under the simulated full
    // disk.
    const bool objs_saved = reader.save_level_objs(m_files.objs_data_file);
    const bool shadows_saved = reader.save_level_shadows(m_files.shadows_data_file);
    win::testing::set_disk_full(false);
    EXPECT_FALSE(objs_saved);
    EXPECT_FALSE(shadows_saved);
    EXPECT_EQ(get(m_files.objs_data_file), objs_before);
    EXPECT_EQ(get(m_files.shadows_data_file), shadows_before);
    // The soft checks went to the log, which lies on the same full disk: only the files show.
    // With room again the same saves do change both files.
    EXPECT_TRUE(reader.save_level_objs(m_files.objs_data_file));
    EXPECT_TRUE(reader.save_level_shadows(m_files.shadows_data_file));
    // The saved text differs from the fixture's even though no record was changed. Without this
    // check, the equality above would also hold for a save that had written the very same bytes.
    EXPECT_NE(get(m_files.objs_data_file), objs_before);
    EXPECT_NE(get(m_files.shadows_data_file), shadows_before);
}

// A level's objects file cut inside its second object (a fuzzer's find, saved by the project's
// own writer before the cut) and a shadows file cut inside its element: what they hold up to the
// cut is used, the load says they did not load whole, and each is kept byte for byte as
// ".broken" before the editor's save writes it; the saved file then loads whole.
TEST_F(LevelFilesTest, ADamagedLevelFileIsKeptAsBrokenBeforeTheEditorsSave) {
    copy_level_files();
    // Replaces the whole objects file that copy_level_files has just put there, so the two copies
    // must stay in this order.
    copy_fixture("level/lvl_objs_cut.xml", m_files.objs_data_file);
    const std::string objs_cut = get(m_files.objs_data_file);
    // Pins the fixture's exact length: a changed line ending or a re-saved fixture would move the
    // cut, and the test would no longer cover the damage it is meant for.
    ASSERT_EQ(objs_cut.size(), 1208u);
    const std::string shadows = get(m_files.shadows_data_file);
    // Cutting just before the attribute leaves the element open. If the fixture lost that
    // attribute, find would return npos, the whole text would be kept, and the check for the "did
    // not load whole" message would fail.
    const std::string shadows_cut = shadows.substr(0, shadows.find("junction_point"));
    put(m_files.shadows_data_file, shadows_cut);
    ObjsDataReader reader;
    zorva::testing::LogCapture log;
    reader.try_load_level_objs(m_files);
    const std::vector<std::string> read = names(reader.level_objs(m_files.objs_data_file));
    // front() on an empty vector is undefined, so the test stops here if nothing was read before
    // the cut.
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.front(), "cup");
    for (const std::string& path : {m_files.objs_data_file, m_files.shadows_data_file})
        EXPECT_NE(log.text().find(path + " did not load whole"), std::string::npos) << path;

    reader.save_level_objs(m_files.objs_data_file);
    reader.save_level_shadows(m_files.shadows_data_file);
    // Pairs each path with its damaged text, taken before the saves, since afterwards that text is
    // left only in the ".broken" copy.
    const struct Case {
        std::string path;
        std::string before;
    } cases[] = {{m_files.objs_data_file, objs_cut}, {m_files.shadows_data_file, shadows_cut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(get(c.path + ".broken"), c.before);
        zorva::lumo::XmlAttributesReader saved;
        ASSERT_TRUE(saved.load(c.path));
        EXPECT_FALSE(saved.damaged());
        EXPECT_NE(get(c.path), c.before);
    }
    // A whole file is saved over without a copy: the one kept stays the damaged one.
    reader.save_level_objs(m_files.objs_data_file);
    EXPECT_EQ(get(m_files.objs_data_file + ".broken"), objs_cut);
}

TEST_F(LevelFilesTest, ADynamicObjectOfTheLevelDescription) {
    copy_fixture("level/kitchen.xml", "levels/kitchen.xml");
    zorva::lumo::XmlAttributesReader description;
    ASSERT_TRUE(description.load("levels/kitchen.xml"));
    ObjsDataReader reader;
    // A path with no node gives an empty name and logs nothing, as the empty log further down
    // confirms.
    EXPECT_EQ(reader.read_dynamic_obj_data(description, "level/none"), "");
    EXPECT_EQ(reader.read_dynamic_obj_data(description, "level/dyn_obj0"), "cupboard");
    // The table hands out the base type, and the cast gives null for a record of another kind,
    // hence the ASSERT before the pointer is used.
    const auto cupboard = std::dynamic_pointer_cast<zorva::game::logic::DynamicObjData>(
        reader.objs_data_manager().obj_data(level_key("cupboard")));
    ASSERT_TRUE(cupboard);
    EXPECT_TRUE(reader.objs_data_manager().presentation_exists(level_key("cupboard_closed")));
    // Read again in place.
    EXPECT_EQ(reader.read_dynamic_obj_data(description, "level/dyn_obj0"), "cupboard");
    EXPECT_EQ(reader.objs_data_manager().obj_data(level_key("cupboard")), cupboard);
    // Still 0 after two reads: objects read from the description do not move this counter, unlike
    // those of a level's objects file.
    EXPECT_EQ(reader.obj_data_revision(), 0);

    EXPECT_EQ(
        reader.add_dynamic_obj_presentation("cupboard", description, "level/extra/presentation"),
        "cupboard_ajar");
    EXPECT_EQ(m_log.messages(), "");
    // An id that cannot be read is appended all the same.
    EXPECT_EQ(reader.add_dynamic_obj_presentation("cupboard", description, "level/none"), "");
    EXPECT_EQ(m_log.messages(), "EXPECT: !presentation_name.empty()\n");
    // The ids stand in the order they were added, the unreadable one as an empty key, so code that
    // walks this list has to expect empty entries.
    EXPECT_EQ(cupboard->extra_presentations(),
              (std::vector<BasicStrDup>{level_key("cupboard_ajar"), BasicStrDup()}));
}

// A name without a dynamic record: the presentation is registered, appended nowhere, reported.
TEST_F(LevelFilesTest, APresentationForANameThatIsNoDynamicObject) {
    copy_fixture("level/kitchen.xml", "levels/kitchen.xml");
    zorva::lumo::XmlAttributesReader description;
    ASSERT_TRUE(description.load("levels/kitchen.xml"));
    ObjsDataReader reader;
    // The loop covers two ways to have no dynamic record: "ghost" is not registered at all, while
    // "vase" is registered as a static object.
    auto vase = std::make_shared<zorva::game::logic::StaticObjData>();
    vase->setup(level_key("vase"), level_key("vase"));
    reader.add_obj_data(vase);
    for (const char* name : {"ghost", "vase"}) {
        SCOPED_TRACE(name);
        // A capture for each pass keeps the first name's message out of the second comparison.
        zorva::testing::LogCapture log;
        EXPECT_EQ(
            reader.add_dynamic_obj_presentation(name, description, "level/extra/presentation"),
            "cupboard_ajar");
        EXPECT_EQ(log.messages(), std::string("EXPECT: Нет динамического объекта ") + name +
                                      " для презентации cupboard_ajar\n");
    }
    EXPECT_TRUE(reader.objs_data_manager().presentation_exists(level_key("cupboard_ajar")));
    // setup gave the vase its single state; the count shows that the failed call did not add the
    // presentation to the static object as a further state.
    EXPECT_EQ(vase->states.size(), 1u);
}

} // namespace

// The common object files read by reread: what each file registers, where reading a file stops,
// how a name or an id read again updates the registered record in place, and what missing files
// do.
#include "Core/core_fixture.h"

#include "Core/objdata/ObjsDataReader.h"
#include "logic/objdata/objects/AnimatedObjData.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/errors/Exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using core_test::ReaderTest;
using zorva::BasicStrDup;
using zorva::game::core::ObjsDataReader;
using zorva::game::logic::ObjDataKind;
using zorva::game::logic::ObjsDataManager;

// The manager looks up objects, presentations, shadows and light sources by BasicStrDup, so the
// tests wrap each literal here before asking for a record.
BasicStrDup key(const char* text) {
    return BasicStrDup(text);
}

// A static object with one presentation, as an element of an object file.
std::string static_obj(int n, const std::string& name, const std::string& group = "Others",
                       const std::string& presentation = "") {
    // Without a presentation argument the object's name doubles as the id: static_obj(0, "vase")
    // yields id "vase" and file "vase.png". The arguments are pasted in unescaped, so they must
    // not contain quotes or other XML markup.
    const std::string id = presentation.empty() ? name : presentation;
    return "<obj" + std::to_string(n) + "><name value=\"" + name + "\"/><group value=\"" + group +
           "\"/><presentation id=\"" + id + "\" file_name=\"" + id + ".png\"/></obj" +
           std::to_string(n) + ">";
}

// The counts below describe exactly what copy_common_files() puts in place. Adding an object, a
// state or a step to those files means adjusting the totals and the name lists here.
TEST_F(ReaderTest, RereadRegistersEveryCommonFile) {
    copy_common_files();
    ObjsDataReader reader;
    reader.reread(true);
    const ObjsDataManager manager = reader.objs_data_manager();
    const ObjsDataManager::Data& data = *manager.data();

    // Static.xml stops at its gap: "after_the_gap" is never read.
    EXPECT_EQ(data.objs.size(), 5u);
    // The five come from three files: apple, door and match from Static.xml, bird from
    // Animated.xml, candlestick from Compound.xml. The kinds checked below show that each file's
    // reader created its own type of record.
    for (const char* name : {"apple", "door", "match", "bird", "candlestick"})
        EXPECT_TRUE(manager.exist(key(name))) << name;
    EXPECT_FALSE(manager.exist(key("after_the_gap")));
    EXPECT_EQ(manager.obj_data(key("bird"))->kind, ObjDataKind::animated_obj);
    EXPECT_EQ(manager.obj_data(key("candlestick"))->kind, ObjDataKind::compound_obj);
    EXPECT_EQ(manager.obj_data(key("apple"))->kind, ObjDataKind::static_obj);

    // The animation steps' presentations go by file name; the compound's by id.
    EXPECT_EQ(data.presentations.size(), 11u);
    // The 11 add up as four from the static objects (door has two), bird_sit for the animated
    // object's own state, three for its steps and three for the candlestick.
    for (const char* id :
         {"apple", "door_closed", "door_open", "match", "bird_sit", "bird/fly.png", "bird/fly.a3d",
          "bird/land.png", "candlestick", "candlestick_empty", "candlestick_lit"})
        EXPECT_TRUE(manager.presentation_exists(key(id))) << id;
    EXPECT_EQ(data.shadows.size(), 2u);
    // Shadows are keyed by their file name, light sources by their id.
    EXPECT_EQ(manager.shadow_data(key("door_shadow.png"))->junction_point.x, 3.5f);
    EXPECT_EQ(data.light_sources.size(), 2u);
    EXPECT_EQ(manager.light_source_data(key("candle_light"))->lighting_image_default,
              "light/candle.png");
    ASSERT_TRUE(manager.presentation_data(key("candlestick_lit"))->light_source);

    // Only the static objects and their presentations go through the counting add operations.
    EXPECT_EQ(reader.obj_data_revision(), 3);
    EXPECT_EQ(reader.presentation_data_revision(), 4);
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(ReaderTest, TheObjectsFolderComesFromTheSetting) {
    // The folder is set and synced before the reader is constructed, so the test holds whether the
    // reader takes it at construction or at reread. The value uses a backslash while the files are
    // put with forward slashes, and both must lead to the same place.
    zorva::lumo::app_config().set<std::string>("data/@objects_folder", "elsewhere\\objects");
    zorva::lumo::app_config().sync_values();
    put("elsewhere/objects/Static.xml", "<root>" + static_obj(0, "vase") + "</root>");
    // Empty roots are enough, but the files have to exist: a missing Animated.xml or Compound.xml
    // raises, and a missing shadows.xml would put a line into the log that is expected to stay
    // empty. light_sources.xml can be left out because its absence is silent.
    put("elsewhere/objects/Animated.xml", "<root/>");
    put("elsewhere/objects/Compound.xml", "<root/>");
    put("elsewhere/objects/shadows.xml", "<root/>");
    ObjsDataReader reader;
    reader.reread(true);
    EXPECT_TRUE(reader.objs_data_manager().exist(key("vase")));
    EXPECT_EQ(m_log.messages(), "");
}

// Reading a file ends at the first object element that is missing or has no name.
TEST_F(ReaderTest, AStaticFileEndsAtAGapOrAtAnObjectWithoutName) {
    struct Case {
        const char* what;
        std::string body;
        std::size_t objects;
    };
    // In the first two cases obj2 is complete and still not read, since the reader counts upwards
    // and does not search past the stop. The last case shows that counting starts at 0: a lone
    // obj1 gives no objects.
    const Case cases[] = {
        {"obj0 and obj2 without obj1", static_obj(0, "a") + static_obj(2, "c"), 1},
        {"obj1 without name/@value",
         static_obj(0, "a") + "<obj1><name/><presentation id=\"b\" file_name=\"b\"/></obj1>" +
             static_obj(2, "c"),
         1},
        {"no obj0", static_obj(1, "b"), 0},
    };
    // A fresh reader starts with an empty registry, so the objects of one case do not count
    // towards the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_objects("Static.xml", c.body);
        // Without these two files reread would raise before the count could be checked.
        put_empty_animated_and_compound();
        ObjsDataReader reader;
        reader.reread(true);
        EXPECT_EQ(reader.objs_data_manager().data()->objs.size(), c.objects);
    }
}

TEST_F(ReaderTest, TheSameNameTwiceInStaticXmlKeepsOneRecordWithTheLaterFields) {
    put_objects("Static.xml", static_obj(0, "vase", "First", "vase_a") +
                                  static_obj(1, "vase", "Second", "vase_b"));
    put_empty_animated_and_compound();
    ObjsDataReader reader;
    reader.reread(true);
    const ObjsDataManager manager = reader.objs_data_manager();
    ASSERT_EQ(manager.data()->objs.size(), 1u);
    const auto vase = manager.obj_data(key("vase"));
    EXPECT_EQ(vase->group, "Second");
    // The second element replaces the list of states instead of appending to it; otherwise there
    // would be two, with vase_a first.
    ASSERT_EQ(vase->states.size(), 1u);
    EXPECT_EQ(vase->states[0].presentation_name, key("vase_b"));
    // The revision counts add operations, not records: two adds of "vase" give 2 although one
    // object is registered. The presentations also reach 2, here for two different ids, vase_a and
    // vase_b.
    EXPECT_EQ(reader.obj_data_revision(), 2);
    EXPECT_EQ(reader.presentation_data_revision(), 2);
}

// Objects that already hold a record see what a later reread reads into it.
TEST_F(ReaderTest, ASecondRereadUpdatesTheRegisteredRecordsInPlace) {
    copy_common_files();
    ObjsDataReader reader;
    reader.reread(true);
    const ObjsDataManager manager = reader.objs_data_manager();
    // These pointers are taken before the files change. Comparing them with later lookups tests
    // identity, so a new record with equal fields would fail as well.
    const auto bird = manager.obj_data(key("bird"));
    const auto apple = manager.obj_data(key("apple"));
    const auto sitting = manager.presentation_data(key("bird_sit"));
    put_objects("Animated.xml", "<obj0><name value=\"bird\"/><group value=\"Owls\"/><state_0>"
                                "<presentation id=\"bird_sit\" file_name=\"owl/sit.png\"/>"
                                "</state_0><AnimatedObj><state0><presentation "
                                "file_name=\"owl/fly.png\"/></state0></AnimatedObj></obj0>");
    put_objects("Static.xml", static_obj(0, "apple", "Vegetables"));
    reader.reread(true);
    EXPECT_EQ(manager.obj_data(key("bird")), bird);
    EXPECT_EQ(bird->group, "Owls");
    const auto* animated = dynamic_cast<const zorva::game::logic::AnimatedObjData*>(bird.get());
    ASSERT_NE(animated, nullptr);
    // The steps are read anew, not added to the old ones: the common file gave the bird several,
    // and the single step of the rewritten file is all that remains.
    ASSERT_EQ(animated->animated_states().states.size(), 1u);
    EXPECT_EQ(animated->animated_states().states[0].presentation, key("owl/fly.png"));
    EXPECT_EQ(manager.presentation_data(key("bird_sit")), sitting);
    EXPECT_EQ(sitting->file_name, "owl/sit.png");
    EXPECT_EQ(manager.obj_data(key("apple")), apple);
    EXPECT_EQ(apple->group, "Vegetables");
    // Records no file names any more stay registered.
    EXPECT_TRUE(manager.exist(key("door")));
}

// The registered presentation keeps its identity and ends with the last values read, its
// junction point scaled once.
TEST_F(ReaderTest, OnePresentationIdInTwoFilesEndsWithTheLastValuesScaledOnce) {
    // The factor is stored under the presentation's id, so it applies to "shared" whichever object
    // file describes it.
    core_test::write_scalings("data/Logic/Objects/scalings.dat", {{"shared", 2.0f}});
    put_objects("Static.xml", "<obj0><name value=\"vase\"/><presentation id=\"shared\" "
                              "file_name=\"static.png\" junction_point=\"1;1\"/></obj0>");
    put_objects("Animated.xml",
                "<obj0><name value=\"fly\"/><state_0><presentation id=\"shared\" "
                "file_name=\"animated.png\" junction_point=\"10;5\"/></state_0></obj0>");
    put_objects("Compound.xml", "");
    ObjsDataReader reader;
    reader.reread(true);
    const auto first = reader.objs_data_manager().presentation_data(key("shared"));
    ASSERT_TRUE(first);
    // Static.xml is read before Animated.xml, so the animated object's values overwrite the static
    // ones on each reread.
    EXPECT_EQ(first->file_name, "animated.png");
    reader.reread(true);
    EXPECT_EQ(reader.objs_data_manager().presentation_data(key("shared")), first);
    EXPECT_EQ(first->file_name, "animated.png");
    // 10;5 times 2 gives 20;10. Scaling the already scaled point again on the second reread would
    // give 40;20, so each reread has to start from the values in the file.
    EXPECT_EQ(first->junction_point, (zorva::math::Point2<float>(20, 10)));
}

TEST_F(ReaderTest, AStepWithoutAnimationFileNameReadsOnlyItsPresentation) {
    put_objects("Static.xml", "");
    put_objects("Animated.xml", "<obj0><name value=\"cat\"/><state_0><presentation id=\"cat\" "
                                "file_name=\"cat.png\"/></state_0><AnimatedObj><state0>"
                                "<presentation file_name=\"cat/jump.png\"/><animation "
                                "id=\"cat_anim\"/></state0></AnimatedObj></obj0>");
    put_objects("Compound.xml", "");
    ObjsDataReader reader;
    reader.reread(true);
    const ObjsDataManager manager = reader.objs_data_manager();
    // This step's presentation has no id, so its file name serves as the key.
    EXPECT_TRUE(manager.presentation_exists(key("cat/jump.png")));
    EXPECT_FALSE(manager.presentation_exists(key("cat_anim")));
    // The two are "cat" from state_0 and "cat/jump.png" from the step. An animation element with
    // only an id adds nothing.
    EXPECT_EQ(manager.data()->presentations.size(), 2u);
}

// A step whose presentation carries an id is registered under the id, and the step's file name
// finds nothing.
TEST_F(ReaderTest, AStepPresentationRegisteredUnderAnotherIdIsReported) {
    put_objects("Static.xml", "");
    put_objects("Animated.xml", "<obj0><name value=\"cat\"/><state_0><presentation id=\"cat\" "
                                "file_name=\"cat.png\"/></state_0><AnimatedObj><state0>"
                                "<presentation id=\"jump\" file_name=\"cat/jump.png\"/>"
                                "</state0></AnimatedObj></obj0>");
    put_objects("Compound.xml", "");
    ObjsDataReader reader;
    reader.reread(true);
    // The mismatch is logged once, with the step's number, the object's name and the file name
    // that was looked up. It does not raise: reread returns normally.
    EXPECT_EQ(times_logged("EXPECT: Нет презентации шага 0 объекта cat: cat/jump.png"), 1);
}

TEST_F(ReaderTest, MissingCommonFiles) {
    struct Case {
        const char* missing;
        std::string log;
    };
    // The log is compared as a whole, so an additional message fails the case too. A missing
    // light_sources.xml is expected to leave no trace at all.
    const Case cases[] = {
        {"Static.xml", "EXPECT: p_FileExists(file_path.c_str())\n"},
        {"shadows.xml", "EXPECT: p_FileExists(shadows_file_path.c_str())\n"},
        {"light_sources.xml", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // Copying again restores the file that the previous case removed, so just one is missing
        // at a time.
        copy_common_files();
        std::filesystem::remove(native(core_test::k_objects_folder + "/" + c.missing));
        // A capture of its own keeps each case's messages apart from those of the cases before it.
        zorva::testing::LogCapture log;
        ObjsDataReader reader;
        reader.reread(true);
        EXPECT_EQ(log.messages(), c.log);
        // The candlestick comes from Compound.xml, which is read after Static.xml, so finding it
        // shows that a missing Static.xml did not stop the reading.
        EXPECT_TRUE(reader.objs_data_manager().exist(key("candlestick")));
    }
}

// The error passes on: what was read before it stays, the later files are not read.
TEST_F(ReaderTest, AMissingAnimatedXmlRaisesAfterItsSoftCheck) {
    copy_common_files();
    std::filesystem::remove(native(core_test::k_objects_folder + "/Animated.xml"));
    ObjsDataReader reader;
    try {
        reader.reread(true);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // The text keeps the folder's backslashes and joins the file name with a forward slash;
        // the comparison is exact, so a normalized path would fail here.
        EXPECT_STREQ(error.what(), "Cannot open data\\Logic\\Objects/Animated.xml");
    }
    EXPECT_TRUE(logged("EXPECT: p_FileExists(file_path.c_str())\n"));
    const ObjsDataManager manager = reader.objs_data_manager();
    // The reading order is Static, Animated, Compound, then shadows and light sources. The apple
    // was registered before the failure; everything after Animated.xml is absent.
    EXPECT_TRUE(manager.exist(key("apple")));
    EXPECT_FALSE(manager.exist(key("candlestick")));
    EXPECT_TRUE(manager.data()->shadows.empty());
    EXPECT_TRUE(manager.data()->light_sources.empty());
}

TEST_F(ReaderTest, AMissingCompoundXmlRaisesWithItsPath) {
    copy_common_files();
    std::filesystem::remove(native(core_test::k_objects_folder + "/Compound.xml"));
    ObjsDataReader reader;
    EXPECT_THROW(reader.reread(true), std::runtime_error);
    // The bird shows that Animated.xml was finished before Compound.xml failed, and the empty
    // shadows show that nothing after it was read.
    EXPECT_TRUE(reader.objs_data_manager().exist(key("bird")));
    EXPECT_TRUE(reader.objs_data_manager().data()->shadows.empty());
}

// An animated reader's exception leaves its record registered and partly read.
TEST_F(ReaderTest, AWrongLimitationPassesOnAndLeavesTheRecordRegistered) {
    put_objects("Static.xml", "");
    put_objects("Animated.xml",
                "<obj0><name value=\"egg\"/><AnimatedObj><state0 obj_new_limitation=\"maybe\">"
                "<presentation file_name=\"egg.png\"/></state0></AnimatedObj></obj0>");
    put_objects("Compound.xml", "");
    ObjsDataReader reader;
    EXPECT_THROW(reader.reread(true), zorva::Exception);
    // The record is entered under its name before its steps are parsed, so an exception in the
    // middle of state0 finds "egg" already there.
    EXPECT_TRUE(reader.objs_data_manager().exist(key("egg")));
}

// A name registered as another kind is read by its own reader; the steps or parts are only
// looked for in a record of the right kind.
TEST_F(ReaderTest, ANameOfAnotherKindInAnimatedOrCompoundXmlIsReadByItsOwnReader) {
    // Static.xml is read first, so both names already belong to static objects when the other two
    // files mention them.
    put_objects("Static.xml", static_obj(0, "door") + static_obj(1, "box"));
    put_objects("Animated.xml",
                "<obj0><name value=\"door\"/><group value=\"Animated\"/><AnimatedObj><state0>"
                "<presentation file_name=\"door/swing.png\"/></state0></AnimatedObj></obj0>");
    put_objects("Compound.xml",
                "<obj0><name value=\"box\"/><CompoundObj><presentation id=\"box_empty\" "
                "file_name=\"box.png\"/><state0 item_obj_name=\"lid\"><presentation "
                "id=\"box_lid\" file_name=\"lid.png\"/></state0></CompoundObj></obj0>");
    ObjsDataReader reader;
    reader.reread(true);
    const ObjsDataManager manager = reader.objs_data_manager();
    const auto door = manager.obj_data(key("door"));
    EXPECT_EQ(door->kind, ObjDataKind::static_obj);
    // The common fields of the animated element are still applied to the static record; only its
    // steps are skipped, which is why door/swing.png is not registered below.
    EXPECT_EQ(door->group, "Animated");
    EXPECT_EQ(dynamic_cast<const zorva::game::logic::AnimatedObjData*>(door.get()), nullptr);
    EXPECT_FALSE(manager.presentation_exists(key("door/swing.png")));
    EXPECT_TRUE(logged("EXPECT: Объект door из Animated.xml уже задан объектом другого вида\n"));
    EXPECT_TRUE(logged("EXPECT: Объект box из Compound.xml уже задан объектом другого вида\n"));
    EXPECT_FALSE(manager.presentation_exists(key("box_lid")));
}

TEST_F(ReaderTest, ShadowsAndLightSourcesReadAgainUpdateTheirRecords) {
    copy_common_files();
    ObjsDataReader reader;
    reader.reread(true);
    const ObjsDataManager manager = reader.objs_data_manager();
    const auto shadow = manager.shadow_data(key("apple_shadow.png"));
    const auto light = manager.light_source_data(key("lamp_light"));
    // Each rewritten file names one record that is already known, by file name for the shadow and
    // by id for the light source.
    put_objects("shadows.xml", "<obj0 file_name=\"apple_shadow.png\" junction_point=\"9;9\"/>");
    put_objects("light_sources.xml", "<obj0 id=\"lamp_light\" lighting_image_default=\"x.png\"/>");
    reader.reread(true);
    EXPECT_EQ(manager.shadow_data(key("apple_shadow.png")), shadow);
    EXPECT_EQ(shadow->junction_point, (zorva::math::Point2<float>(9, 9)));
    EXPECT_EQ(manager.light_source_data(key("lamp_light")), light);
    EXPECT_EQ(light->lighting_image_default, "x.png");
    // Still two: the shadow read again added no duplicate, and the one the new file no longer
    // names was not dropped.
    EXPECT_EQ(manager.data()->shadows.size(), 2u);
}

// Damaged object files never crash the reader: what could be read is registered.
TEST_F(ReaderTest, DamagedObjectFilesReadWhatTheyHold) {
    for (const std::string& text : lumo_test::broken_xml_inputs()) {
        for (const char* name :
             {"Static.xml", "Animated.xml", "Compound.xml", "shadows.xml", "light_sources.xml"}) {
            // Restoring the whole set on each pass keeps the damage to one file at a time.
            copy_common_files();
            put(core_test::k_objects_folder + "/" + name, text);
            ObjsDataReader reader;
            try {
                reader.reread(true);
            } catch (const std::exception&) {
                // An unreadable Animated.xml or Compound.xml raises, by design.
            }
            // The apple is in Static.xml, the first file read, so damage to a later file must not
            // lose it even if reread raises. When Static.xml itself is damaged, the apple may or
            // may not survive, and nothing is demanded of it.
            EXPECT_TRUE(reader.objs_data_manager().exist(key("apple")) ||
                        std::string(name) == "Static.xml");
        }
    }
}

} // namespace

// The detached copy of a reader, which a level's loader thread fills: it holds copies of the
// session's records, so that nothing the session's reader holds changes while the level's files
// load, and rejoin hands the level's updates to the session's records and shares them again.
#include "Core/core_fixture.h"

#include "Core/objdata/ObjsDataReader.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "lumo/xml/XmlAttributesReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using core_test::ReaderTest;
using zorva::BasicStrDup;
using zorva::game::core::ObjsDataReader;
using zorva::game::logic::LevelDataFiles;
using zorva::game::logic::ObjsDataManager;

std::string point_text(const zorva::math::Point2<float>& point) {
    return std::to_string(static_cast<int>(point.x)) + ";" +
           std::to_string(static_cast<int>(point.y));
}

// One table of the object data: a common key a level's file defines again, a key of that level
// alone, the record of a key and the value the level's file changes.
struct Table {
    const char* what;
    const char* redefined;
    const char* own;
    std::function<std::shared_ptr<const void>(const ObjsDataManager&, const BasicStrDup&)> record;
    std::function<std::string(const ObjsDataManager&, const BasicStrDup&)> value;
    const char* common_value; // in the common files
    const char* level_value;  // in the attic's files
};

const std::vector<Table>& tables() {
    static const std::vector<Table> rows = {
        {"objects", "apple", "trunk",
         [](const ObjsDataManager& m, const BasicStrDup& key) { return m.obj_data(key); },
         [](const ObjsDataManager& m, const BasicStrDup& key) { return m.obj_data(key)->group; },
         "Fruit", "Attic"},
        {"presentations", "apple", "trunk",
         [](const ObjsDataManager& m, const BasicStrDup& key) { return m.presentation_data(key); },
         [](const ObjsDataManager& m, const BasicStrDup& key) {
             return point_text(m.presentation_data(key)->junction_point);
         },
         "10;5", "30;40"},
        {"shadows", "apple_shadow.png", "trunk_shadow.png",
         [](const ObjsDataManager& m, const BasicStrDup& key) { return m.shadow_data(key); },
         [](const ObjsDataManager& m, const BasicStrDup& key) {
             return point_text(m.shadow_data(key)->junction_point);
         },
         "1;2", "7;8"},
        {"light sources", "candle_light", "attic_light",
         [](const ObjsDataManager& m, const BasicStrDup& key) { return m.light_source_data(key); },
         [](const ObjsDataManager& m, const BasicStrDup& key) {
             return m.light_source_data(key)->lighting_image_default;
         },
         "light/candle.png", "light/attic.png"},
    };
    return rows;
}

class DetachedCopyTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        copy_common_files();
        m_session.reread(true);
        // The attic defines one common key of every table again and one key of its own in each.
        put("levels/attic_objs.xml",
            "<root><obj0><name value=\"apple\"/><group value=\"Attic\"/>"
            "<presentation id=\"apple\" file_name=\"attic/apple.png\" junction_point=\"30;40\"/>"
            "</obj0><obj1><name value=\"trunk\"/>"
            "<presentation id=\"trunk\" file_name=\"attic/trunk.png\"/></obj1></root>");
        put("levels/attic_shadows.xml", "<root><obj0 file_name=\"apple_shadow.png\" "
                                        "junction_point=\"7;8\"/><obj1 "
                                        "file_name=\"trunk_shadow.png\"/></root>");
        put("levels/attic_light_sources.xml",
            "<root><obj0 id=\"candle_light\" lighting_image_default=\"light/attic.png\"/>"
            "<obj1 id=\"attic_light\" lighting_image_default=\"light/trunk.png\"/></root>");
        // The cellar defines the door again, nothing the attic touches.
        put("levels/cellar_objs.xml", "<root><obj0><name value=\"door\"/><group value=\"Cellar\"/>"
                                      "<presentation id=\"door_closed\" "
                                      "file_name=\"cellar/door.png\"/></obj0></root>");
    }
    static LevelDataFiles files(const std::string& level) {
        return {"levels/" + level + ".dat", "levels/" + level + "_objs.xml",
                "levels/" + level + "_shadows.xml", "levels/" + level + "_light_sources.xml"};
    }

    ObjsDataReader m_session; // the common files read, as the session's reader
};

TEST_F(DetachedCopyTest, TheLevelsUpdatesReachTheSessionsRecordsOnlyWhenItRejoins) {
    const ObjsDataManager session = m_session.objs_data_manager();
    ObjsDataReader level;
    level.copy_detached(m_session);
    EXPECT_TRUE(level.detached());
    const ObjsDataManager copy = level.objs_data_manager();
    EXPECT_NE(copy.data(), session.data());
    std::vector<std::shared_ptr<const void>> before;
    for (const Table& table : tables()) {
        SCOPED_TRACE(table.what);
        const BasicStrDup key(table.redefined);
        before.push_back(table.record(session, key));
        ASSERT_NE(before.back(), nullptr);
        EXPECT_NE(table.record(copy, key), before.back()) << "a copy of the record";
        EXPECT_EQ(table.value(copy, key), table.common_value);
    }

    level.try_load_level_objs(files("attic"));
    for (std::size_t i = 0; i < tables().size(); ++i) {
        const Table& table = tables()[i];
        SCOPED_TRACE(table.what);
        const BasicStrDup key(table.redefined);
        EXPECT_EQ(table.value(copy, key), table.level_value);
        EXPECT_EQ(table.record(session, key), before[i]);
        EXPECT_EQ(table.value(session, key), table.common_value) << "untouched while loading";
    }

    level.rejoin(m_session);
    EXPECT_FALSE(level.detached());
    for (std::size_t i = 0; i < tables().size(); ++i) {
        const Table& table = tables()[i];
        SCOPED_TRACE(table.what);
        const BasicStrDup key(table.redefined);
        EXPECT_EQ(table.record(session, key), before[i]) << "the session keeps its record";
        EXPECT_EQ(table.value(session, key), table.level_value);
        EXPECT_EQ(table.record(copy, key), before[i]) << "and the level shares it again";
        const BasicStrDup own(table.own);
        EXPECT_NE(table.record(copy, own), nullptr);
        EXPECT_EQ(table.record(session, own), nullptr) << "a new key stays the level's";
    }
    // A key the level never touched is the session's record too, as after operator=.
    EXPECT_EQ(copy.obj_data(BasicStrDup("door")), session.obj_data(BasicStrDup("door")));
    EXPECT_EQ(copy.obj_data(BasicStrDup("bird")), session.obj_data(BasicStrDup("bird")));
    // Rejoined, the reader shares as a copy made with operator= does: nothing more to hand on.
    level.rejoin(m_session);
    EXPECT_EQ(session.obj_data(BasicStrDup("apple"))->group, "Attic");
}

// Two levels prepared ahead: the second copy is made before the first rejoins. Whichever rejoins
// last, each level's update of a key the other left alone stays in the session's record.
TEST_F(DetachedCopyTest, TwoCopiesRejoiningInEitherOrderKeepEachOthersUpdates) {
    for (const bool attic_first : {true, false}) {
        SCOPED_TRACE(attic_first ? "the attic rejoins first" : "the cellar rejoins first");
        ObjsDataReader session;
        session.reread(true);
        ObjsDataReader attic;
        attic.copy_detached(session);
        ObjsDataReader cellar;
        cellar.copy_detached(session);
        attic.try_load_level_objs(files("attic"));
        cellar.try_load_level_objs(files("cellar"));
        if (attic_first) {
            attic.rejoin(session);
            cellar.rejoin(session);
        } else {
            cellar.rejoin(session);
            attic.rejoin(session);
        }
        const ObjsDataManager shared = session.objs_data_manager();
        const BasicStrDup apple("apple"), door("door");
        EXPECT_EQ(shared.obj_data(apple)->group, "Attic");
        EXPECT_EQ(shared.obj_data(door)->group, "Cellar");
        EXPECT_EQ(shared.presentation_data(BasicStrDup("door_closed"))->file_name,
                  "cellar/door.png");
        for (const ObjsDataReader* level : {&attic, &cellar}) {
            EXPECT_EQ(level->objs_data_manager().obj_data(apple), shared.obj_data(apple));
            EXPECT_EQ(level->objs_data_manager().obj_data(door), shared.obj_data(door));
        }
    }
}

// The level description's dynamic objects are read in place, and their extra presentations
// added, on the copy; the session's record of that name takes every value of its kind back.
TEST_F(DetachedCopyTest, ADynamicObjectReadOnTheCopyGivesBackItsKindsOwnValues) {
    copy_fixture("level/kitchen.xml", "levels/kitchen.xml");
    zorva::lumo::XmlAttributesReader description;
    ASSERT_TRUE(description.load("levels/kitchen.xml"));
    ASSERT_EQ(m_session.read_dynamic_obj_data(description, "level/dyn_obj0"), "cupboard");
    const BasicStrDup cupboard_key("cupboard");
    const auto cupboard = std::dynamic_pointer_cast<zorva::game::logic::DynamicObjData>(
        m_session.objs_data_manager().obj_data(cupboard_key));
    ASSERT_TRUE(cupboard);
    const std::size_t states = cupboard->states.size();

    ObjsDataReader level;
    level.copy_detached(m_session);
    EXPECT_EQ(level.read_dynamic_obj_data(description, "level/dyn_obj0"), "cupboard");
    EXPECT_EQ(
        level.add_dynamic_obj_presentation("cupboard", description, "level/extra/presentation"),
        "cupboard_ajar");
    EXPECT_TRUE(cupboard->extra_presentations().empty());
    EXPECT_EQ(cupboard->states.size(), states);

    level.rejoin(m_session);
    EXPECT_EQ(m_session.objs_data_manager().obj_data(cupboard_key), cupboard);
    EXPECT_EQ(cupboard->extra_presentations(),
              (std::vector<BasicStrDup>{BasicStrDup("cupboard_ajar")}));
    EXPECT_EQ(cupboard->states.size(), 2 * states) << "read again, the states were appended";
    EXPECT_EQ(level.objs_data_manager().obj_data(cupboard_key), cupboard);
}

// operator= after a detached copy shares again and ends the detachment: rejoin then does nothing.
TEST_F(DetachedCopyTest, ACopyMadeWithOperatorAssignIsNoDetachedOne) {
    ObjsDataReader level;
    level.copy_detached(m_session);
    level = m_session;
    EXPECT_FALSE(level.detached());
    const BasicStrDup apple("apple");
    EXPECT_EQ(level.objs_data_manager().obj_data(apple),
              m_session.objs_data_manager().obj_data(apple));
    ObjsDataReader other;
    other.reread(false);
    const auto apple_before = m_session.objs_data_manager().obj_data(apple);
    level.rejoin(other);
    EXPECT_EQ(level.objs_data_manager().obj_data(apple), apple_before);
}

} // namespace

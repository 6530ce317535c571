// A level's own object files prepared on the screen-data loader's thread: the loader fills the
// level data's copy of the session's object data, so the session's records, which the main
// thread reads meanwhile, stay as they are until the level is set up; then they take the level's
// updates, and the level shares them again. Over the tests' field, whose objects file defines
// the ring again and a peg of its own, and the yard, the field under another name, whose objects
// file defines the box again.
#include "gui/level/desktop_fixture.h"

#include "Core/objdata/ObjsDataReader.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::BasicStrDup;

const BasicStrDup k_ring("ring");
const BasicStrDup k_box("box");
const BasicStrDup k_peg("peg");
// The group of an object whose file names none.
const char* const k_common_group = "Others";

class LevelObjectDataTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        put_field_in_mode("yard", "by_title");
        put_level_objs("field", "<obj0><name value=\"ring\"/><group value=\"Field\"/>"
                                "<presentation id=\"ring\" file_name=\"ring.png\" "
                                "junction_point=\"20;20\" title_key=\"objs/ring\" "
                                "tip_progress=\"0.5\"/></obj0>"
                                "<obj1><name value=\"peg\"/>"
                                "<presentation id=\"peg\" file_name=\"box.png\"/></obj1>");
        put_level_objs("yard", "<obj0><name value=\"box\"/><group value=\"Yard\"/>"
                               "<presentation id=\"box\" file_name=\"box.png\" "
                               "title_key=\"objs/box\" tip_progress=\"0.25\"/></obj0>");
    }
    void TearDown() override {
        m_screens.clear();
        DesktopTest::TearDown();
    }

    void put_level_objs(const std::string& level, const std::string& body) const {
        m_sandbox->write_file((program() / "data/logic/levels" / (level + "_objs.xml")).string(),
                              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>" + body +
                                  "</root>\n");
    }
    const logic::ObjsDataManager& session_objs() {
        m_session_objs = session().objs_data_reader().objs_data_manager();
        return m_session_objs;
    }
    // Prepared by a thread of the application's loader, the main thread running `between` at
    // each look; out of the application's list again.
    static void prepare_on_loader(
        const std::shared_ptr<gui::GameScreenData>& data,
        const std::function<void()>& between = [] {}) {
        gui::ScreenDataRequests& requests = *zorva::game::screen_data_requests();
        requests.request(data, true);
        ASSERT_TRUE(lumo_test::wait_until(
            [&] { return requests.state(data) == gui::ScreenDataLoader::k_prepared; },
            [&] {
                between();
                zorva::game::screen_data_loader()->start_next();
            }))
            << "the loader's preparation of " << data->description();
        EXPECT_EQ(data->progress(), 1.0f);
        requests.release(data);
    }
    // A stand-in level screen over the prepared data, its level set up.
    gui::GameDesktop& set_up(gui::GameScreenData& data) {
        m_screens.push_back(std::make_shared<gui_test::StandInLevelScreen>(screens(), data));
        gui::GameDesktop& desktop = m_screens.back()->desktop();
        desktop.set_up_level(data);
        EXPECT_TRUE(desktop.level_started());
        return desktop;
    }

    logic::ObjsDataManager m_session_objs; // a handle over the session's tables
    std::vector<std::shared_ptr<gui_test::StandInLevelScreen>> m_screens;
};

TEST_F(LevelObjectDataTest, TheSessionsRecordsTakeTheLevelsUpdatesWhenItIsSetUp) {
    start();
    const logic::ObjsDataManager& session = session_objs();
    const std::shared_ptr<logic::ObjData> ring = session.obj_data(k_ring);
    const std::shared_ptr<logic::PresentationData> ring_look = session.presentation_data(k_ring);
    ASSERT_TRUE(ring && ring_look);
    ASSERT_EQ(ring->group, k_common_group);
    ASSERT_EQ(ring_look->tip_progress, 0.0f);

    auto data = level_data("", "field");
    prepare_on_loader(data);
    const logic::ObjsDataManager& prepared = *data->level_objects().objs_data_manager;
    EXPECT_EQ(prepared.obj_data(k_ring)->group, "Field");
    EXPECT_EQ(prepared.presentation_data(k_ring)->tip_progress, 0.5f);
    // The session's records are the same objects with the same values.
    EXPECT_EQ(session.obj_data(k_ring), ring);
    EXPECT_EQ(session.presentation_data(k_ring), ring_look);
    EXPECT_EQ(ring->group, k_common_group);
    EXPECT_EQ(ring_look->tip_progress, 0.0f);
    EXPECT_FALSE(session.exist(k_peg));

    gui::GameDesktop& desktop = set_up(*data);
    EXPECT_EQ(ring->group, "Field");
    EXPECT_EQ(ring_look->tip_progress, 0.5f);
    EXPECT_EQ(session.obj_data(k_ring), ring);
    EXPECT_EQ(session.presentation_data(k_ring), ring_look);
    // The level's tables, which the desktop reads, hold the session's records again.
    const logic::ObjsDataManager& played = *desktop.objs_data_manager();
    EXPECT_EQ(played.data(), prepared.data());
    EXPECT_EQ(played.obj_data(k_ring), ring);
    EXPECT_EQ(played.presentation_data(k_ring), ring_look);
    EXPECT_EQ(played.obj_data(k_box), session.obj_data(k_box));
    EXPECT_EQ(data->level_objects().precomputed.at(k_ring)->presentation, ring_look);
    // The level's own key stays the level's.
    EXPECT_NE(played.obj_data(k_peg), nullptr);
    EXPECT_NE(played.presentation_data(k_peg), nullptr);
    EXPECT_FALSE(session.exist(k_peg));
    EXPECT_FALSE(session.presentation_exists(k_peg));
    // The level game's ring is made from the session's record.
    int rings = 0;
    for (const auto& renderer : listed<gui::ObjRenderer>(desktop))
        if (const auto material =
                std::dynamic_pointer_cast<logic::MaterialObj>(renderer->obj().lock()))
            if (material->obj_data_id() == k_ring) {
                ++rings;
                EXPECT_EQ(material->obj_data(), ring.get());
            }
    EXPECT_EQ(rings, 1);
}

// The yard's copy is made before the field is set up; set up after it, the yard still leaves
// the field's update of the ring, which the yard never touched, in the session's record, and
// none of its work done for the ring as it was.
TEST_F(LevelObjectDataTest, TwoLevelsPreparedAheadBothLeaveTheirUpdates) {
    start();
    const logic::ObjsDataManager& session = session_objs();
    const std::shared_ptr<logic::ObjData> ring = session.obj_data(k_ring);
    const std::shared_ptr<logic::ObjData> box = session.obj_data(k_box);
    ASSERT_TRUE(ring && box);
    auto field = level_data("", "field");
    auto yard = level_data("", "yard");
    prepare_on_loader(field);
    prepare_on_loader(yard);
    ASSERT_EQ(yard->level_objects().precomputed.count(k_ring), 1u);
    EXPECT_EQ(ring->group, k_common_group);
    EXPECT_EQ(box->group, k_common_group);

    gui::GameDesktop& field_desktop = set_up(*field);
    EXPECT_EQ(ring->group, "Field");
    EXPECT_EQ(box->group, k_common_group);
    gui::GameDesktop& yard_desktop = set_up(*yard);
    EXPECT_EQ(ring->group, "Field");
    EXPECT_EQ(session.presentation_data(k_ring)->tip_progress, 0.5f);
    EXPECT_EQ(box->group, "Yard");
    EXPECT_EQ(session.presentation_data(k_box)->tip_progress, 0.25f);
    for (gui::GameDesktop* desktop : {&field_desktop, &yard_desktop}) {
        EXPECT_EQ(desktop->objs_data_manager()->obj_data(k_ring), ring);
        EXPECT_EQ(desktop->objs_data_manager()->obj_data(k_box), box);
    }
    EXPECT_FALSE(yard_desktop.objs_data_manager()->exist(k_peg));
    // The yard's drawing work of the ring was done for the ring before the field's update: it
    // goes. Its work of the box, which it updated itself, stays, over the session's record.
    EXPECT_EQ(yard->level_objects().precomputed.count(k_ring), 0u);
    EXPECT_EQ(yard->level_objects().precomputed.at(k_box)->presentation,
              session.presentation_data(k_box));
    EXPECT_EQ(field->level_objects().precomputed.at(k_ring)->presentation,
              session.presentation_data(k_ring));
}

// While the loader prepares the yard, the main thread reads the records the yard defines again
// (and the others) through the session's reader and through the desktop of the field that
// plays, and steps the application. Under ThreadSanitizer this shows any write of the loader
// to a record the main thread holds.
TEST_F(LevelObjectDataTest, ALevelPreparedWhileAnotherPlaysWritesNoRecordTheMainThreadReads) {
    start();
    gui::GameDesktop& playing = pushed_level("");
    const logic::ObjsDataManager& session = session_objs();
    const std::shared_ptr<logic::ObjsDataManager> desktop_objs = playing.objs_data_manager();
    ASSERT_NE(desktop_objs, nullptr);
    std::size_t seen = 0;
    const std::vector<const logic::ObjsDataManager*> managers = {&session, desktop_objs.get()};
    const auto read_records = [&] {
        for (const logic::ObjsDataManager* manager : managers)
            for (const BasicStrDup& key : {k_ring, k_box}) {
                const std::shared_ptr<logic::ObjData> obj = manager->obj_data(key);
                const std::shared_ptr<logic::PresentationData> look =
                    manager->presentation_data(key);
                if (!obj || !look)
                    continue;
                seen += obj->group.size() + obj->name.size() + obj->states.size();
                for (const logic::ObjState& state : obj->states)
                    seen += state.presentation_name.size() + state.reactions.size();
                seen += look->file_name.size() + look->title_key.size() +
                        static_cast<std::size_t>(look->tip_progress * 4 + look->junction_point.x);
            }
    };
    auto yard = level_data("", "yard");
    prepare_on_loader(yard, [&] {
        read_records();
        step();
    });
    EXPECT_GT(seen, 0u);
    EXPECT_EQ(session.obj_data(k_box)->group, k_common_group) << "the yard is not set up yet";
    set_up(*yard);
    EXPECT_EQ(desktop_objs->obj_data(k_box)->group, "Yard") << "the playing field shares it";
}

} // namespace

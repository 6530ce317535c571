// The object views: an object's answers while it lives and after it has gone (the default
// position at one address), without a renderer, and a marking place's answers for the object
// it names, with and without a light source.
#include "gui/level/desktop_fixture.h"

#include "gui/drawers/objects/ObjInterfaceByObj.h"
#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/placement/Shape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::BasicStrDup;

class ObjInterfaceTest : public gui_test::DesktopTest {
protected:
    // The level is pushed, not loose, so that its game supplies real objects such as "ring" and
    // "box" for the views to answer for.
    void SetUp() override {
        DesktopTest::SetUp();
        start();
        m_level = &pushed_level("0;0");
    }
    // The reference is to the game's own tables, so records added through it are found by later
    // lookups in that game.
    logic::ObjsDataManager::Data& tables() const {
        return *m_level->game().objs_data_manager()->data();
    }
    // An object record "lamp" whose one presentation names the light source "lamp_light".
    void add_lamp() const {
        // The records are chained by id: object "lamp" to presentation "lamp" to light source
        // "lamp_light". A wrong id at any link would leave the place's view without light data.
        auto presentation = std::make_shared<logic::PresentationData>();
        presentation->id = BasicStrDup("lamp");
        presentation->file_name = "lamp.png";
        presentation->light_source = std::make_shared<logic::presentation_data::LightSource>();
        presentation->light_source->presentation_id = BasicStrDup("lamp_light");
        tables().presentations[presentation->id] = presentation;
        auto light = std::make_shared<logic::LightSourcePresentationData>();
        light->id = BasicStrDup("lamp_light");
        tables().light_sources[light->id] = light;
        auto lamp = std::make_shared<logic::StaticObjData>();
        // setup comes before the insertion because the record's name is the key it is stored
        // under.
        lamp->setup(BasicStrDup("lamp"), BasicStrDup("lamp"));
        tables().objs[lamp->name] = lamp;
    }

    gui::GameDesktop* m_level = nullptr;
};

TEST_F(ObjInterfaceTest, AnObjectsViewAnswersForItWhileItLivesAndAsNothingOnceItHasGone) {
    std::shared_ptr<logic::MaterialObj> ring = m_level->game().find_obj(BasicStrDup("ring"));
    ASSERT_TRUE(ring);
    // The view gets only a plain pointer to the renderer. This shared pointer keeps the renderer
    // alive to the end of the test, also after its object has gone.
    const auto renderer =
        std::dynamic_pointer_cast<gui::ObjRenderer>(m_level->renderer_of(ring.get()));
    ASSERT_TRUE(renderer);
    const gui::ObjInterfaceByObj view(ring, renderer.get());

    EXPECT_FALSE(view.expired());
    // Addresses are compared, so the view has to return the object's own position and not a copy
    // of it.
    EXPECT_EQ(&view.position(), &ring->position());
    EXPECT_EQ(view.shape(), ring->shape());
    EXPECT_TRUE(view.shape()) << "the renderer's shape";
    EXPECT_FALSE(view.light_on());
    EXPECT_EQ(view.obj_data(), ring->obj_data_sp());
    ASSERT_TRUE(view.presentation_data());
    EXPECT_EQ(view.presentation_data()->id.str(), std::string("ring"));
    EXPECT_EQ(view.shadow_data(), nullptr) << "the field has no shadows";
    EXPECT_EQ(view.light_source_data(), nullptr);
    EXPECT_EQ(view.play_time(), 0.0f) << "a still picture";

    // The view was made before the switch, so the light is read from the object at the time of
    // asking.
    ring->set_lighting_is_on(true);
    EXPECT_TRUE(view.light_on());

    // The object dies only when its last owner lets go: the game drops it on removal and the
    // following step, and the test by resetting ring. The view must not count as an owner, or
    // expired() would stay false.
    m_level->game().remove_obj(ring.get());
    step(); // the game lets it go
    ring.reset();
    ASSERT_TRUE(view.expired());
    // position() returns a reference even without an object, so it needs something that outlives
    // the call; the same address twice shows that it is not made anew each time.
    const logic::Position& gone = view.position();
    EXPECT_EQ(&gone, &view.position()) << "one default position for the run";
    EXPECT_EQ(gone, logic::Position());
    EXPECT_EQ(view.shape(), nullptr);
    EXPECT_FALSE(view.light_on());
    EXPECT_EQ(view.obj_data(), nullptr);
    EXPECT_EQ(view.presentation_data(), nullptr);
    EXPECT_EQ(view.shadow_data(), nullptr);
    EXPECT_EQ(view.light_source_data(), nullptr);
    // The renderer still exists here, so the zeros follow from the object being gone.
    EXPECT_EQ(view.play_time(), 0.0f);
    EXPECT_EQ(view.time(), 0.0f);
}

TEST_F(ObjInterfaceTest, AViewWithoutARendererKnowsNoAnimation) {
    const std::shared_ptr<logic::MaterialObj> box = m_level->game().find_obj(BasicStrDup("box"));
    ASSERT_TRUE(box);
    // A null renderer is allowed and does not make the view expired; only the animation's length
    // and time fall back to 0.
    const gui::ObjInterfaceByObj view(box, nullptr);
    EXPECT_FALSE(view.expired());
    EXPECT_EQ(view.play_time(), 0.0f);
    EXPECT_EQ(view.time(), 0.0f);
    // An empty weak pointer counts as expired from the start, just like an object that has died.
    EXPECT_TRUE(gui::ObjInterfaceByObj(std::weak_ptr<logic::MaterialObj>(), nullptr).expired());
}

TEST_F(ObjInterfaceTest, APlacesViewAnswersForTheObjectItNames) {
    add_lamp();
    // A place that names no object is still a valid place: its view is not expired and gives the
    // place's position, but has no data of any kind.
    logic::Place nowhere(7, logic::Position(0, 0, {10, 20}, 7, true));
    const gui::ObjInterfaceByPlace unnamed(&nowhere, m_level->game(), nullptr);
    EXPECT_FALSE(unnamed.expired());
    EXPECT_EQ(&unnamed.position(), &nowhere.position_at(0));
    EXPECT_EQ(unnamed.obj_data(), nullptr);
    EXPECT_EQ(unnamed.presentation_data(), nullptr);
    EXPECT_EQ(unnamed.light_source_data(), nullptr);
    EXPECT_EQ(unnamed.shadow_data(), nullptr);
    EXPECT_FALSE(unnamed.light_on());
    EXPECT_EQ(unnamed.shape(), nullptr) << "until set";
    EXPECT_EQ(unnamed.play_time(), 0.0f) << "without a drawer";

    logic::Place ring_place = nowhere;
    ring_place.m_obj_creation_data.obj_name = BasicStrDup("ring");
    // Not const, unlike the other views, because set_shape is called on it below. The place
    // supplies the object's records by name but no shape, so the shape has to be handed in.
    gui::ObjInterfaceByPlace ring(&ring_place, m_level->game(), nullptr);
    ASSERT_TRUE(ring.presentation_data());
    EXPECT_EQ(ring.presentation_data()->id.str(), std::string("ring"));
    EXPECT_FALSE(ring.light_on());
    const std::shared_ptr<logic::Shape> shape =
        m_level->game().find_obj(BasicStrDup("ring"))->shape();
    ring.set_shape(shape);
    EXPECT_EQ(ring.shape(), shape);

    logic::Place lamp_place = nowhere;
    lamp_place.m_obj_creation_data.obj_name = BasicStrDup("lamp");
    const gui::ObjInterfaceByPlace lamp(&lamp_place, m_level->game(), nullptr);
    ASSERT_TRUE(lamp.light_source_data());
    EXPECT_EQ(lamp.light_source_data()->id.str(), std::string("lamp_light"));
    // Nothing has switched this lamp on. A place's light counts as on when its object has
    // light-source data, which is why the ring above is unlit.
    EXPECT_TRUE(lamp.light_on());

    // Without a place the view is expired, and its position is the shared default, checked by
    // address.
    const gui::ObjInterfaceByPlace none(nullptr, m_level->game(), nullptr);
    EXPECT_TRUE(none.expired());
    EXPECT_EQ(&none.position(), &gui::default_obj_position());
    EXPECT_EQ(none.obj_data(), nullptr);
    EXPECT_FALSE(none.light_on());
}

} // namespace

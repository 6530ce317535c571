// The material-object tests: a small object kind whose variant a test sets, object data and
// presentations registered in code, a level game wired as the level screen wires it with a hit
// shape per object, a common skin, the fake sound manager, and a record of the game actions
// the objects send.
#pragma once

#include "logic/game_harness.h"
#include "lumo/sound_fixture.h"
#include "zorva/log_count.h"

#include "logic/actions/GamePacketClient.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/ResourceManager.h"
#include "zorva/factory/StreamName.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace material_obj_test {

// The kind of the tests: one position; its variant is the state's presentation unless a test
// names one.
class TestKind : public zorva::game::logic::MaterialObj {
public:
    zorva::game::logic::Positions positions() const override { return {m_position}; }
    void
    for_each_position(const std::function<void(zorva::game::logic::Position&)>& visit) override {
        visit(m_position);
    }
    zorva::BasicStrDup presentation_variant() const override {
        return variant.empty() ? presentation_name_from_state() : variant;
    }
    void update_for_test(float frame_time) { update(frame_time); }
    // The own k_sender_going_away included.
    std::size_t subscriptions() const { return packet_client().subscription_count(); }

    zorva::BasicStrDup variant; // empty: the state's presentation
};

class TestShape : public zorva::game::logic::Shape {
public:
    explicit TestShape(const zorva::math::Box2<float>& box) : m_box(box) {}

    zorva::math::Box2<float> box() const override { return m_box; }
    zorva::math::Box2<float> visible_box() const override { return m_box; }
    bool hit(const zorva::math::Point2<float>&) const override { return true; }

private:
    zorva::math::Box2<float> m_box;
};

// The harness's creator with a hit shape for every object.
class ShapedGameCreator : public logic_test::TestGameCreator {
public:
    using TestGameCreator::TestGameCreator;

    ObjShapeFunction obj_shape_function() override {
        return [this](const zorva::game::logic::MaterialObj&) { return shape; };
    }

    std::shared_ptr<zorva::game::logic::Shape> shape; // null: no shape
};

inline zorva::BasicStrDup pooled(const char* text) {
    return zorva::BasicStrDup(text);
}

class MaterialObjTest : public lumo_test::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        put("common_skin.xml", "<menu><game/></menu>");
        zorva::lumo::set_common_skin_file_path("common_skin.xml");
        m_resources = std::make_unique<zorva::lumo::ResourceManager>(m_app.get());
        zorva::lumo::create_skin_common(m_resources.get());
        m_game = logic_test::make_test_game(m_creator);
    }
    void TearDown() override {
        m_recorder.disconnect_all();
        m_game.reset();
        zorva::lumo::destroy_skin_common();
        zorva::lumo::testing::reset_skin_settings();
        m_resources.reset();
        SoundTest::TearDown();
    }

    // A presentation registered under its id.
    zorva::game::logic::PresentationData& presentation(const char* id) {
        auto& slot = m_objs_data->data()->presentations[pooled(id)];
        if (!slot) {
            slot = std::make_shared<zorva::game::logic::PresentationData>();
            slot->id = pooled(id);
        }
        return *slot;
    }
    // Object data with one state per presentation name, each presentation registered.
    zorva::game::logic::ObjData& kind(const char* name, const std::vector<const char*>& states) {
        auto data = std::make_shared<zorva::game::logic::StaticObjData>();
        data->name = pooled(name);
        for (const char* state : states) {
            presentation(state);
            data->states.push_back({pooled(state), {}});
        }
        m_objs_data->data()->objs[data->name] = data;
        return *data;
    }
    // An object of the test kind, set up as the creator does; joined to the game unless told.
    std::shared_ptr<TestKind> make_obj(const char* name, bool join = true) {
        auto obj = std::make_shared<TestKind>();
        obj->set_obj_data_id(pooled(name));
        if (join)
            m_game->add_obj(obj);
        return obj;
    }

    // Records the kinds sent from now on; the handler may answer.
    void record(const std::vector<int>& kinds,
                std::function<void(zorva::game::logic::GameAction&)> answer = {}) {
        m_recorder.set_sender(&m_creator.sender());
        for (int kind : kinds)
            m_recorder.subscribe(kind, [this, answer](zorva::game::logic::GameAction& action) {
                m_sent.push_back(action.type());
                if (answer)
                    answer(action);
            });
    }

    bool logged(const std::string& line) const {
        return m_log.messages().find(line) != std::string::npos;
    }
    std::size_t count_logged(const std::string& line) const {
        return zorva::testing::count_logged(m_log, line);
    }

    std::shared_ptr<zorva::game::logic::ObjsDataManager> m_objs_data =
        std::make_shared<zorva::game::logic::ObjsDataManager>();
    ShapedGameCreator m_creator{m_objs_data};
    std::unique_ptr<zorva::game::logic::Game> m_game;
    zorva::game::logic::GamePacketClient m_recorder; // the test's own listener
    std::vector<int> m_sent;                         // the kinds it heard, in order
    zorva::testing::LogCapture m_log;
    std::unique_ptr<zorva::lumo::ResourceManager> m_resources;
};

} // namespace material_obj_test

ZORVA_STREAM_NAME(material_obj_test::TestKind, "class material_obj_test::TestKind");

// The scene of the place-and-move managers, the change-state and the group managers: the scene
// objects of the level, a common skin with the return flight's motion, a sound manager that
// records what it plays, and the mouse as the level screen hands it to the game (k_game_click
// before a click, 28 on a release) with the game's steps.
#pragma once

#include "logic/actions/action_kinds.h"
#include "logic/game/scene_fixture.h"
#include "lumo/sound_fixture.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/StaticObj.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/ResourceManager.h"
#include "lumo/sound/sound_functions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace place_test {

namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;

class PlaceTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        zorva::lumo::testing::reset_sounds();
        m_app = std::make_unique<lumo_test::TestApp>();
        m_app->m_sound_manager = &m_sounds;
        LumoTest::put("common_skin.xml", common_skin_text());
        zorva::lumo::set_common_skin_file_path("common_skin.xml");
        m_resources = std::make_unique<zorva::lumo::ResourceManager>(m_app.get());
        zorva::lumo::create_skin_common(m_resources.get());
        m_movement.clear();
        m_log = zorva::testing::LogCapture();
    }
    void TearDown() override {
        m_recorder.disconnect_all();
        m_game.reset();
        zorva::lumo::destroy_skin_common();
        zorva::lumo::testing::reset_skin_settings();
        m_resources.reset();
        zorva::lumo::testing::reset_sounds();
        m_app->m_sound_manager = nullptr;
        m_app.reset();
        SceneTest::TearDown();
    }
    virtual std::string common_skin_text() const {
        return "<menu><game task_elements_conditions_delay_time_default=\"1.5\"><task>"
               "<TaskElementPlaceObjects><obj_return><moving_params accel_abs=\"20\" "
               "speed_max_abs=\"4\" back_accel_abs=\"20\"/></obj_return>"
               "</TaskElementPlaceObjects></task></game></menu>";
    }

    // A scene object at the point, with its own shape over the box.
    std::shared_ptr<logic::StaticObj> put_at(const std::string& name, const Point& point,
                                             std::int32_t level, bool placed,
                                             const Box& shape_box) {
        auto obj = add<logic::StaticObj>(name, logic::Position(0, 0, point, level, placed));
        shape(*obj).place(shape_box);
        return obj;
    }

    // The game's part of one step: time, then the given objects' updates, then the map.
    void step(const std::vector<std::shared_ptr<logic::Obj>>& objs, float dt = 0.032f) {
        m_game->add_game_time(dt);
        for (const auto& obj : objs)
            obj->update(dt);
        update_map();
    }
    void press(const Point& cursor) {
        m_creator.cursor = cursor;
        m_game->do_action(std::make_shared<logic::GameAction>(logic::k_game_click));
    }
    void release() {
        m_game->do_action(std::make_shared<logic::GameAction>(
            logic::k_scene_release, std::make_shared<logic::GameActionData_Value<bool>>(true)));
    }
    // k_obj_click about the object, as its click reaction asks; the answer comes back.
    bool click_answer(logic::MaterialObj& obj) {
        auto click = std::make_shared<logic::GameActionData_ObjClick>(&obj);
        m_game->do_action(std::make_shared<logic::GameAction>(logic::k_obj_click, click));
        return click->handled;
    }

    // Every 91, 92 and 93 sent, as "91 false", and every 75, as "75", in order.
    void record_movement() {
        m_recorder.set_sender(&m_creator.sender());
        m_recorder.subscribe(logic::k_obj_placed,
                             [this](logic::GameAction&) { m_movement.push_back("75"); });
        for (int kind : {logic::k_hold_tutor_lessons, logic::k_hold_tooltips, logic::k_game_input})
            m_recorder.subscribe(kind, [this, kind](logic::GameAction& action) {
                auto data = action.data<logic::GameActionData_Bool>();
                m_movement.push_back(std::to_string(kind) +
                                     (data ? (data->value ? " true" : " false") : " none"));
            });
    }
    std::vector<std::string> movement_since(std::size_t& seen) {
        std::vector<std::string> lines(m_movement.begin() + static_cast<std::ptrdiff_t>(seen),
                                       m_movement.end());
        seen = m_movement.size();
        return lines;
    }

    // The fixture click sound under a path of the current folder.
    void put_wav(const std::string& relative) {
        std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/sound/click.wav", std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        LumoTest::put(relative, all.str());
    }

    static std::string body(const zorva::io::Object& object) {
        return tasks_test::record_body(object);
    }
    static bool read_body(zorva::io::Object& object, const std::string& bytes) {
        return tasks_test::read_record_body(object, bytes);
    }

    lumo_test::FakeSoundManager m_sounds;
    std::unique_ptr<lumo_test::TestApp> m_app;
    std::unique_ptr<zorva::lumo::ResourceManager> m_resources;
    logic::GamePacketClient m_recorder;
    std::vector<std::string> m_movement; // what record_movement saw
};

} // namespace place_test

// A created level game in play over real object kinds: a task list that wants the objects the
// test names, a running mission, the common skin, and a recorder of the kinds a click or a tick
// sends with the names of the objects they carry.
#pragma once

#include "logic/actions/action_kinds.h"
#include "logic/game/scene_fixture.h"

#include "logic/actions/GamePacketClient.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/tasks/Mission.h"
#include "lumo/gui/skin_settings.h"

#include <functional>
#include <set>
#include <string>

namespace play_test {

namespace logic = zorva::game::logic;

// Wants every object whose name it lists, as a list with an element for each would.
class WantingList : public scene_test::TestTaskList {
public:
    std::int32_t element_index_of_taken(const logic::MaterialObj& obj) override {
        return wanted.count(obj.obj_data_id().str()) != 0 ? 0 : task_element_id_invalid();
    }
    std::set<std::string> wanted;
};

// A static object whose frames, leaving and click the test scripts.
class Actor : public logic::StaticObj {
public:
    bool on_click() override { return click ? click() : StaticObj::on_click(); }

    std::function<void(Actor&)> frame; // runs in every on_update
    std::function<void(Actor&)> leave; // runs in on_remove
    std::function<bool()> click;       // empty: the static object's own reaction
    int frames = 0;
    int removes = 0;

protected:
    void on_update(float frame_time) override {
        StaticObj::on_update(frame_time);
        ++frames;
        if (frame)
            frame(*this);
    }
    void on_remove() override {
        ++removes;
        StaticObj::on_remove();
        if (leave)
            leave(*this);
    }
};

class PlayTest : public logic_test::ObjsTest {
protected:
    using WhoTakesObj = logic::GameActionData_Value<
        std::pair<const logic::MaterialObj*, const logic::TaskElementManagerBase*>>;
    using Takeable = logic::GameActionData_Value<std::pair<const logic::MaterialObj*, bool>>;

    void SetUp() override {
        ObjsTest::SetUp();
        skin("<menu><game/></menu>");
        start();
    }
    void TearDown() override {
        m_listeners.set_sender(nullptr);
        m_recorder.set_sender(nullptr);
        m_game.reset();
        zorva::lumo::destroy_skin_common();
        zorva::lumo::testing::reset_skin_settings();
        ObjsTest::TearDown();
    }

    void skin(const std::string& text) {
        put("common_skin.xml", text);
        zorva::lumo::set_common_skin_file_path("common_skin.xml");
        zorva::lumo::create_skin_common(nullptr);
    }

    // A fresh created game with the wanting list and a running mission; the recorder and the
    // test's listeners start empty.
    void start() {
        new_game();
        logic::GameTestAccess::created(*m_game) = true;
        m_list = std::make_shared<WantingList>();
        logic::GameTestAccess::task_list(*m_game) = m_list;
        m_mission = std::make_shared<logic::Mission>();
        m_mission->set_game(*m_game);
        logic::GameTestAccess::mission(*m_game) = m_mission;
        m_trace.clear();
        for (logic::GamePacketClient* client : {&m_listeners, &m_recorder}) {
            client->set_sender(nullptr);
            client->set_sender(&m_creator.sender());
        }
        for (int kind :
             {logic::k_foul, logic::k_obj_takeable, logic::k_before_take_obj, logic::k_take_obj,
              logic::k_bad_click, logic::k_mission_may_complete, logic::k_who_takes_obj})
            m_recorder.subscribe(kind, [this](logic::GameAction& action) { note(action); });
    }

    // An actor of a kind of its own, filed in the map over the box at the level. A near one is
    // found through its box only, never as the pixel hit, so the map also offers what lies
    // below it.
    std::shared_ptr<Actor> actor(const std::string& name, const Box& box, int level,
                                 bool near = false) {
        static_kind(name, {name});
        presentation(name).taking_region_type = near ? logic::TakingRegionType::take_by_image_box
                                                     : logic::TakingRegionType::take_by_image;
        auto obj = add<Actor>(name, at(level));
        shape(*obj).place(box);
        if (near)
            shape(*obj).m_pixels = {};
        return obj;
    }
    void make_item(const std::string& name) {
        m_manager->data()->objs.at(zorva::BasicStrDup(name))->item = true;
    }

    void click(const Point& point) {
        m_creator.cursor = point;
        m_game->on_click();
    }
    float sum() { return logic::GameTestAccess::bad_clicks(*m_game).sum(); }
    // The names of the objects marked for removal, in list order.
    std::string marked() const {
        std::string names;
        for (const auto& obj : m_game->objs())
            if (m_game->marked_for_removal(obj.get()))
                if (auto* material = dynamic_cast<const logic::MaterialObj*>(obj.get()))
                    names += (names.empty() ? "" : " ") + material->obj_data_id().str();
        return names;
    }
    std::string trace() {
        std::string text = m_trace;
        m_trace.clear();
        return text;
    }

    std::shared_ptr<WantingList> m_list;
    std::shared_ptr<logic::Mission> m_mission;
    logic::GamePacketClient m_listeners; // the test's own listeners, emptied by start

private:
    // "kind" or "kind name", comma separated.
    void note(logic::GameAction& action) {
        const logic::MaterialObj* obj = nullptr;
        if (auto* takeable = action.data<Takeable>().get();
            action.type() == logic::k_obj_takeable && takeable)
            obj = takeable->value.first;
        if (auto* who = action.data<WhoTakesObj>().get();
            action.type() == logic::k_who_takes_obj && who)
            obj = who->value.first;
        if (auto* before = action.data<logic::GameActionBeforeTakeObj>().get(); before)
            obj = before->obj;
        if (auto* taken = action.data<logic::GameActionTakeObj>().get(); taken)
            obj = taken->obj;
        m_trace += (m_trace.empty() ? "" : ", ") + std::to_string(action.type());
        if (obj)
            m_trace += " " + obj->obj_data_id().str();
    }

    logic::GamePacketClient m_recorder;
    std::string m_trace;
};

} // namespace play_test

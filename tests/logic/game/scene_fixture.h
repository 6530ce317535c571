// A level scene for the task-element managers, the takeable-object answers and the element
// actions: the object data of tests/fixtures/logic/game/scene_objects.xml (an apple and a pear by
// title, three fruit with keys, a chest of two parts with its two setters, a shelf and a vase to
// place, a door with two states), a game with a task list the test lays out, the kinds sent in
// order, the soft checks logged, and takes sent as the game sends them (33, then 9).
#pragma once

#include "logic/actions/action_kinds.h"
#include "logic/objects/objs_fixture.h"
#include "logic/tasks/tasks_fixture.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objects/material/StaticObj.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "zorva/factory/Factory.h"
#include "zorva/factory/StreamName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace scene_test {

namespace logic = zorva::game::logic;

// A list kind with nothing of its own: the managers only compare it by identity.
// A list kind whose elements the test hands in; it shows them in group 0 when asked to, and
// hands them out (as only the titles kind does) when `hands_out` is set.
class TestTaskList : public logic::TaskList {
public:
    explicit TestTaskList(std::int32_t type = 0) : TaskList(type) {}

    // Shown in the main group.
    void show(std::shared_ptr<logic::TaskElementBase> element) {
        m_output_group.insert(static_cast<std::uint32_t>(elements.size()));
        elements.push_back(std::move(element));
    }

    std::uint32_t num_elements() const override {
        return static_cast<std::uint32_t>(elements.size());
    }
    std::uint32_t element_remaining(std::uint32_t) const override { return 0; }
    std::shared_ptr<logic::TaskElementBase> element_data(std::uint32_t index) const override {
        return hands_out && index < elements.size() ? elements[index] : nullptr;
    }
    std::shared_ptr<logic::TaskElementStatsBase> element_stats(std::uint32_t) const override {
        return nullptr;
    }
    std::vector<std::uint32_t> element_indexes(const logic::MaterialObj&) const override {
        return {};
    }
    std::int32_t element_index_of_taken(const logic::MaterialObj&) override {
        return task_element_id_invalid();
    }
    zorva::BasicStrDup element_id(std::uint32_t) const override { return {}; }

    std::vector<std::shared_ptr<logic::TaskElementBase>> elements;
    bool hands_out = true;
};

} // namespace scene_test

ZORVA_STREAM_NAME(scene_test::TestTaskList, "class scene_test::TestTaskList");

namespace scene_test {

// A by-title element with the id key + "_task".
inline std::shared_ptr<logic::TaskElementObjByTitle> by_title(const std::string& key) {
    auto element = std::make_shared<logic::TaskElementObjByTitle>();
    element->id = zorva::BasicStrDup(key + "_task");
    element->title_key = key;
    return element;
}

class SceneTest : public logic_test::ObjsTest {
protected:
    using WhoTakesObj = logic::GameActionData_Value<
        std::pair<const logic::MaterialObj*, const logic::TaskElementManagerBase*>>;

    void SetUp() override {
        ObjsTest::SetUp();
        read_scene();
        m_log = zorva::testing::LogCapture(); // the reading's own lines are not the test's
    }

    // Every objN of the scene file as a static kind, its presentations registered.
    void read_scene() {
        ASSERT_TRUE(
            m_reader.load(std::string(LUMO_FIXTURES_DIR) + "/logic/game/scene_objects.xml"));
        for (int n = 0;; ++n) {
            const std::string path = "obj" + std::to_string(n);
            if (!m_reader.exist(path + "/name/@value"))
                break;
            auto data = std::make_shared<logic::StaticObjData>();
            data->read_xml(m_reader, path, presentation_reader());
            m_manager->data()->objs[data->name] = data;
        }
        for (const auto& [id, record] : m_presentations)
            m_manager->data()->presentations[id] = record;
    }

    // An object of the scene's kind joined to the game, in the given state.
    std::shared_ptr<logic::StaticObj> put(const std::string& name, std::int32_t state = 0) {
        auto obj = add<logic::StaticObj>(name, at(0));
        if (state != 0)
            obj->set_state(state, false);
        return obj;
    }

    // A manager joined to the game, so that it hears the kinds it subscribes.
    template <class Manager>
    std::shared_ptr<Manager> join(std::shared_ptr<Manager> manager) {
        m_game->add_obj(manager);
        return manager;
    }

    // k_who_takes_obj and k_take_obj as the game sends them; the manager that claimed the object
    // comes back.
    const logic::TaskElementManagerBase* take(logic::MaterialObj& obj) {
        auto who = std::make_shared<WhoTakesObj>(
            std::pair<const logic::MaterialObj*, const logic::TaskElementManagerBase*>(&obj,
                                                                                       nullptr));
        m_game->do_action(std::make_shared<logic::GameAction>(logic::k_who_takes_obj, who));
        auto* claimed = const_cast<logic::TaskElementManagerBase*>(who->value.second);
        m_taken = std::make_shared<logic::GameActionTakeObj>(&obj, claimed, false);
        m_game->do_action(std::make_shared<logic::GameAction>(logic::k_take_obj, m_taken));
        return who->value.second;
    }

    // A test list put in place as the game's list.
    std::shared_ptr<TestTaskList> game_task_list() {
        auto list = std::make_shared<TestTaskList>();
        zorva::game::logic::GameTestAccess::task_list(*m_game) = list;
        return list;
    }

    // The "EXPECT: " lines logged since the test began, in order, in UTF-8.
    std::vector<std::string> expects() const { return tasks_test::expect_lines(m_log); }
    bool expected(const std::string& text) const {
        for (const std::string& line : expects())
            if (line == text)
                return true;
        return false;
    }

    std::shared_ptr<logic::GameActionTakeObj> m_taken; // the last k_take_obj payload sent
};

} // namespace scene_test

// The task-list tests: the level scene of the managers' tests, the task list given to the game
// as the level does, and a recorder of what the list sends.
#pragma once

#include "logic/actions/action_kinds.h"
#include "logic/game/scene_fixture.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tasks_test {

// One action the list sent: its kind and, for 43 to 45, the group and element it names.
struct Sent {
    int kind;
    std::int64_t group;
    std::int64_t element = -1;

    bool operator==(const Sent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Sent& sent) {
    return out << "{" << sent.kind << ", " << sent.group << ", " << sent.element << "}";
}

class TaskListsTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        for (int kind :
             {zorva::game::logic::k_erase_from_task, zorva::game::logic::k_erased_from_task})
            m_creator.sender().connect(kind, [this, kind](zorva::game::logic::GameAction& action) {
                auto data = action.data<zorva::game::logic::GameActionData_EraseFromTask>();
                m_sent.push_back({kind, data ? std::int64_t{data->group} : -1,
                                  data ? std::int64_t{data->element} : -1});
            });
        m_creator.sender().connect(
            zorva::game::logic::k_output_group_changed,
            [this](zorva::game::logic::GameAction& action) {
                auto data = action.data<zorva::game::logic::GameActionData_Value<unsigned int>>();
                m_sent.push_back({45, data ? static_cast<std::int64_t>(data->value) : -1});
            });
        for (int kind :
             {zorva::game::logic::k_task_element_complete, zorva::game::logic::k_task_list_set})
            m_creator.sender().connect(kind, [this, kind](zorva::game::logic::GameAction&) {
                m_sent.push_back({kind, 0});
            });
    }

    // The list becomes the game's, started without the check.
    template <class List>
    std::shared_ptr<List> play(std::shared_ptr<List> list) {
        m_game->set_task_list(list, false);
        m_sent.clear();
        return list;
    }

    static std::shared_ptr<zorva::game::logic::TaskElementObjByTitle>
    by_title(const std::string& key) {
        auto element = std::make_shared<zorva::game::logic::TaskElementObjByTitle>();
        element->id = zorva::BasicStrDup(key);
        element->set_title_key(key);
        return element;
    }

    std::vector<Sent> m_sent;
};

} // namespace tasks_test

// The level-filling tests: the object table of tests/fixtures/logic/marking/filling_objs.xml
// read as static object data through the presentation reader (titled apple, book, cup and pen;
// pear, plum and fig with the key "fruit"; the compound chest with its setters lid and lock; a
// vase the filling may not choose; the item key), places and task elements built in code, and
// the log captured after the reading.
#pragma once

#include "logic/logic_fixture.h"

#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace filling_test {

using namespace zorva::game::logic;
using logic_test::k_more;
using zorva::BasicStrDup;

// A place of that id with one placed position per given x, holding the object (none for "").
inline Place place(std::int32_t id, const char* obj_name, bool everpresent = false,
                   std::initializer_list<const char*> keys = {}, std::size_t positions = 1) {
    Place result;
    result.m_id = id;
    for (std::size_t p = 0; p < positions; ++p)
        result.m_obj_creation_data.positions.push_back(
            Position(0, 0, {float(id * 10 + p), 0.0f}, 0, true));
    result.m_obj_creation_data.obj_name = BasicStrDup(obj_name);
    result.set_obj_everpresent(everpresent);
    for (const char* key : keys)
        result.m_keys.insert(key);
    return result;
}

inline std::shared_ptr<TaskElementObjByTitle> by_title(const std::string& key,
                                                       const char* id = "") {
    auto element = std::make_shared<TaskElementObjByTitle>();
    element->title_key = key;
    element->id = BasicStrDup(id);
    return element;
}

inline std::shared_ptr<TaskElementObjsByKeys> by_keys(std::initializer_list<const char*> keys,
                                                      std::uint32_t num) {
    auto element = std::make_shared<TaskElementObjsByKeys>();
    for (const char* key : keys)
        element->keys.insert(key);
    element->num = num;
    return element;
}

// The element waits until the one of that id is completed.
inline void wait_for(TaskElementBase& element, const char* id) {
    auto condition = std::make_shared<ConditionByTaskElementProgress>();
    condition->task_element_id = BasicStrDup(id);
    element.availability_conditions.push_back(condition);
}

// The names of the objects, in order.
inline std::vector<std::string> names(const std::vector<std::shared_ptr<ObjData>>& objs) {
    std::vector<std::string> result;
    for (const auto& obj : objs)
        result.push_back(obj ? obj->name.str() : "(null)");
    return result;
}

// The generator's first draws after win::srand(1): a test that pins a result counts its draws by
// comparing the next one with the entry after them.
inline constexpr int k_seed_1[] = {41, 18467, 6334, 26500, 19169, 15724};

class FillingTest : public logic_test::LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        ASSERT_TRUE(
            m_reader.load(std::string(LUMO_FIXTURES_DIR) + "/logic/marking/filling_objs.xml"));
        for (int n = 0;; ++n) {
            const std::string path = "obj" + std::to_string(n);
            if (!m_reader.exist(path + "/name/@value"))
                break;
            auto data = std::make_shared<StaticObjData>();
            data->read_xml(m_reader, path, presentation_reader());
            m_manager.data()->objs[data->name] = data;
        }
        for (const auto& [id, record] : m_presentations)
            m_manager.data()->presentations[id] = record;
        m_log = zorva::testing::LogCapture();
    }

    std::shared_ptr<ObjData> obj(const char* name) const {
        return m_manager.obj_data(BasicStrDup(name));
    }
    std::vector<std::shared_ptr<ObjData>> objs(std::initializer_list<const char*> list) const {
        std::vector<std::shared_ptr<ObjData>> result;
        for (const char* name : list)
            result.push_back(obj(name));
        return result;
    }
    // A randomable static object of one presentation, of its name, with the keys.
    std::shared_ptr<ObjData> add_obj(const char* name, const std::vector<const char*>& keys) {
        auto presentation = std::make_shared<PresentationData>();
        presentation->id = BasicStrDup(name);
        for (const char* key : keys)
            presentation->keys.insert(key);
        m_manager.data()->presentations[presentation->id] = presentation;
        auto data = std::make_shared<StaticObjData>();
        data->setup(BasicStrDup(name), presentation->id);
        data->randomable = true;
        m_manager.data()->objs[data->name] = data;
        return data;
    }

    ObjsDataManager m_manager;
};

} // namespace filling_test

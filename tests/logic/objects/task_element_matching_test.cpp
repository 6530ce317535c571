// Which objects the take-object task elements accept, and how the by-keys element counts down.
#include "logic/objects/objs_fixture.h"

#include "logic/objects/task_element_matching.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;
using logic::StaticObj;
using zorva::BasicStrDup;

// Each test starts with one apple in the scene and asks the free matching functions about it.
// Those take the element by its base and tell the kinds apart by its type field, as the last test
// shows.
class TaskElementMatching : public logic_test::ObjsTest {
protected:
    // An apple whose presentation carries the keys a, b and c and the title key "t_apple".
    void SetUp() override {
        ObjsTest::SetUp();
        static_kind("apple", {"apple"});
        // Taken by reference, so the keys and the title go into the stored presentation that the
        // matching looks up, not into a copy.
        logic::PresentationData& apple = presentation("apple");
        for (const char* key : {"a", "b", "c"})
            apple.keys.insert(key);
        apple.title_key = BasicStrDup("t_apple");
        m_apple = add<StaticObj>("apple", at(0));
    }

    static logic::TaskElementObjsByKeys by_keys(std::initializer_list<const char*> keys,
                                                std::uint32_t num = 1) {
        logic::TaskElementObjsByKeys element;
        for (const char* key : keys)
            element.keys.insert(key);
        element.num = num;
        return element;
    }

    std::shared_ptr<StaticObj> m_apple;
};

TEST_F(TaskElementMatching, EachKindComparesWhatItAsksFor) {
    // The object needs all the keys asked for and may have more: {a, c} lies within {a, b, c}, but
    // d is not there. No keys at all ask for nothing and fit.
    EXPECT_TRUE(logic::task_element_fits_obj(by_keys({"a", "c"}), *m_apple));
    EXPECT_FALSE(logic::task_element_fits_obj(by_keys({"a", "d"}), *m_apple));
    EXPECT_TRUE(logic::task_element_fits_obj(by_keys({}), *m_apple));

    logic::TaskElementObjByTitle by_title;
    by_title.set_title_key("t_apple");
    EXPECT_TRUE(logic::task_element_fits_obj(by_title, *m_apple));
    by_title.set_title_key("t_pear");
    EXPECT_FALSE(logic::task_element_fits_obj(by_title, *m_apple));

    logic::TaskElementObjByImage by_image;
    by_image.presentation_data_id = BasicStrDup("apple");
    EXPECT_TRUE(logic::task_element_fits_obj(by_image, *m_apple));
    by_image.presentation_data_id = BasicStrDup("pear");
    EXPECT_FALSE(logic::task_element_fits_obj(by_image, *m_apple));
    EXPECT_EQ(m_log.text(), "");
}

TEST_F(TaskElementMatching, AnObjectWithoutPresentationFitsNoKeys) {
    static_kind("ghost", {"ghost"});
    auto ghost = add<StaticObj>("ghost", at(0));
    // The object has to be created first and lose its presentation afterwards. The empty key list,
    // which fitted the apple, is refused here, so the missing presentation is what decides, and it
    // is reported.
    m_manager->data()->presentations.erase(BasicStrDup("ghost"));
    zorva::testing::LogCapture log;
    EXPECT_FALSE(logic::task_element_fits_obj(by_keys({}), *ghost));
    EXPECT_NE(log.messages().find("EXPECT: presentation_data\n"), std::string::npos)
        << log.messages();
}

TEST_F(TaskElementMatching, TheKeysElementCountsDownAndStopsAtNought) {
    logic::TaskElementObjsByKeys element = by_keys({"a"}, 1);
    EXPECT_TRUE(logic::task_element_wants_objs(element));
    EXPECT_EQ(logic::task_element_objs_num(element), 1u);
    logic::task_element_obj_taken(element, *m_apple);
    EXPECT_FALSE(logic::task_element_wants_objs(element));
    EXPECT_EQ(m_log.text(), "");
    // One more than was asked for: the count is unsigned, so a plain decrement would turn 0 into
    // 4294967295 and the element would want objects again. It must stay 0 and leave a log line.
    logic::task_element_obj_taken(element, *m_apple);
    EXPECT_EQ(element.num, 0u);
    EXPECT_EQ(m_log.messages(), "EXPECT: task_element.num > 0\n");

    // The title and image kinds never run out.
    logic::TaskElementObjByTitle by_title;
    // Taking an object leaves these kinds unchanged; they go on asking for one object.
    logic::task_element_obj_taken(by_title, *m_apple);
    EXPECT_TRUE(logic::task_element_wants_objs(by_title));
    EXPECT_EQ(logic::task_element_objs_num(logic::TaskElementObjByImage()), 1u);
}

TEST_F(TaskElementMatching, OtherKindsWantNothingAndBrokenTypesAreReported) {
    logic::TaskElementChangeObjState change_state;
    // A valid kind that has nothing to do with taking objects gets the plain answers without a log
    // line, unlike the broken types below.
    EXPECT_FALSE(logic::task_element_fits_obj(change_state, *m_apple));
    EXPECT_FALSE(logic::task_element_wants_objs(change_state));
    logic::task_element_obj_taken(change_state, *m_apple);
    EXPECT_EQ(m_log.text(), "");

    // The object is still a by-keys element whose empty key list would fit the apple and whose
    // count is 3. The refusal, the 0 and the untouched count therefore come from the type number
    // alone. Each of the three calls reports once, hence three equal lines per round.
    for (logic::task_element_type type : {7, -1}) {
        SCOPED_TRACE(type);
        logic::TaskElementObjsByKeys broken = by_keys({}, 3);
        broken.type = type;
        zorva::testing::LogCapture log;
        EXPECT_FALSE(logic::task_element_fits_obj(broken, *m_apple));
        EXPECT_EQ(logic::task_element_objs_num(broken), 0u);
        logic::task_element_obj_taken(broken, *m_apple);
        EXPECT_EQ(broken.num, 3u);
        EXPECT_EQ(log.messages(), "EXPECT: Wrong task_element.type\n"
                                  "EXPECT: Wrong task_element.type\n"
                                  "EXPECT: Wrong task_element.type\n");
    }
}

} // namespace

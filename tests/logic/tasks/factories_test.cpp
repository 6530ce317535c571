/*
 * Sends one filled object of each of eleven serializable classes through a write and a read, and
 * checks that the same class and the same bytes come back. Each object is filled from XML
 * fixtures, by hand or both, then handed to expect_round_trip, which needs a factory registered
 * under the class's stream name. The stats object is built from the title element, so that one has
 * to be filled first.
 */
#include "logic/tasks/tasks_fixture.h"

#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/conditions/ConditionByTaskElementsGroupProgress.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "zorva/factory/AbstractFactory.h"

#include <gtest/gtest.h>

namespace {

using namespace zorva::game::logic;

class FactoriesTest : public tasks_test::TasksTest {
protected:
    // Written as a shared pointer to its base and read back through its stream name: the same
    // record, and so the same fields.
    template <class T>
    void expect_round_trip(std::shared_ptr<T> object) {
        // The helper serves eleven calls, so the trace puts the class name on a failure that would
        // otherwise point at the same line for each class.
        SCOPED_TRACE(zorva::stream_name<T>());
        // A missing registration stops here, before the read that depends on it. An ASSERT leaves
        // only this helper, so the test goes on with its next class.
        ASSERT_NE(zorva::find_factory(zorva::stream_name<T>()), nullptr);
        // The read asks for the base type, so the concrete class can come only from the name in
        // the stream.
        std::shared_ptr<zorva::io::Object> back = round_trip<zorva::io::Object>(object);
        ASSERT_NE(back, nullptr);
        // typeid gives the dynamic type only through a dereferenced pointer and throws on a null
        // one, hence the null check before it.
        ASSERT_EQ(typeid(*back), typeid(T));
        EXPECT_EQ(body(*back), body(*object));
    }
};

TEST_F(FactoriesTest, TheElevenClassesGoThroughTheirNames) {
    auto title = std::make_shared<TaskElementObjByTitle>();
    title->read_xml(*fixture("obj_by_title.xml"));
    title->read_xml(*fixture("conditions.xml"));
    // Inserted after both reads, so that neither fixture can overwrite it before the write.
    title->groups.insert(zorva::BasicStrDup("again"));
    expect_round_trip(title);

    auto image = std::make_shared<TaskElementObjByImage>();
    image->read_xml(*fixture("obj_by_image.xml"));
    image->representation_angle = 30.0f;
    image->representation_reflected_ver = true;
    expect_round_trip(image);

    auto keys = std::make_shared<TaskElementObjsByKeys>();
    keys->read_xml(*fixture("objs_by_keys.xml"));
    expect_round_trip(keys);

    auto compound = std::make_shared<TaskElementCompoundComplete>();
    compound->read_xml(*fixture("compound_complete.xml"));
    expect_round_trip(compound);

    auto place = std::make_shared<TaskElementPlaceObjects>();
    place->read_xml(*fixture("place_objects.xml"));
    expect_round_trip(place);

    auto group = std::make_shared<TaskElementGroupElements>();
    group->read_xml(*fixture("group_elements.xml"));
    expect_round_trip(group);

    auto change = std::make_shared<TaskElementChangeObjState>();
    change->read_xml(*fixture("change_obj_state.xml"));
    expect_round_trip(change);

    auto stats = std::make_shared<TaskElementStatsBase>(*title);
    stats->m_conditions_stats = {1.0f, 2.5f};
    stats->progress = 0.75f;
    stats->completion_message_shown = true;
    stats->first_flag = true;
    expect_round_trip(stats);

    auto progress = std::make_shared<ConditionByTaskElementProgress>();
    progress->task_element_id = zorva::BasicStrDup("a1");
    progress->progress = 0.5f;
    progress->delay_time = 3.0f;
    expect_round_trip(progress);

    auto group_progress = std::make_shared<ConditionByTaskElementsGroupProgress>();
    group_progress->group_id = zorva::BasicStrDup("fruit");
    group_progress->progress = 0.25f;
    group_progress->delay_time = 1.0f;
    expect_round_trip(group_progress);

    auto message = std::make_shared<GameMessage>();
    message->read_xml(*fixture("completion_message.xml"));
    expect_round_trip(message);
    // Equal bodies prove only that the written fields agree; the message's own comparison is
    // checked as well.
    EXPECT_EQ(*round_trip(message), *message);
}

} // namespace

// Marking places tied to a dynamic object: the position for its state, and the designer's
// question when the object is missing.
#include "logic/objects/objs_fixture.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/placement/Place.h"
#include "platform/testing/ScriptedAnswers.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;
using logic::Place;
using logic::Position;
using zorva::BasicStrDup;

class PlaceParentTest : public logic_test::ObjsTest {
protected:
    // The base SetUp goes first because it resets the manager, which would drop the door kind
    // registered here.
    void SetUp() override {
        ObjsTest::SetUp();
        read("<obj0><name value=\"door\"/></obj0>");
        auto data = std::make_shared<logic::DynamicObjData>();
        data->read_xml(m_reader, "obj0", presentation_reader());
        m_manager->data()->objs[data->name] = data;
    }
    // The fixed id is what a place stores as parent_id, so a test should add one door at a time.
    std::shared_ptr<logic::DynamicObj> door(unsigned states) {
        auto obj = std::make_shared<logic::DynamicObj>();
        obj->set_obj_data_id(BasicStrDup("door"));
        obj->set_id("door_1");
        obj->set_states(std::vector<logic::DynObjState>(states));
        m_game->add_obj(obj);
        return obj;
    }
    // Position i gets level 10 + i, so the level tells which state was used: state 2 gives at(12).
    // The loop fills only slots present once the parent is set; the resize then fixes the count.
    Place place_on(const logic::DynamicObj& parent, unsigned positions) {
        Place place(4, at(1));
        place.set_parent_dyn_obj(&parent);
        for (unsigned i = 0; i < positions && i < place.m_obj_creation_data.positions.size(); ++i)
            place.m_obj_creation_data.positions[i] = at(static_cast<std::int32_t>(10 + i));
        place.m_obj_creation_data.positions.resize(positions);
        return place;
    }
    // Ends only if next_state reaches the index, so it must be below the number of states.
    void step_to(logic::DynamicObj& obj, unsigned index) {
        while (obj.dyn_state_index() != index)
            obj.next_state();
    }

    // Hides the inherited member of the same name, so count_logged reads this capture.
    zorva::testing::LogCapture m_log;
};

TEST_F(PlaceParentTest, ThePositionFollowsTheParentsState) {
    auto parent = door(6);
    Place free_place(1, at(3));
    EXPECT_EQ(free_place.position_in_use(*m_game), at(3));

    Place place = place_on(*parent, 6);
    EXPECT_EQ(place.m_obj_creation_data.parent_id, "door_1");
    step_to(*parent, 2);
    EXPECT_EQ(place.position_in_use(*m_game), at(12));
    EXPECT_EQ(place.position_in_use_checked(*m_game), at(12));

    // Three positions for a parent in state 5: the first, and one line.
    place.m_obj_creation_data.positions.resize(3);
    step_to(*parent, 5);
    EXPECT_EQ(place.position_in_use(*m_game), at(10));
    // The count covers the whole test, so it also shows that the lookups in state 2 logged
    // nothing.
    EXPECT_EQ(zorva::testing::count_logged(
                  m_log, "EXPECT: state_index < m_obj_creation_data.positions.size()"),
              1u);

    // Untying the place clears the id and cuts the three positions down to the first.
    place.set_parent_dyn_obj(nullptr);
    EXPECT_TRUE(place.m_obj_creation_data.parent_id.empty());
    EXPECT_EQ(place.m_obj_creation_data.positions, (logic::Positions{at(10)}));
}

TEST_F(PlaceParentTest, AMissingParentAsksWhetherToFreeThePlace) {
    auto parent = door(3);
    // Each answer gets a new place, since Yes changes the one it is asked about.
    for (int answer : {win::IDNO, win::IDYES}) {
        SCOPED_TRACE(answer);
        Place place = place_on(*parent, 3);
        // Overwriting only the id keeps the three positions while no object in the game answers to
        // it.
        place.m_obj_creation_data.parent_id = "gone";
        win::testing::MessageBoxScript boxes;
        boxes.answer(answer);
        // The first position comes back whichever button is chosen.
        EXPECT_EQ(place.position_in_use_checked(*m_game), at(10));
        // Stops the test here if no box was shown, as the next line reads the first request.
        ASSERT_EQ(boxes.count(), 1u);
        const win::MessageBoxRequest box = boxes.requests()[0];
        // The box reports its texts in the system's code page.
        EXPECT_EQ(box.caption, zorva::to_narrow_string(L"Подтверждение"));
        EXPECT_EQ(box.text, zorva::to_narrow_string(
                                L"Точке с id = 4 выставлен parent_id = gone\nDynamicObj с "
                                L"таким id нет.\nОбнулить точке parent_id ?"));
        // The mask leaves only the button set, so icon or other flags do not matter.
        EXPECT_EQ(box.type & win::MB_TYPEMASK, win::MB_YESNO);
        // Yes clears the id and leaves one position; No keeps the id and all three.
        EXPECT_EQ(place.m_obj_creation_data.parent_id.empty(), answer == win::IDYES);
        EXPECT_EQ(place.m_obj_creation_data.positions.size(), answer == win::IDYES ? 1u : 3u);
    }
}

} // namespace

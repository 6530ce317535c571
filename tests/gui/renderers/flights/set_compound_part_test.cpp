// The flight of a part set into the clock (k_set_compound_part): where it goes with and without the
// clock's items panel, the destination frozen when the panel goes, the end when the clock's
// renderer goes, the part shown on arrival or after its fade-in, the level held while it flies, and
// a part object without a renderer, whose flight never starts and so ends at once.
#include "gui/renderers/compound_fixture.h"

#include "Core/session/Session.h"
#include "gui/app/position_transforms.h"
#include "gui/drawers/compound/CompoundOutPartDrawer.h"
#include "gui/drawers/compound/PresentationDrawerCompound.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/renderers/flights/SetCompoundPartRenderer.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/objects/records/ObjActionData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;

// Has the desktop hear the set-part action for the clock's hands and follows the resulting flight
// step by step until it leaves the desktop's list. SetUp prepares the flight's skin values,
// set_hands builds the action and returns the flight the desktop kept, and the rows of
// flight_cases drive one scenario apiece through these helpers on a newly pushed level. The
// using-declarations make inherited helpers public because the rows are lambdas outside the class
// and reach the fixture through a plain reference. A separate test puts the takeable and
// state-change questions while a flight is alive.
class SetCompoundPartTest : public gui_test::CompoundLevelTest {
protected:
    void SetUp() override {
        // Has to be filled before the base SetUp, which copies m_menu_nodes into the common skin.
        // The threshold 150 is the number that the fade-in row below compares the part's alpha
        // with.
        m_menu_nodes = "<SetCompoundPartRenderer rotation_speed=\"0\"><moving_params "
                       "accel_abs=\"16\" speed_max_abs=\"4\" back_accel_abs=\"16\"/>"
                       "<image_disappearance_params alpha_speed=\"2000\" "
                       "compound_obj_part_alpha_for_start_disappearance=\"150\"/>"
                       "</SetCompoundPartRenderer>";
        CompoundLevelTest::SetUp();
    }

public:
    using CompoundLevelTest::clock_element;
    using CompoundLevelTest::forget_earlier_answers;
    using CompoundLevelTest::items_renderer;
    using CompoundLevelTest::level_may_end;
    using CompoundLevelTest::listed;
    using CompoundLevelTest::obj;
    using CompoundLevelTest::run_for;
    using CompoundLevelTest::step;

    // k_set_compound_part for the hands as the desktop hears it; the flight it added, empty when
    // none stayed.
    std::shared_ptr<gui::SetCompoundPartRenderer>
    set_hands(gui::GameDesktop& desktop, bool appear,
              std::optional<zorva::math::Vector2<float>> shift = std::nullopt) {
        // Built by hand instead of by clicking the hands, so that a row can choose the appearance
        // flag and the shift. Index 0 is the hands, first in k_clock_parts and part_0 of the
        // clock's presentation.
        auto action = std::make_shared<logic::ObjActionDataCompoundSetPart>();
        action->part_index = 0;
        action->need_appear_compound_part_and_disappear_obj = appear;
        action->pos_shift_dst = shift;
        auto payload = std::make_shared<logic::GameActionData_SetCompoundPart>(
            obj(desktop, "hands"), obj(desktop, "clock"), action);
        desktop.on_game_action(
            std::make_shared<logic::GameAction>(logic::k_set_compound_part, payload));
        // A flight that finished while being added is no longer in the list, which is how the
        // result becomes empty. The first match is returned, so a test should have one such flight
        // at a time.
        for (const auto& held : desktop.renderers())
            if (auto flight = std::dynamic_pointer_cast<gui::SetCompoundPartRenderer>(held))
                return flight;
        return nullptr;
    }
    std::shared_ptr<gui::ObjRenderer> clock_renderer(gui::GameDesktop& desktop) const {
        return std::dynamic_pointer_cast<gui::ObjRenderer>(
            desktop.renderer_of(obj(desktop, "clock").get()));
    }
    // Looks the part up through the clock's renderer and its current drawer, so the renderer must
    // still be listed when this is called. The reference points into that drawer and is valid as
    // long as the drawer lives.
    gui::CompoundOutPartDrawer& hands_part(gui::GameDesktop& desktop) const {
        auto* drawn = dynamic_cast<gui::PresentationDrawerCompound*>(
            gui::current_drawer(clock_renderer(desktop)->presentation_view()));
        EXPECT_TRUE(drawn && drawn->part_count() == 3);
        return drawn->part(0);
    }
    Point clock_on_screen(gui::GameDesktop& desktop) const {
        return zorva::game::position_to_screen(desktop.game(), obj(desktop, "clock")->position());
    }
    // Removes the list's reference and nothing more. A caller that holds its own pointer to the
    // renderer must reset it too before the renderer is destroyed.
    void drop(gui::GameDesktop& desktop, const std::shared_ptr<gui::BasicGameRenderer>& renderer) {
        Access::impl(desktop).m_renderers.remove(renderer);
    }
};

// An ASSERT inside a check leaves that lambda alone, not the test that called it; the call is
// therefore the last statement of the test body.
struct FlightCase {
    const char* name;
    std::function<void(SetCompoundPartTest&, gui::GameDesktop&)> check;
};

// Where the part flies and when its flight ends, one row per case.
const std::vector<FlightCase>& flight_cases() {
    using Test = SetCompoundPartTest;
    static const std::vector<FlightCase> cases = {
        {"no panel, a shift given: to the clock and the shift",
         [](Test& test, gui::GameDesktop& desktop) {
             const auto flight = test.set_hands(desktop, false, zorva::math::Vector2<float>{5, 7});
             ASSERT_TRUE(flight);
             EXPECT_EQ(flight->order, 505000000);
             EXPECT_FALSE(flight->to_item());
             EXPECT_FALSE(test.level_may_end());
             test.step();
             const Point clock = test.clock_on_screen(desktop);
             EXPECT_EQ(flight->flight().destination(), Point(clock.x + 5, clock.y + 7));
         }},
        {"no panel, no shift: to the corner of the part's picture",
         [](Test& test, gui::GameDesktop& desktop) {
             const auto flight = test.set_hands(desktop, false);
             ASSERT_TRUE(flight);
             EXPECT_FALSE(test.hands_part(desktop).is_shown()) << "hidden while it flies";
             test.step();
             const Point clock = test.clock_on_screen(desktop);
             // The destination is checked twice: against what the part's drawer computes, and
             // against the numbers in the object's XML, where part_0 has the shift 25;10. A clock
             // at (500, 400) on the screen would give (525, 410).
             EXPECT_EQ(flight->flight().destination(),
                       test.hands_part(desktop).picture_position(clock));
             EXPECT_EQ(flight->flight().destination(), Point(clock.x + 25, clock.y + 10));
         }},
        {"a panel answers: above it, to the part's slot; the destination freezes when it goes",
         [](Test& test, gui::GameDesktop& desktop) {
             // The panel has to be in the desktop's list before the part is set, because to_item
             // is already settled when set_hands returns.
             auto items = test.items_renderer(desktop, test.clock_element(desktop));
             ASSERT_TRUE(items);
             test.run_for(0.5f);
             const auto flight = test.set_hands(desktop, false);
             ASSERT_TRUE(flight);
             EXPECT_TRUE(flight->to_item());
             EXPECT_EQ(flight->item_index(), 0);
             EXPECT_EQ(flight->order, 546250000);
             test.step();
             EXPECT_EQ(flight->flight().destination(), items->item_position(0));
             const Point last = flight->flight().destination();
             // Both references must go, the list's and the local one, for the panel to be
             // destroyed. Two steps follow, to show that the destination neither jumps to the
             // clock nor drifts.
             test.drop(desktop, items);
             items.reset();
             test.step();
             test.step();
             EXPECT_EQ(flight->flight().destination(), last);
         }},
        {"the clock's renderer goes: finished, the part left as it is",
         [](Test& test, gui::GameDesktop& desktop) {
             const auto flight = test.set_hands(desktop, false);
             ASSERT_TRUE(flight);
             std::shared_ptr<gui::ObjRenderer> clock = test.clock_renderer(desktop);
             // The drawer outlives its renderer here, so that the part can be looked at.
             const std::shared_ptr<gui::PresentationDrawer> drawn =
                 clock->presentation_view().current_drawer();
             // Taken before the drop, since hands_part goes through the clock's renderer and could
             // not find it afterwards.
             gui::CompoundOutPartDrawer& part = test.hands_part(desktop);
             test.drop(desktop, clock);
             clock.reset();
             test.step();
             EXPECT_FALSE(test.listed(desktop, flight.get()));
             EXPECT_TRUE(flight->is_finished());
             EXPECT_FALSE(part.is_shown()) << "not touched";
         }},
        {"no appearance: finished on arrival, the part shown at once",
         [](Test& test, gui::GameDesktop& desktop) {
             // A raw pointer, so that the desktop's list keeps the flight alive and no local
             // reference prolongs it. Once the flight is unlisted the pointer is compared but not
             // dereferenced, and the level can be asked straight away.
             const gui::SetCompoundPartRenderer* flight = test.set_hands(desktop, false).get();
             ASSERT_TRUE(flight);
             int steps = 0;
             // The limit of 300 steps keeps a flight that does not end from hanging the test; the
             // check after the loop then fails because the flight is still listed.
             while (test.listed(desktop, flight) && steps++ < 300) {
                 EXPECT_FALSE(test.hands_part(desktop).is_shown());
                 test.step();
             }
             EXPECT_FALSE(test.listed(desktop, flight));
             EXPECT_TRUE(test.hands_part(desktop).is_shown());
             EXPECT_EQ(test.hands_part(desktop).appearance_alpha(), 255.0f) << "no fade-in";
             EXPECT_TRUE(test.level_may_end());
         }},
        {"with the appearance: the flying picture waits for the part's fade-in",
         [](Test& test, gui::GameDesktop& desktop) {
             auto flight = test.set_hands(desktop, true);
             ASSERT_TRUE(flight);
             bool waited = false;
             int steps = 0;
             while (test.listed(desktop, flight.get()) && steps++ < 600) {
                 gui::CompoundOutPartDrawer& part = test.hands_part(desktop);
                 // The window in which the flying picture has to wait: it has arrived, but the
                 // part's alpha has not passed the skin's 150. At alpha 100 the flight must still
                 // be unfinished; at 160 its own fade may be under way and this check no longer
                 // applies.
                 if (flight->flight().arrived() &&
                     part.state() == gui::CompoundOutPartDrawer::appearing &&
                     part.appearance_alpha() <= 150.0f) {
                     waited = true;
                     EXPECT_FALSE(flight->is_finished()) << "no fade while it waits";
                 }
                 EXPECT_FALSE(test.level_may_end());
                 test.step();
             }
             EXPECT_TRUE(waited) << "the part faded in after the arrival";
             EXPECT_FALSE(test.listed(desktop, flight.get()));
             // Released before the level is asked, so that the answer cannot come from a flight
             // this row still holds.
             flight.reset();
             EXPECT_TRUE(test.level_may_end());
         }},
        {"the hands have no renderer: no flight, finished at once, the part shown",
         [](Test& test, gui::GameDesktop& desktop) {
             test.drop(desktop, desktop.renderer_of(test.obj(desktop, "hands").get()));
             // Hidden by hand first, so that finding it shown afterwards proves that set_hands
             // showed it, although no flight took place.
             test.hands_part(desktop).hide();
             EXPECT_FALSE(test.set_hands(desktop, true)) << "finished when added";
             EXPECT_TRUE(test.hands_part(desktop).is_shown());
             EXPECT_TRUE(test.level_may_end());
         }},
    };
    return cases;
}

class SetCompoundPartFlightTest : public SetCompoundPartTest,
                                  public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SetCompoundPartFlightTest, FliesAndEndsAsTheRowSays) {
    // The parameter is an index into the rows, and at() throws when it is out of range. The trace
    // adds the row's name to a failure, which would otherwise show just the number.
    const FlightCase& row = flight_cases().at(GetParam());
    SCOPED_TRACE(row.name);
    gui::GameDesktop& desktop = clock_level();
    forget_earlier_answers();
    // The level must be free to end before the row starts; a refusal seen later then comes from
    // the flight.
    ASSERT_TRUE(level_may_end());
    row.check(*this, desktop);
}

// The upper bound is exclusive, so 0 to 7 runs rows 0 to 6. A row added to flight_cases does not
// run until this number grows with it.
INSTANTIATE_TEST_SUITE_P(Cases, SetCompoundPartFlightTest, ::testing::Range<std::size_t>(0, 7));

TEST_F(SetCompoundPartTest, TheClockMayNeitherBeTakenNorChangeWhileThePartFlies) {
    gui::GameDesktop& desktop = clock_level();
    const auto flight = set_hands(desktop, false);
    ASSERT_TRUE(flight);
    using Question = logic::GameActionData_Value<std::pair<const logic::MaterialObj*, bool>>;
    // Two kinds by two objects make four questions. Each starts as true and a listener may turn it
    // to false: the clock's must come back false, while the ring's stays true and shows that the
    // flight refuses for its own target alone.
    for (int kind : {logic::k_obj_takeable, logic::k_obj_state_change_allowed})
        for (const char* name : {"clock", "ring"}) {
            auto question =
                std::make_shared<Question>(std::make_pair(obj(desktop, name).get(), true));
            logic::GameAction action(kind, question);
            session().packet_sender().send_packet(action);
            EXPECT_EQ(question->value.second, std::string(name) != "clock") << kind << name;
        }
}

} // namespace

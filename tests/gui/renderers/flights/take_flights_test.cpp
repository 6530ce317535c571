// The flights of a taken object's picture over the group field: into a slot of the box's group
// panel while the panel slides, into the ring's entry of the task list, which stays until the
// picture arrives, the level held meanwhile; the arrival told once, a target that goes away, the
// start sound and its preload, the interface flight switched off, a flight without a picture,
// and the debug lines.
#include "gui/renderers/group_fixture.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/flights/TakeObjFlightRenderers.h"
#include "gui/tasks/TaskElementInterface.h"
#include "gui/tasks/TaskListInterface.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/sound/sound_functions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;
using MayDisappear = logic::GameActionData_Value<std::pair<const gui::TaskElementInterface*, bool>>;

// Sends a taken object's picture to a group panel's slot or to a task list entry and checks what
// the target is told, and when. The fixture writes both flights' skin nodes, finds the targets and
// steps the screens; a test then creates a flight, usually adds it to the desktop and runs it
// through arrival, fade and removal. Arrival and removal are separate moments: the target is told
// at the first, while the level and the list entry are held until the second. Tests that ask after
// the removal release their own references first.
constexpr char k_flight_nodes[] =
    "<TaskElementGroup_TakeObjRenderer rotation_speed=\"0\" size_fit_dst=\"16; 16\" "
    "sound_moving_start_file_path=\"data/sound/game/flight_start\">"
    "<moving_params accel_abs=\"4\" speed_max_abs=\"2\" back_accel_abs=\"4\"/>"
    "<image_disappearance_params alpha_dst=\"0\" alpha_speed=\"2000\"/>"
    "</TaskElementGroup_TakeObjRenderer>";

class TakeFlightTest : public gui_test::GroupLevelTest {
protected:
    void SetUp() override {
        // Joined before the base SetUp runs, so that the nodes are ready when the skin is written.
        // The group flight's node names a start sound and the task list flight's does not, a
        // difference the sound checks below rely on.
        m_menu_nodes = std::string(k_flight_nodes) + "<TaskElementInterface_TakeObjRenderer " +
                       m_interface_attributes +
                       "><moving_params accel_abs=\"4\" speed_max_abs=\"2\" "
                       "back_accel_abs=\"4\"/><image_disappearance_params alpha_dst=\"0\" "
                       "alpha_speed=\"2000\"/></TaskElementInterface_TakeObjRenderer>";
        GroupLevelTest::SetUp();
        put_sound("flight_start");
    }
    // The answer to a question comes back inside the payload, so the caller keeps its pointer and
    // reads the value after the call.
    void send(int kind, const std::shared_ptr<logic::GameActionData>& payload) const {
        logic::GameAction action(kind, payload);
        session().packet_sender().send_packet(action);
    }
    // The size matters to the tests: half of 20 is 10, so a picture placed at (100, 600) starts
    // its flight with its centre at (110, 610).
    static std::shared_ptr<Lumo::Image> picture() {
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(20, 20);
        image->clear();
        return image;
    }
    // The group's panel filled and open.
    std::shared_ptr<gui::TaskElementGroupElementsRenderer> open_panel(gui::GameDesktop& desktop) {
        auto renderer = group_renderer(desktop);
        // A function that returns a value cannot use ASSERT, so a missing renderer is recorded
        // here and callers assert the result again.
        EXPECT_TRUE(renderer);
        // Away from the slots, so that no tooltip holds the level.
        move_mouse(5, 5);
        run_for(0.6f);
        return renderer;
    }
    // Steps until the flight has arrived; false when it does not within the seconds.
    bool fly(const gui::TakeObjFlightRenderer& flight, float seconds) const {
        // Time is counted in whole screen steps; with steps of 10 ms, 5 seconds would allow about
        // 500. Arrival is tested before stepping, so the loop stops on the step that brings it and
        // the fade is still ahead for the caller to examine.
        const float step_seconds = static_cast<float>(screens().step_ms()) / 1000.0f;
        for (float t = 0; t < seconds && !flight.arrived(); t += step_seconds)
            step();
        return flight.arrived();
    }
    // The ring's entry of the task list, once shown.
    std::shared_ptr<gui::TaskElementInterface> ring_entry(gui::GameDesktop& desktop) const {
        const std::shared_ptr<logic::TaskList> list = desktop.game().task_list();
        if (!list)
            return nullptr;
        // The question goes to the desktop, and the entry that shows this manager's element puts
        // itself into the payload as a weak pointer. When nothing answers, lock() gives null.
        auto asked = std::make_shared<gui::GameAction_GetTaskElementInterface>(
            list->element_manager(0).get());
        desktop.on_game_action(
            std::make_shared<logic::GameAction>(logic::k_find_task_element_view, asked));
        return asked->element_interface.lock();
    }

    // The ring taken as its entry of the task list wants it: the take effects asked for.
    std::vector<std::string> take_listed_ring(gui::GameDesktop& desktop) const {
        std::vector<std::string> effects;
        // The hook captures the local vector by reference, so it has to be cleared before this
        // function returns. That is why a missing ring skips the action but does not return early.
        Access::impl(desktop).m_on_take_effect = [&](const std::string& effect) {
            effects.push_back(effect);
        };
        const auto ring = desktop.game().find_obj(zorva::BasicStrDup("ring"));
        EXPECT_TRUE(ring);
        if (ring)
            desktop.on_game_action(std::make_shared<logic::GameAction>(
                logic::k_take_obj,
                std::make_shared<logic::GameActionTakeObj>(
                    ring.get(), desktop.game().task_list()->element_manager(0).get(), false)));
        Access::impl(desktop).m_on_take_effect = nullptr;
        return effects;
    }

    // Attributes of the task list flight's node, read once in SetUp. A derived fixture has to
    // change them before it calls this class's SetUp.
    std::string m_interface_attributes = "enabled=\"true\"";
};

TEST_F(TakeFlightTest, APictureFliesIntoItsSlotAndFollowsThePanelAsItSlides) {
    gui::GameDesktop& desktop = group_level();
    const auto group = open_panel(desktop);
    ASSERT_TRUE(group);
    forget_earlier_answers();
    ASSERT_EQ(group->items_count(), 3);
    // The click closes the panel, so that the flight has to open it again by itself.
    send(logic::k_obj_click, std::make_shared<logic::GameActionData_ObjClick>(
                                 desktop.game().find_obj(zorva::BasicStrDup("box")).get()));
    run_for(0.6f);
    ASSERT_FALSE(group->panel().all_visible()) << "closed by the click";
    const auto box = group->item_box(1);
    const Point at = group->item_position(1);
    // The distance from the slot's position to the middle of its box. It stays the same while the
    // panel slides, so the destination can be checked later from the new position: a position of
    // (10, 20) with a box from there to (26, 36) gives an offset of (8, 8).
    const Point offset((box.left + box.right) / 2 - at.x, (box.top + box.bottom) / 2 - at.y);

    // Recording begins before the flight is made, so that its start sound cannot be missed.
    gui_test::RecordedSounds sounds;
    auto made =
        gui::TaskElementGroup_TakeObjRenderer::create(desktop, picture(), {100, 600}, group, 1);
    auto flight = std::dynamic_pointer_cast<gui::TaskElementGroup_TakeObjRenderer>(made);
    ASSERT_TRUE(flight);
    desktop.add_renderer(flight);
    EXPECT_EQ(flight->order, 546250000);
    EXPECT_EQ(flight->layer, group->layer);
    EXPECT_EQ(flight->mover().start_point(), Point(110, 610)) << "the picture's centre";
    EXPECT_FALSE(group->item_shown(1));
    EXPECT_EQ(sounds.played("flight_start"), 1);
    EXPECT_FALSE(level_may_end());
    run_for(0.1f);
    EXPECT_TRUE(group->panel().all_visible()) << "opened for the flight";

    // Moves the slots in mid-flight. A flight that had fixed its destination at the start would
    // land at the old place and fail the comparison with the moved position.
    m_element->items_drawer_shift = {50.0f, 30.0f};
    ASSERT_TRUE(fly(*flight, 5.0f));
    const Point moved = group->item_position(1);
    EXPECT_NE(moved, at) << "the panel slid";
    EXPECT_EQ(flight->mover().destination(), Point(moved.x + offset.x, moved.y + offset.y));
    EXPECT_TRUE(group->item_shown(1)) << "told on arrival";

    // The fade goes on; the slot is not told a second time.
    group->set_item_shown(1, false);
    step();
    EXPECT_FALSE(flight->is_finished());
    EXPECT_FALSE(group->item_shown(1));
    group->set_item_shown(1, true);
    // Well beyond the fade: from 255 to 0 at an alpha speed of 2000 takes about 0.13 seconds.
    run_for(1.0f);
    EXPECT_FALSE(listed(desktop, flight.get())) << "faded and dropped";
    // Both pointers share the one renderer, so both have to be released before the level is asked
    // again.
    made.reset();
    flight.reset();
    EXPECT_TRUE(level_may_end()) << "once gone";
    EXPECT_EQ(sounds.played("flight_start"), 1) << "once";
}

TEST_F(TakeFlightTest, AFlightWhoseTargetGoesAwayEndsAtItsLastDestination) {
    gui::GameDesktop& desktop = group_level();
    const auto group = open_panel(desktop);
    ASSERT_TRUE(group);
    forget_earlier_answers();
    // A panel without a manager that is not added to the desktop, so this pointer is its one
    // lasting owner. Resetting it destroys the target, while the level's real group panel stays.
    auto loose = std::make_shared<gui::TaskElementGroupElementsRenderer>(
        desktop, std::weak_ptr<logic::TaskElementGroupElementsManager>());
    auto flight = std::dynamic_pointer_cast<gui::TakeObjFlightRenderer>(
        gui::TaskElementGroup_TakeObjRenderer::create(desktop, picture(), {100, 600}, loose, 0));
    ASSERT_TRUE(flight);
    desktop.add_renderer(flight);
    // One step with the target alive gives the flight a destination to fall back on once the panel
    // is gone.
    step();
    const Point last = flight->mover().destination();
    loose.reset();
    EXPECT_EQ(flight->target_position(), last);
    ASSERT_TRUE(fly(*flight, 5.0f));
    EXPECT_EQ(flight->mover().destination(), last);
    run_for(1.0f);
    EXPECT_FALSE(listed(desktop, flight.get()));
}

TEST_F(TakeFlightTest, AFlightWithoutAPictureTellsItsSlotAtOnceAndEnds) {
    gui::GameDesktop& desktop = group_level();
    const auto group = open_panel(desktop);
    ASSERT_TRUE(group);
    forget_earlier_answers();
    // Neither added nor stepped: creation itself must finish the flight and show the slot, or a
    // slot waiting for a picture that does not exist would stay hidden.
    auto flight =
        gui::TaskElementGroup_TakeObjRenderer::create(desktop, nullptr, {100, 600}, group, 0);
    ASSERT_TRUE(flight);
    EXPECT_TRUE(flight->is_finished());
    EXPECT_TRUE(group->item_shown(0));
    EXPECT_TRUE(level_may_end());
    const auto entry = ring_entry(desktop);
    ASSERT_TRUE(entry);
    auto to_list =
        gui::TaskElementInterface_TakeObjRenderer::create(desktop, nullptr, {0, 0}, entry);
    EXPECT_TRUE(to_list->is_finished());
    EXPECT_TRUE(entry->effect_enabled);
    // Seeded with true, so an unchanged value means that nobody objected. Both flights are still
    // held at this point, which shows that a finished one does not hold the entry even while it
    // exists.
    auto may = std::make_shared<MayDisappear>(std::make_pair(entry.get(), true));
    send(logic::k_task_list_element_may_disappear, may);
    EXPECT_TRUE(may->value.second);
    EXPECT_TRUE(level_may_end());
}

TEST_F(TakeFlightTest, TheTaskListEntryStaysUntilThePictureHasArrived) {
    gui::GameDesktop& desktop = group_level();
    move_mouse(5, 5);
    run_for(1.0f);
    forget_earlier_answers();
    const auto entry = ring_entry(desktop);
    ASSERT_TRUE(entry);
    // Any second entry of the list, called on the spot to serve as the control: the flight must
    // hold its own entry and leave this one free to disappear.
    const auto other = [&]() -> std::shared_ptr<gui::TaskElementInterface> {
        for (const auto& view : desktop.interface()->task_list()->elements())
            if (view != entry)
                return view;
        return nullptr;
    }();
    ASSERT_TRUE(other);
    ASSERT_TRUE(gui::TaskElementInterface_TakeObjRenderer::is_enabled());
    gui_test::RecordedSounds sounds;
    auto made =
        gui::TaskElementInterface_TakeObjRenderer::create(desktop, picture(), {500, 100}, entry);
    auto flight = std::dynamic_pointer_cast<gui::TaskElementInterface_TakeObjRenderer>(made);
    ASSERT_TRUE(flight);
    desktop.add_renderer(flight);
    // The layer here is a fixed -1, whereas the slot flight takes over the layer of its panel.
    EXPECT_EQ(flight->layer, -1);
    EXPECT_EQ(flight->order, 825000000);
    EXPECT_EQ(sounds.played(""), 0) << "no start sound named";
    EXPECT_FALSE(entry->effect_enabled);
    // Makes a new question for each call, so that a refusal from an earlier one cannot carry over
    // into the next.
    const auto may_leave = [&](const gui::TaskElementInterface* view) {
        auto may = std::make_shared<MayDisappear>(std::make_pair(view, true));
        send(logic::k_task_list_element_may_disappear, may);
        return may->value.second;
    };
    EXPECT_FALSE(may_leave(entry.get()));
    EXPECT_TRUE(may_leave(other.get()));
    EXPECT_FALSE(level_may_end());
    ASSERT_TRUE(fly(*flight, 5.0f));
    // Size and position are read after the arrival, so an entry that moved during the flight is
    // compared where it is now. One at (20, 700) measuring 40 by 30 would be met at its centre,
    // (40, 715).
    const auto size = entry->size();
    EXPECT_EQ(flight->mover().destination(),
              Point(entry->position().x + static_cast<float>(size.width) / 2,
                    entry->position().y + static_cast<float>(size.height) / 2));
    EXPECT_TRUE(entry->effect_enabled) << "told on arrival";
    EXPECT_FALSE(may_leave(entry.get())) << "while the picture fades";
    run_for(1.0f);
    EXPECT_FALSE(listed(desktop, flight.get()));
    made.reset();
    flight.reset();
    EXPECT_TRUE(may_leave(entry.get())) << "once gone";
    EXPECT_TRUE(level_may_end());
}

} // namespace

namespace {

// The flights' start sounds are read from the skin on the main thread; a level's preparation
// loads them into its own cache with the desktop's other sounds.
TEST_F(TakeFlightTest, PreloadingLoadsTheStartSoundIntoTheGivenCache) {
    start();
    EXPECT_EQ(gui::TaskElementGroup_TakeObjRenderer::start_sound(), "data/sound/game/flight_start");
    EXPECT_EQ(gui::TaskElementInterface_TakeObjRenderer::start_sound(), "")
        << "no sound named for the task-list flight";
    // The baseline: a cache preloaded with an empty list holds just what preload_sounds brings by
    // itself. Comparing with it, instead of with a fixed number, keeps the test independent of the
    // desktop's other sounds.
    zorva::game::lib::ImagesCache without;
    gui::GameDesktop::preload_sounds(without, {});
    zorva::game::lib::ImagesCache cache;
    gui::GameDesktop::preload_sounds(cache, gui::GameDesktop::skin_sounds_to_preload());
    EXPECT_EQ(cache.sounds_count(), without.sounds_count() + 1);
    // A valid id with an unchanged count shows that the sound was found in the cache and not added
    // by this request.
    EXPECT_NE(cache.load_sound("data/sound/game/flight_start", false,
                               zorva::game::lib::ImagesCache::check_none),
              zorva::lumo::incorrect_sound_id());
    EXPECT_EQ(cache.sounds_count(), without.sounds_count() + 1) << "it was there already";
}

class TakeFlightSwitchedOffTest : public TakeFlightTest {
protected:
    void SetUp() override {
        // Cleared before the base SetUp builds the node. The node and its moving parameters
        // remain, so the test covers a missing attribute and not a missing node.
        m_interface_attributes.clear();
        TakeFlightTest::SetUp();
    }
};

TEST_F(TakeFlightSwitchedOffTest, WithoutEnabledTheTaskListFlightIsNeverMade) {
    gui::GameDesktop& desktop = group_level();
    run_for(1.0f);
    EXPECT_FALSE(gui::TaskElementInterface_TakeObjRenderer::is_enabled());
    const std::vector<std::string> effects = take_listed_ring(desktop);
    // Other take effects are allowed here. The list of effects may also be empty, so the renderers
    // themselves are searched as well.
    for (const std::string& effect : effects)
        EXPECT_NE(effect, "TaskElementInterface_TakeObjRenderer");
    for (const auto& renderer : desktop.renderers())
        EXPECT_FALSE(
            std::dynamic_pointer_cast<gui::TaskElementInterface_TakeObjRenderer>(renderer));
}

TEST_F(TakeFlightTest, ATakeOfAListedObjectMakesTheTaskListFlightWhenEnabled) {
    gui::GameDesktop& desktop = group_level();
    run_for(1.0f);
    const std::vector<std::string> effects = take_listed_ring(desktop);
    // Compares the whole list, so a second effect or a repeated one fails too.
    EXPECT_EQ(effects, (std::vector<std::string>{"TaskElementInterface_TakeObjRenderer"}));
    int flights = 0;
    // The comparison binds tighter than the addition, so each renderer adds 1 when the cast
    // succeeds and 0 when it does not.
    for (const auto& renderer : desktop.renderers())
        flights += std::dynamic_pointer_cast<gui::TaskElementInterface_TakeObjRenderer>(renderer) !=
                   nullptr;
    EXPECT_EQ(flights, 1);
}

TEST_F(TakeFlightTest, TheDebugLinesShowTheFlightsPathAndWhereThePictureIs) {
    gui::GameDesktop& desktop = group_level();
    const auto group = open_panel(desktop);
    ASSERT_TRUE(group);
    set_config("debug/@debug_out", "true");
    auto flight = std::dynamic_pointer_cast<gui::TakeObjFlightRenderer>(
        gui::TaskElementGroup_TakeObjRenderer::create(desktop, picture(), {100, 600}, group, 0));
    ASSERT_TRUE(flight);
    // The flight is updated and drawn directly and is not added to the desktop, so the frame
    // receives its drawing alone. The update moves it on from its start before the lines are
    // drawn.
    flight->update(0.1f);
    auto frame = std::make_shared<Lumo::MemoryImage>();
    frame->Create(1024, 768);
    frame->clear();
    {
        // The inner scope ends the drawing object's life before the frame's pixels are read.
        Lumo::Graphics g(frame.get());
        flight->draw(g);
    }
    set_config("debug/@debug_out", "false");
    ASSERT_TRUE(
        gui_test::write_look_picture("take_flight_debug_lines.png", frame->GetBits(), 1024, 768));
    // The colour's channel (16 red, 8 green) drawn bright, the others dark, at the point or
    // next to it, as a line's rounding leaves it.
    const auto drawn_near = [&](Point at, int channel) {
        // Looks at the nine pixels around the point, indexed row by row in a frame 1024 wide, so
        // the point has to lie at least one pixel inside the edges. For channel 16, 0xFFFF0000
        // matches; white does not, because its green and blue are bright as well.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint32_t pixel = frame->GetBits()[(static_cast<int>(at.y) + dy) * 1024 +
                                                             static_cast<int>(at.x) + dx];
                bool match = true;
                for (const int shift : {16, 8, 0}) {
                    const std::uint32_t value = (pixel >> shift) & 0xFFu;
                    match = match && (shift == channel ? value > 200u : value < 50u);
                }
                if (match)
                    return true;
            }
        return false;
    };
    const Point from = flight->mover().start_point();
    const Point to = flight->mover().destination();
    EXPECT_TRUE(drawn_near({(from.x + to.x) / 2, (from.y + to.y) / 2}, 16)) << "the red path";
    const Point centre = flight->mover().current_centre();
    // The centre is cut to whole pixels before going 9 up, to a point on the cross's upper arm:
    // (110.7, 612.4) becomes (110, 603).
    const Point arm(static_cast<float>(static_cast<int>(centre.x)),
                    static_cast<float>(static_cast<int>(centre.y)) - 9);
    EXPECT_TRUE(drawn_near(arm, 8)) << "the green cross";
}

} // namespace

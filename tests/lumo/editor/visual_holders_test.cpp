/*
 * Feeds the visual holders manager mouse, wheel, key and character calls and checks which holders
 * are picked, selected, moved, undone and highlighted. The fixture makes the manager the current
 * instance, so holders a test constructs join it by themselves; a property window double supplies
 * the selection. Modifiers travel two paths: hold and release change what GetKeyState sees, while
 * on_key_down and on_key_up tell the manager of a key. Listeners write into one log that a test
 * takes and compares in order. The last two tests check how the music functions give out ids and
 * pass calls on.
 */
#include "lumo/editor/key_window.h"
#include "lumo/picture.h"
#include "lumo/properties/fake_property_window.h"
#include "lumo/properties/property_registry_fixture.h"

#include "lumo/editor/LumoVisualHoldersManager.h"
#include "lumo/editor/music_functions.h"
#include "lumo/properties/PropertyWindow.h"
#include "lumo/properties/RectanglePropertyHolder.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/music/MusicInterface.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/module.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"

#include "framework/services/music/BassMusicInterface.h"
#include "platform/win32/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using zorva::lumo::LumoVisualHoldersEventListener;
using zorva::lumo::LumoVisualHoldersManager;
using zorva::lumo::RectanglePropertyHolder;
using Calls = std::vector<std::string>;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;
namespace key = win::input::key;

// Writes what it hears into a log shared by all listeners of a test.
class LoggingListener : public LumoVisualHoldersEventListener {
public:
    // The log is kept by reference, so it has to outlive the listener, including the share of it
    // that the manager holds.
    LoggingListener(std::string name, Calls& log) : m_name(std::move(name)), m_log(log) {}

    void on_key_down(RectanglePropertyHolder*, int key) override {
        m_log.push_back(m_name + " key " + std::to_string(key));
    }
    void on_char(RectanglePropertyHolder*, wchar_t ch) override {
        // Narrowing to char is enough for the characters sent here: 'x', 'y' and the control
        // character 26, which shows up in the log as \x1a.
        m_log.push_back(m_name + " char " + std::string(1, static_cast<char>(ch)));
    }
    void on_selected(RectanglePropertyHolder*) override { m_log.push_back(m_name + " selected"); }
    void on_deselected(RectanglePropertyHolder*) override {
        m_log.push_back(m_name + " deselected");
    }

private:
    std::string m_name;
    Calls& m_log;
};

// A holder that reports itself as not shown: picking passes over it, but once selected it is still
// nudged and highlighted.
class HiddenHolder : public RectanglePropertyHolder {
public:
    using RectanglePropertyHolder::RectanglePropertyHolder;
    bool is_shown() override { return false; }
};

// The property window double, whose selection follows what it is told, as a window's would.
class FollowingWindow : public lumo_test::FakeWindow {
public:
    // The base call comes first and records the call for m_fake.take(); the selection is then
    // replaced, so the manager's next look at the window finds the new sets.
    void select_sets(const zorva::prop_wnd::SetList& sets) override {
        FakeWindow::select_sets(sets);
        selection = sets;
    }
    // Adding is a union: a set already selected keeps its place and is not entered twice. With b
    // selected, adding a and its namesake gives three sets in the order b, a, a.
    void add_sets(const zorva::prop_wnd::SetList& sets) override {
        FakeWindow::add_sets(sets);
        for (zorva::properties::Properties* set : sets)
            if (std::find(selection.begin(), selection.end(), set) == selection.end())
                selection.push_back(set);
    }
    void clear_selection() override {
        FakeWindow::clear_selection();
        selection.clear();
    }
};

// Owns the application, the manager and the input doubles of one test. The property window double
// stays out of play until a test calls m_fake.install(), so a test can also run without a window.
class VisualHoldersTest : public lumo_test::PropertyRegistryTest {
protected:
    // The application exists before the manager, whose canvas covers its 320 by 200 screen when
    // activated. The instance is set last, and holders must not be constructed before that if they
    // are to join this manager.
    void SetUp() override {
        PropertyRegistryTest::SetUp();
        m_app = std::make_unique<lumo_test::TestApp>();
        m_app->m_width = 320;
        m_app->m_height = 200;
        m_manager = std::make_unique<LumoVisualHoldersManager>();
        LumoVisualHoldersManager::set_instance(m_manager.get());
    }
    // Order matters: the window goes while its double is still installed, and the manager goes
    // before the application whose widget manager may still hold its canvas. Tests may have reset
    // the manager already; a second reset does nothing.
    void TearDown() override {
        zorva::lumo::destroy_property_window();
        m_fake.uninstall();
        m_manager.reset();
        // Destroying the manager must also clear the instance pointer, or a holder made by a later
        // test would reach a dead manager.
        EXPECT_EQ(LumoVisualHoldersManager::instance(), nullptr);
        m_app.reset();
        // Closing the key window also resets the input state, so a key still held when a test ends
        // early does not leak into the next one.
        m_keys.close();
        PropertyRegistryTest::TearDown();
    }

    // The result may be dropped: the manager's own share keeps the listener alive as long as its
    // holder is registered.
    std::shared_ptr<LoggingListener> listen(RectanglePropertyHolder& holder, const char* name) {
        auto listener = std::make_shared<LoggingListener>(name, m_log);
        m_manager->add_listener(&holder, listener);
        return listener;
    }
    // Keys held down as GetKeyState sees them: through a window's queue.
    win::testing::ScriptedInput keyboard() { return m_keys.keyboard(); }
    static void pump() { lumo_test::KeyWindow::pump(); }
    // Swapping empties m_log but leaves the object in place, so the listeners' references stay
    // good and the next take returns just what came after this one.
    Calls take() {
        Calls log;
        log.swap(m_log);
        return log;
    }

    // The keys as GetKeyState sees them.
    void hold(int code) {
        // The pump is what makes the key count as held, since GetKeyState follows messages taken
        // from the queue. The manager itself is told nothing here; a test that needs the key
        // message calls on_key_down as well.
        keyboard().key_down(code);
        pump();
    }
    void release(int code) {
        // As with hold, the manager does not hear of the release. Where a Shift drag has to end as
        // one recorded move, the test follows this with on_key_up(VK_SHIFT).
        keyboard().key_up(code);
        pump();
    }
    // The property window selects the holders' sets, in this order.
    void select(std::initializer_list<RectanglePropertyHolder*> holders) {
        // Writes the double's selection directly, so neither its call log nor the manager notices;
        // the manager finds the change when it next asks the window.
        m_fake.selection.clear();
        for (RectanglePropertyHolder* holder : holders)
            m_fake.selection.push_back(holder->properties());
    }
    static std::string at(RectanglePropertyHolder& holder) {
        const Point position = holder.position();
        return std::to_string(position.x) + "," + std::to_string(position.y);
    }

    std::unique_ptr<lumo_test::TestApp> m_app;
    std::unique_ptr<LumoVisualHoldersManager> m_manager;
    lumo_test::KeyWindow m_keys;
    FollowingWindow m_fake;
    Calls m_log;
};

// Registering a holder a second time moves it to the end instead of listing it twice, and
// destroying a holder unregisters it and releases its listeners.
TEST_F(VisualHoldersTest, HoldersJoinOnceAndLeaveWithTheirListeners) {
    auto first = std::make_unique<RectanglePropertyHolder>("a", true);
    RectanglePropertyHolder second("b", true);
    EXPECT_EQ(m_manager->holders(), (std::vector<RectanglePropertyHolder*>{first.get(), &second}));
    m_manager->register_holder(first.get()); // again: to the end, once
    EXPECT_EQ(m_manager->holders(), (std::vector<RectanglePropertyHolder*>{&second, first.get()}));
    // The shared pointer returned by listen dies at the end of this statement, leaving the
    // manager's share as the one that must go with the holder.
    std::weak_ptr<LoggingListener> watch = listen(*first, "first");
    first.reset();
    EXPECT_EQ(m_manager->holders(), (std::vector<RectanglePropertyHolder*>{&second}));
    EXPECT_TRUE(watch.expired());
}

// A listener starts with the modifier state of the moment it is added and is then kept up to date
// by the manager's key calls.
TEST_F(VisualHoldersTest, ListenersFollowTheControlAndShiftKeys) {
    RectanglePropertyHolder holder("a", true);
    win::testing::ScriptedInput input = keyboard();
    input.key_down(key::left_ctrl);
    pump();
    auto held = listen(holder, "held");
    input.key_up(key::left_ctrl);
    pump();
    auto free = listen(holder, "free");
    EXPECT_TRUE(held->control_down()); // the state when it was added
    EXPECT_FALSE(free->control_down());

    // The scripted Ctrl is already up at this point, so the flag has to come from the key message
    // itself and not from GetKeyState.
    m_manager->on_key_down(win::VK_CONTROL);
    EXPECT_TRUE(held->control_down() && free->control_down());
    m_manager->on_key_up(win::VK_CONTROL);
    EXPECT_FALSE(held->control_down() || free->control_down());

    input.key_down(key::left_shift);
    pump();
    // Shift is read from the key state on an ordinary key press: 'A' with Shift held sets the
    // flag, and 'A' after the release clears it.
    m_manager->on_key_down('A');
    EXPECT_TRUE(held->shift_down() && free->shift_down());
    input.key_up(key::left_shift);
    pump();
    m_manager->on_key_down('A');
    EXPECT_FALSE(held->shift_down());
}

TEST_F(VisualHoldersTest, RightClicksSelectWithThePropertyWindowAndTellTheListeners) {
    m_fake.install();
    // Selecting goes by name, so one click on a picks up two sets. That is why the window's log
    // below says a,a and three sets are counted with b.
    put(m_lang, "a", "text", "x"); // a's namesake among the language sets
    RectanglePropertyHolder a("a", Point(10, 10), Size(50, 50), true);
    RectanglePropertyHolder b("b", Point(100, 10), Size(50, 50), true);
    listen(a, "a");
    listen(b, "b");
    m_manager->on_mouse_down(20, 20, 1);
    m_manager->on_key_down('X');
    m_manager->on_char(L'x');
    m_manager->on_mouse_down(120, 20, 1);
    m_manager->on_mouse_down(5, 5, 0); // the left button selects nothing
    m_manager->on_mouse_up(5, 5, 0);
    m_manager->on_mouse_down(5, 5, 2);
    // The key is logged as a number, 'X' being 88. The old selection is deselected before the new
    // one is selected, and the left click at 5,5, beside both holders, leaves b selected.
    EXPECT_EQ(take(), (Calls{"a selected", "a key 88", "a char x", "a deselected", "b selected"}));

    hold(key::left_ctrl);
    m_manager->on_mouse_down(30, 30, 1); // with Ctrl: added
    release(key::left_ctrl);
    // Even a pure addition is told as a full change: b is deselected, then b and a are selected in
    // the window's order. The listener of a hears it once although two sets carry its name.
    EXPECT_EQ(take(), (Calls{"b deselected", "b selected", "a selected"}));
    EXPECT_EQ(m_manager->selected_sets().size(), 3u); // a's namesake too
    m_manager->on_mouse_down(300, 150, 1);            // beside every holder
    EXPECT_EQ(take(), (Calls{"b deselected", "a deselected"}));
    // A plain right click selects and then shows the sets at the mouse position; with Ctrl the
    // sets are added without being shown, and a click beside the holders clears.
    EXPECT_EQ(m_fake.take(),
              (Calls{"set_callback", "select_sets a,a", "show_sets a,a at 20,20", "select_sets b",
                     "show_sets b at 120,20", "add_sets a,a", "clear_selection"}));

    // The window's own selection wins, whatever was clicked.
    select({&b});
    // The selection set behind the manager's back is in force for the next character: it goes to
    // b, and no selected call is made for the change.
    m_manager->on_mouse_down(300, 150, 0);
    m_manager->on_char(L'y');
    EXPECT_EQ(take(), (Calls{"b char y"}));
}

// Without a property window nothing is selected: the right clicks and the keys move nothing.
TEST_F(VisualHoldersTest, WithoutAWindowRightClicksSelectNothing) {
    // With the module gone there is no window to ask, so a right click on a holder must leave the
    // selection empty rather than fall back to one of the manager's own.
    win::remove_module("property_wnd"); // also when the built-in one was registered before
    RectanglePropertyHolder a("a", Point(10, 10), Size(50, 50), true);
    listen(a, "a");
    m_manager->on_mouse_down(20, 20, 1);
    EXPECT_TRUE(m_manager->selected_sets().empty());
    hold(key::left_shift);
    m_manager->on_key_down(win::VK_RIGHT);
    release(key::left_shift);
    m_manager->on_key_up(win::VK_RIGHT);
    EXPECT_EQ(at(a), "10,10");
    EXPECT_EQ(take(), Calls{});
}

// The list order is the front-to-back order: the first shown holder that contains the point is
// picked. A wheel step up brings the last holder to the front, a step down sends the first to the
// end.
TEST_F(VisualHoldersTest, PickingTakesTheFrontShownHolderAndTheWheelReorders) {
    HiddenHolder hidden("h", Point(0, 0), Size(100, 100), true);
    RectanglePropertyHolder a("a", Point(10, 10), Size(50, 50), true);
    RectanglePropertyHolder b("b", Point(30, 30), Size(50, 50), true);
    using Order = std::vector<RectanglePropertyHolder*>;
    struct Step {
        int wheel;
        Order order;
        RectanglePropertyHolder* picked;
    };
    // The steps build on each other. From hidden, a, b, one step up gives b, hidden, a and the
    // next gives a, b, hidden; the step down then returns to b, hidden, a. The point 40,40 lies in
    // all three, so the order alone decides.
    const Step steps[] = {
        {0, {&hidden, &a, &b}, &a}, // the first registered
        {120, {&b, &hidden, &a}, &b},
        {120, {&a, &b, &hidden}, &a},
        {-120, {&b, &hidden, &a}, &b},
    };
    m_manager->on_mouse_move(40, 40);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.wheel);
        m_manager->on_mouse_wheel(step.wheel);
        EXPECT_EQ(m_manager->holders(), step.order);
        EXPECT_EQ(m_manager->holder_at(40, 40), step.picked);
    }
    EXPECT_EQ(m_manager->holder_at(5, 5), nullptr);   // only the hidden one lies there
    EXPECT_EQ(m_manager->holder_at(80, 80), nullptr); // right and bottom edges are outside
    // b starts at 30 and is 50 wide, so 79 is its last pixel and 80 is already outside.
    EXPECT_EQ(m_manager->holder_at(79, 79), &b);
}

// Mouse moves between press and release add up to one undo step, and the step survives an undo so
// that it can be done again.
TEST_F(VisualHoldersTest, ADragIsOneMoveForUndoAndRedo) {
    m_fake.install();
    RectanglePropertyHolder a("a", Point(10, 10), Size(50, 50), true);
    m_manager->on_mouse_down(20, 20, 0);
    // The offset counts from the press at 20: the drags to 24 and 30 move a by 10 in all, from 10
    // to 20.
    m_manager->on_mouse_drag(24, 20);
    m_manager->on_mouse_drag(30, 20);
    m_manager->on_mouse_up(30, 20, 0);
    EXPECT_EQ(at(a), "20,10");
    m_manager->on_mouse_down(25, 15, 0); // pressed and released in place: nothing recorded
    m_manager->on_mouse_up(25, 15, 0);
    // Character 26 is what Ctrl+Z types. One call takes back the whole drag; had the click in
    // place been recorded, this call would have used up an empty step and left a at 20,10.
    m_manager->on_char(26);
    EXPECT_EQ(at(a), "10,10");
    m_manager->on_char(26); // nothing more to undo
    EXPECT_EQ(at(a), "10,10");
    // With Shift held the same character means redo. Shift stays down after it, because the drag
    // of both holders below needs it too.
    hold(key::left_shift);
    m_manager->on_char(26);
    EXPECT_EQ(at(a), "20,10");
    m_manager->on_char(26); // nothing more to redo
    EXPECT_EQ(at(a), "20,10");

    // With Shift every selected holder goes, in one move that grows until a key is released.
    RectanglePropertyHolder b("b", Point(100, 10), Size(50, 50), true);
    select({&a, &b});
    // The press is beside both holders: with Shift a drag moves the selection from wherever it
    // starts. From 200,150 to 205,152 is 5 right and 2 down, so a goes from 20,10 to 25,12 and b
    // from 100,10 to 105,12.
    m_manager->on_mouse_down(200, 150, 0);
    m_manager->on_mouse_drag(203, 150);
    m_manager->on_mouse_drag(205, 152);
    m_manager->on_mouse_up(205, 152, 0);
    release(key::left_shift);
    m_manager->on_key_up(win::VK_SHIFT);
    EXPECT_EQ(at(a) + " " + at(b), "25,12 105,12");
    m_manager->on_char(26);
    EXPECT_EQ(at(a) + " " + at(b), "20,10 100,10");
}

// Arrow presses are grouped into one undo step until an arrow is released, so tapping a key gives
// one step per tap.
TEST_F(VisualHoldersTest, ShiftArrowsNudgeAPixelPerKeyPress) {
    m_fake.install();
    RectanglePropertyHolder a("a", Point(10, 10), Size(50, 50), true);
    RectanglePropertyHolder b("b", Point(100, 10), Size(50, 50), true);
    select({&a, &b});
    hold(key::left_shift);
    for (int i = 0; i < 4; ++i) {
        m_manager->on_key_down(win::VK_RIGHT);
        m_manager->on_key_up(win::VK_RIGHT);
    }
    // Up and Left come without a release between them and are recorded together. Four taps right
    // gave 14,10 for a, and this pair makes it 13,9.
    m_manager->on_key_down(win::VK_UP);
    m_manager->on_key_down(win::VK_LEFT); // one move until the release
    m_manager->on_key_up(win::VK_LEFT);
    release(key::left_shift);
    EXPECT_EQ(at(a) + " " + at(b), "13,9 103,9");
    // The first undo takes back Up and Left together, the next four one tap each, and the sixth
    // finds nothing left and changes nothing.
    const char* undone[] = {"14,10 104,10", "13,10 103,10", "12,10 102,10",
                            "11,10 101,10", "10,10 100,10", "10,10 100,10"};
    for (const char* expected : undone) {
        m_manager->on_char(26);
        EXPECT_EQ(at(a) + " " + at(b), expected);
    }
}

// Each arrow lines up the matching edge of the other selected holders with that of the first one,
// which stays put. Order in the selection therefore matters.
TEST_F(VisualHoldersTest, CtrlArrowsAlignToTheFirstSelectedHolderWithoutUndo) {
    m_fake.install();
    RectanglePropertyHolder a("a", Point(50, 50), Size(50, 50), true);
    RectanglePropertyHolder b("b", Point(150, 30), Size(40, 40), true);
    RectanglePropertyHolder c("c", Point(5, 5), Size(60, 70), true);
    struct Case {
        int key;
        const char* positions; // of a, b and c
    };
    // The rows are cumulative. The bottom edge of a is 50 + 50 = 100, so Down puts b, 40 high, at
    // y 60 and c, 70 high, at y 30. Right does the same with the widths: b, 40 wide, goes to x 60
    // and c, 60 wide, to x 40.
    const Case cases[] = {
        {win::VK_DOWN, "50,50 150,60 5,30"},
        {win::VK_UP, "50,50 150,50 5,50"},
        {win::VK_LEFT, "50,50 50,50 50,50"},
        {win::VK_RIGHT, "50,50 60,50 40,50"},
    };
    select({&a, &b, &c});
    hold(key::left_ctrl);
    for (const Case& step : cases) {
        SCOPED_TRACE(step.key);
        m_manager->on_key_down(step.key);
        m_manager->on_key_up(step.key);
        EXPECT_EQ(at(a) + " " + at(b) + " " + at(c), step.positions);
    }
    release(key::left_ctrl);
    // Alignment records no step, so the undo finds nothing and the positions of the last row
    // remain.
    m_manager->on_char(26);
    EXPECT_EQ(at(a) + " " + at(b) + " " + at(c), "50,50 60,50 40,50");
}

// Destroying a holder must remove it from the hover state and from the recorded moves, since both
// would otherwise keep a pointer to it.
TEST_F(VisualHoldersTest, AnUnregisteredHolderLeavesTheMoves) {
    RectanglePropertyHolder a("a", Point(10, 10), Size(50, 50), true);
    auto b = std::make_unique<RectanglePropertyHolder>("b", Point(100, 10), Size(50, 50), true);
    // Moves whatever lies under the point 5 to the right, as one recorded step.
    auto drag = [&](int x, int y) {
        m_manager->on_mouse_down(x, y, 0);
        m_manager->on_mouse_drag(x + 5, y);
        m_manager->on_mouse_up(x + 5, y, 0);
    };
    drag(20, 20);  // a
    drag(110, 20); // b
    drag(30, 20);  // a again
    // b now starts at 105, so this point hovers it just before it is destroyed.
    m_manager->on_mouse_move(120, 20);
    b.reset();
    Lumo::MemoryImage frame; // the hovered holder was forgotten: nothing of it is drawn
    frame.Create(320, 200);
    Lumo::Graphics g(&frame);
    m_manager->draw(g);
    m_manager->on_char(26);
    EXPECT_EQ(at(a), "15,10");
    m_manager->on_char(26); // b's move went with it: the one before
    EXPECT_EQ(at(a), "10,10");
}

// A typed position whose change drops one of the set's two holders: the step keeps the other, and
// a holder made later in the dropped one's place stays where it is.
TEST_F(VisualHoldersTest, ARecordedChangeForgetsTheHoldersItDropped) {
    for (const bool dropped_first : {true, false}) {
        SCOPED_TRACE(dropped_first ? "first dropped" : "second dropped");
        // An optional builds its value in its own storage, so the holder emplaced after the reset
        // has the address of the destroyed one. A leftover pointer in the recorded step would thus
        // move the new holder and be seen.
        std::optional<RectanglePropertyHolder> place; // the same address for the later holder
        std::optional<RectanglePropertyHolder> kept;
        auto make_holders = [&](std::optional<RectanglePropertyHolder>& first,
                                std::optional<RectanglePropertyHolder>& second) {
            const char* name = dropped_first ? "a" : "b"; // a fresh set for each case
            first.emplace(name, Point(10, 10), Size(50, 50), true);
            second.emplace(name, Point(10, 10), Size(50, 50), true);
        };
        if (dropped_first)
            make_holders(place, kept);
        else
            make_holders(kept, place);
        ASSERT_EQ(kept->properties(), place->properties());
        // The holder is destroyed inside the recorded change, between the noting of the old
        // positions and the end of the step. Only the kept holder may remain in it.
        m_manager->record_moves_of(kept->properties(), [&] {
            place.reset();
            kept->set_position(Point(40, 30));
        });
        place.emplace("c", Point(200, 100), Size(50, 50), true);
        // The kept holder goes back from 40,30 to 10,10; c, built at the dropped holder's address,
        // must not follow.
        m_manager->on_char(26);
        EXPECT_EQ(at(*kept) + " " + at(*place), "10,10 200,100");
    }
}

// Two holders of one set share its position: a move of the set, typed, nudged or dragged with
// Shift, moves it once, and Ctrl+Z and Ctrl+Shift+Z take it back and again exactly once.
TEST_F(VisualHoldersTest, TwoHoldersOfOneSetMoveOnceAndGoBackOnce) {
    m_fake.install();
    struct Case {
        const char* name; // a fresh set for each case
        const char* moved;
        std::function<void(RectanglePropertyHolder&)> move;
    };
    // The expected values show a single move: a nudge counted once per holder would give 12,10
    // instead of 11,10, and the drag by 3,2 would end at 16,14 instead of 13,12.
    const Case cases[] = {
        {"typed", "40,30",
         [&](RectanglePropertyHolder& holder) {
             m_manager->record_moves_of(holder.properties(),
                                        [&] { holder.set_position(Point(40, 30)); });
         }},
        {"nudged", "11,10",
         [&](RectanglePropertyHolder&) {
             hold(key::left_shift);
             m_manager->on_key_down(win::VK_RIGHT);
             m_manager->on_key_up(win::VK_RIGHT);
             release(key::left_shift);
         }},
        {"dragged", "13,12",
         [&](RectanglePropertyHolder&) {
             hold(key::left_shift);
             m_manager->on_mouse_down(200, 150, 0);
             m_manager->on_mouse_drag(203, 152);
             m_manager->on_mouse_up(203, 152, 0);
             release(key::left_shift);
             m_manager->on_key_up(win::VK_SHIFT);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectanglePropertyHolder first(c.name, Point(10, 10), Size(50, 50), true);
        RectanglePropertyHolder second(c.name, Point(10, 10), Size(50, 50), true);
        ASSERT_EQ(first.properties(), second.properties());
        // Selecting through one holder selects the shared set, so both holders are affected though
        // one is named.
        select({&first});
        c.move(first);
        EXPECT_EQ(at(first) + " " + at(second), std::string(c.moved) + " " + c.moved);
        m_manager->on_char(26);
        EXPECT_EQ(at(first) + " " + at(second), "10,10 10,10");
        hold(key::left_shift);
        m_manager->on_char(26);
        release(key::left_shift);
        EXPECT_EQ(at(first) + " " + at(second), std::string(c.moved) + " " + c.moved);
    }
}

TEST_F(VisualHoldersTest, ActivationPutsTheCanvasOverTheScreenAndTheCursorBack) {
    struct Case {
        bool custom_cursors;
        int cursor;
        int show_count; // of the system cursor, shown from 0 up
    };
    const Case cases[] = {{true, 5, -2}, {false, 2, 0}, {true, 0, 1}};
    Lumo::WidgetManager* widgets = m_app->m_widget_manager;
    // ShowCursor can be read only by changing it: the count goes up by one and back down, and the
    // second call returns the count found at the start.
    auto show_count = [] {
        win::ShowCursor(win::TRUE);
        return win::ShowCursor(win::FALSE);
    };
    // Each call moves the count by one. From 1 to a target of -2 it first rises to 2 and then
    // falls step by step until the returned count matches.
    auto set_show_count = [](int target) {
        for (int count = win::ShowCursor(win::TRUE); count != target;)
            count = win::ShowCursor(count < target ? win::TRUE : win::FALSE);
    };
    // The show count outlives the test, so it is noted here and put back after the last case.
    const int original = show_count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show_count);
        m_app->set_custom_cursors(c.custom_cursors);
        m_app->set_cursor(c.cursor);
        set_show_count(c.show_count);

        // Activation takes over the whole screen and the focus, turns custom cursors off and makes
        // the system cursor visible; a count of -2 has to be raised to at least 0 for that.
        // Deactivation must restore the exact earlier values, not merely a visible cursor.
        EXPECT_FALSE(LumoVisualHoldersManager::instance_active());
        m_manager->activate();
        EXPECT_TRUE(LumoVisualHoldersManager::instance_active());
        EXPECT_TRUE(widgets->has_widget(m_manager->widget()));
        EXPECT_EQ(widgets->m_focus_widget, m_manager->widget());
        EXPECT_EQ(m_manager->widget()->get_rect(), Lumo::Rect(0, 0, 320, 200));
        EXPECT_FALSE(m_app->m_custom_cursors);
        EXPECT_EQ(m_app->get_cursor(), 0);
        EXPECT_GE(show_count(), 0);
        m_manager->deactivate();
        EXPECT_FALSE(m_manager->is_active());
        EXPECT_FALSE(widgets->has_widget(m_manager->widget()));
        EXPECT_EQ(m_app->m_custom_cursors, c.custom_cursors);
        EXPECT_EQ(m_app->get_cursor(), c.cursor);
        EXPECT_EQ(show_count(), c.show_count);
    }
    set_show_count(original);
}

TEST_F(VisualHoldersTest, ShowingAndHidingTellTheSelectedAndForgetTheMoves) {
    m_fake.install();
    RectanglePropertyHolder a("a", Point(10, 10), Size(50, 50), true);
    listen(a, "a");
    select({&a});
    m_manager->activate();
    m_manager->on_mouse_down(20, 20, 0);
    m_manager->on_mouse_drag(25, 20);
    m_manager->on_mouse_up(25, 20, 0);
    m_manager->deactivate();
    m_manager->activate();
    // The manager has no step left to undo, so a stays at 15,10, but the character still reaches
    // the listener of the selected holder and appears in the log.
    m_manager->on_char(26); // the drag was forgotten with the hiding
    EXPECT_EQ(at(a), "15,10");
    m_manager->deactivate();
    EXPECT_EQ(take(),
              (Calls{"a selected", "a deselected", "a selected", "a char \x1a", "a deselected"}));

    // Destroyed while shown after the window at exit: the window is neither made again nor told
    // anything, and the listeners hear nothing.
    m_manager->activate();
    take();
    zorva::lumo::destroy_property_window();
    // Empties the double's log of what destroying the window wrote, so that calls made by the
    // manager's destructor would stand out below.
    m_fake.take();
    m_manager.reset();
    EXPECT_EQ(m_fake.take(), Calls{});
    EXPECT_EQ(take(), Calls{});
}

// Written for a look: a and the hidden holder selected (faint blue, blue outline), b dragged
// (faint yellow, red outline), then c hovered (faint white, red outline); nothing else drawn.
TEST_F(VisualHoldersTest, HighlightsOfTheSelectedDraggedAndHoveredHolders) {
    m_fake.install();
    RectanglePropertyHolder a("a", Point(10, 10), Size(60, 40), true);
    RectanglePropertyHolder b("b", Point(90, 30), Size(100, 120), true);
    RectanglePropertyHolder c("c", Point(200, 100), Size(60, 60), true);
    HiddenHolder hidden("h", Point(220, 20), Size(50, 50), true);
    select({&a, &hidden});
    hold(key::left_shift); // a selected hidden holder is moved too
    m_manager->on_key_down(win::VK_RIGHT);
    m_manager->on_key_up(win::VK_RIGHT);
    release(key::left_shift);
    EXPECT_EQ(at(hidden), "221,20");
    const Lumo::Color background(20, 20, 20);
    Lumo::MemoryImage frame;
    frame.Create(320, 200);
    // The pointer is fetched once and read after each drawing. Rows follow each other without
    // padding, 320 pixels apart, which the index in the next helper relies on.
    const std::uint32_t* pixels = frame.GetBits();
    auto pixel = [&](int x, int y) { return Lumo::Color(pixels[y * 320 + x]); };
    // The frame is cleared before each drawing so that highlights of the earlier picture cannot
    // linger, and the manager must leave the graphics colour as it found it.
    auto draw = [&] {
        Lumo::Graphics g(&frame);
        g.set_color(background);
        g.fill_rect(0, 0, 320, 200);
        m_manager->draw(g);
        EXPECT_EQ(g.get_color(), background);
    };
    // The outline on the holder's rectangle, the fill inside tinted towards its colour.
    auto expect_highlight = [&](RectanglePropertyHolder& holder, const Lumo::Color& outline,
                                const Lumo::Color& fill) {
        const Point at = holder.screen_position();
        const Size size = holder.dimensions();
        EXPECT_EQ(pixel(at.x, at.y), outline);
        EXPECT_EQ(pixel(at.x + size.width - 1, at.y + size.height - 1), outline);
        EXPECT_EQ(pixel(at.x + size.width, at.y + size.height), background);
        // The fill is judged by its hue, not by an exact blend: red below blue for the selection,
        // above it for the drag, and equal for the white hover. Red under 60 on a background of 20
        // keeps it faint.
        const Lumo::Color inside = pixel(at.x + size.width / 2, at.y + size.height / 2);
        EXPECT_NE(inside, background);
        EXPECT_LT(inside.m_red, 60);
        EXPECT_EQ(inside.m_red < inside.m_blue, fill.m_red < fill.m_blue);
        EXPECT_EQ(inside.m_red > inside.m_blue, fill.m_red > fill.m_blue);
    };
    using M = LumoVisualHoldersManager;
    m_manager->on_mouse_move(150, 100);
    // The press alone makes b the dragged holder; no mouse move is needed.
    m_manager->on_mouse_down(150, 100, 0); // dragged wins over hovered
    draw();
    EXPECT_TRUE(lumo_test::write_picture("visual_holders_dragged.png", frame));
    expect_highlight(a, M::k_selected_outline, M::k_selected_fill);
    expect_highlight(hidden, M::k_selected_outline, M::k_selected_fill);
    expect_highlight(b, M::k_dragged_outline, M::k_dragged_fill);
    EXPECT_EQ(pixel(230, 130), background); // c is neither

    m_manager->on_mouse_up(150, 100, 0);
    m_manager->on_mouse_move(230, 130);
    draw();
    EXPECT_TRUE(lumo_test::write_picture("visual_holders_hovered.png", frame));
    expect_highlight(c, M::k_hovered_outline, M::k_hovered_fill);
    // This is the centre of b. With the button up and the pointer over c, b has no highlight of
    // any kind left.
    EXPECT_EQ(pixel(140, 90), background); // b no longer
}

// The music interface as the forwarders call it.
class FakeMusic : public Lumo::MusicInterface {
public:
    // The call is logged before the result is decided, so a failed load leaves a trace with the id
    // it was offered.
    bool load_music(int id, const std::string& path) override {
        calls.push_back("load " + std::to_string(id) + " " + path);
        return path != "missing.ogg";
    }
    void stop_music(int id) override { calls.push_back("stop " + std::to_string(id)); }
    void unload_music(int id) override { calls.push_back("unload " + std::to_string(id)); }
    // Id 1 alone counts as playing, which shows that the id is passed on and the answer handed
    // back. The question itself is not logged.
    bool is_playing(int id) override { return id == 1; }
    void pause_all_music() override { calls.push_back("pause all"); }
    void resume_all_music() override { calls.push_back("resume all"); }
    void fade_in(int id, int offset, double speed, bool no_loop) override {
        calls.push_back("fade in " + std::to_string(id) + " " + std::to_string(offset) + " " +
                        std::to_string(speed) + (no_loop ? " once" : ""));
    }
    void fade_out(int id, bool stop, double speed) override {
        calls.push_back("fade out " + std::to_string(id) + (stop ? " stop " : " ") +
                        std::to_string(speed));
    }

    Calls calls;
};

TEST(MusicFunctions, IdsComeFromOneCounterAndCallsReachTheMusicInterface) {
    // The counter is shared by the whole program, so it is set back for the ids below to start at
    // 0 whatever ran before.
    zorva::lumo::testing::reset_music_ids();
    EXPECT_EQ(zorva::lumo::load_music("a.ogg"), -1); // no application
    zorva::lumo::stop_music(0);
    EXPECT_FALSE(zorva::lumo::is_music_playing(1));
    {
        lumo_test::TestApp app;
        EXPECT_EQ(zorva::lumo::load_music("a.ogg"), -1); // no music interface
        auto* music = new FakeMusic;
        app.m_music_interface = music; // the application deletes it
        // The two loads that failed for lack of an application or an interface used no id, so the
        // first real one gets 0.
        EXPECT_EQ(zorva::lumo::load_music("a.ogg"), 0);
        EXPECT_EQ(zorva::lumo::load_music("b.ogg"), 1);
        // The load is tried with id 2 and fails; the counter stays, and c.ogg gets 2 next. The
        // expected log therefore holds two loads with that id.
        EXPECT_EQ(zorva::lumo::load_music("missing.ogg"), -1);
        EXPECT_EQ(zorva::lumo::load_music("c.ogg"), 2);
        zorva::lumo::stop_music(1);
        zorva::lumo::unload_music(2);
        EXPECT_TRUE(zorva::lumo::is_music_playing(1));
        EXPECT_FALSE(zorva::lumo::is_music_playing(0));
        zorva::lumo::pause_all_music();
        zorva::lumo::resume_all_music();
        zorva::lumo::music_fade_in(1, 3, 0.5, true);
        zorva::lumo::music_fade_out(1, true, 0.25);
        EXPECT_EQ(music->calls,
                  (Calls{"load 0 a.ogg", "load 1 b.ogg", "load 2 missing.ogg", "load 2 c.ogg",
                         "stop 1", "unload 2", "pause all", "resume all",
                         "fade in 1 3 0.500000 once", "fade out 1 stop 0.250000"}));
    }
}

// The edge of the id counter over the real music interface: a file that does not load uses no
// id.
TEST(MusicFunctions, AFailedLoadUsesNoId) {
    zorva::lumo::testing::reset_music_ids();
    lumo_test::TestApp app;
    app.m_music_interface = new Lumo::BassMusicInterface(reinterpret_cast<win::HWND>(0x1234));
    const std::string tune = std::string(LUMO_FIXTURES_DIR) + "/music/stream.ogg";
    // One file loaded twice gives two ids, 0 and 1, and the failure between them leaves no gap.
    EXPECT_EQ(zorva::lumo::load_music(tune), 0);
    EXPECT_EQ(zorva::lumo::load_music(tune + ".missing"), -1);
    EXPECT_EQ(zorva::lumo::load_music(tune), 1);
    zorva::lumo::unload_music(0);
    zorva::lumo::unload_music(1);
}

} // namespace

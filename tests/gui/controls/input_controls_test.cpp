// The two invisible input controls: which events each takes part in, which it hands to its
// handlers and which it captures, alone and in the screen system's dispatch beside a control
// that captures first.
#include "gui/screens/screens_fixture.h"

#include "gui/controls/InputControl.h"
#include "gui/dialogs/DummyAnyKeyScreenControl.h"
#include "lumo/input/Input.h"
#include "lumo/input/events.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace lumo = zorva::lumo;

// Serves both as the code of a key event and as the WPARAM of a key message.
constexpr int k_space_bar = 32;
// The character's value is 65, which is why the rows below expect "key 65".
constexpr int k_letter_a = 'A';

// What the handlers of both controls heard, in order: "key 65", "press", "release", "any key".
using Heard = std::vector<std::string>;
using MakeEvent = std::function<std::unique_ptr<lumo::events::Event>()>;

// For events that are built from the input alone. The returned maker keeps a reference to the
// input, which must therefore outlive it, and builds a new event on each call.
template <class E>
MakeEvent cursor_event(const lumo::Input& input) {
    return [&input] { return std::make_unique<E>(input); };
}

// Each row checks three separate things: whether the control accepts the event, whether handle()
// reports it as captured, and what the handlers heard. They vary independently: a key release is
// accepted by both controls, yet is neither heard nor captured.
TEST(InputControls, EachTakesItsEventsAndCapturesOnlyWhatItContinuesOn) {
    const lumo::Input input;
    enum Kind { input_control, any_key };
    struct Row {
        const char* what;
        Kind control;
        MakeEvent event;
        // Marks the event as handled by another control before this one sees it.
        bool handled_before;
        // The expected answer of accepts().
        bool taken;
        Heard heard;
        // The expected result of handle().
        bool captured;
    };
    // The code is captured by value because the parameter is gone once the helper returns; the
    // input lives as long as the test and is captured by reference.
    const auto key_press = [&](int code) -> MakeEvent {
        return [&input, code] { return std::make_unique<lumo::KeyPressEvent>(input, code, false); };
    };
    const auto key_release = [&](int code) -> MakeEvent {
        return [&input, code] { return std::make_unique<lumo::KeyReleaseEvent>(input, code); };
    };
    // The input control captures nothing in these rows, even when its handler was called. An event
    // handled before is still accepted but stays silent. The any-key control captures exactly
    // where its handler is called: the space bar's press and the select press.
    const Row rows[] = {
        {"a key press", input_control, key_press(k_letter_a), false, true, {"key 65"}, false},
        {"a key press handled before", input_control, key_press(k_letter_a), true, true, {}, false},
        {"a select press",
         input_control,
         cursor_event<lumo::SelectPressEvent>(input),
         false,
         true,
         {"press"},
         false},
        {"a select press handled before",
         input_control,
         cursor_event<lumo::SelectPressEvent>(input),
         true,
         true,
         {},
         false},
        {"a select release",
         input_control,
         cursor_event<lumo::SelectReleaseEvent>(input),
         false,
         true,
         {"release"},
         false},
        {"a key release", input_control, key_release(k_letter_a), false, true, {}, false},
        {"a character",
         input_control,
         [&input] { return std::make_unique<lumo::CharEvent>(input, 'a', false); },
         false,
         true,
         {},
         false},
        {"a context press",
         input_control,
         cursor_event<lumo::ContextPressEvent>(input),
         false,
         true,
         {},
         false},
        {"a middle release",
         input_control,
         cursor_event<lumo::MiddleReleaseEvent>(input),
         false,
         true,
         {},
         false},
        {"a wheel turn",
         input_control,
         [&input] { return std::make_unique<lumo::WheelEvent>(input, 120); },
         false,
         true,
         {},
         false},
        {"a mouse move",
         input_control,
         [&input] {
             return std::make_unique<lumo::PositionEvent>(input, zorva::math::Point2<int>(3, 4));
         },
         false,
         true,
         {},
         false},
        {"a double click",
         input_control,
         cursor_event<lumo::OpenEvent_>(input),
         false,
         false,
         {},
         false},
        {"the space bar", any_key, key_press(k_space_bar), false, true, {"any key"}, true},
        {"another key", any_key, key_press(k_letter_a), false, true, {}, false},
        {"the space bar let go", any_key, key_release(k_space_bar), false, true, {}, false},
        {"a select press",
         any_key,
         cursor_event<lumo::SelectPressEvent>(input),
         false,
         true,
         {"any key"},
         true},
        {"a select release",
         any_key,
         cursor_event<lumo::SelectReleaseEvent>(input),
         false,
         false,
         {},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.control == any_key ? "any key: " : "input: ") + row.what);
        // New for each row, like the controls below, so nothing heard in one row can leak into the
        // next.
        Heard heard;
        gui::InputControl raw;
        raw.set_handler([&](int code) { heard.push_back("key " + std::to_string(code)); });
        raw.set_select_press_handler([&] { heard.push_back("press"); });
        raw.set_select_release_handler([&] { heard.push_back("release"); });
        // Both controls are built for every row and write to the same list, though only the chosen
        // one receives the event.
        gui::DummyAnyKeyScreenControl continuing(nullptr);
        continuing.set_handler([&] { heard.push_back("any key"); });
        // The casts are needed because the two branches are different classes, and the conditional
        // operator needs one common type to give a reference.
        lumo::Control& control = row.control == any_key ? static_cast<lumo::Control&>(continuing)
                                                        : static_cast<lumo::Control&>(raw);
        const std::unique_ptr<lumo::events::Event> event = row.event();
        lumo::Control earlier;
        if (row.handled_before)
            event->set_handled(&earlier);
        // handle() is called even when accepts() says no. So the double click, and the select
        // release on the any-key control, also show that a refused event is neither heard nor
        // captured if it is handed over anyway.
        EXPECT_EQ(control.accepts(*event), row.taken);
        EXPECT_EQ(control.handle(*event), row.captured);
        EXPECT_EQ(heard, row.heard);
    }
}

// No handler is set on either control, so each call has to cope with an empty one.
TEST(InputControls, EmptyHandlersIgnoreTheirEvents) {
    const lumo::Input input;
    gui::InputControl control;
    EXPECT_FALSE(control.handle(lumo::KeyPressEvent(input, k_letter_a, false)));
    EXPECT_FALSE(control.handle(lumo::SelectPressEvent(input)));
    EXPECT_FALSE(control.handle(lumo::SelectReleaseEvent(input)));
    gui::DummyAnyKeyScreenControl any_key(nullptr);
    // Capturing does not depend on a handler: the space bar is still kept from later controls when
    // nobody listens.
    EXPECT_TRUE(any_key.handle(lumo::KeyPressEvent(input, k_space_bar, false)));
}

using InputDispatch = gui_test::ScreensTest;

// On the top screen, an any-key control walked before the input control captures the space bar:
// the input control's handler never hears it, yet hears the keys that go on.
TEST_F(InputDispatch, AnInputControlHearsNoKeyThatAControlBeforeItCaptured) {
    // Sends real window messages through the screen system, where the order of the walk and the
    // capture decide who hears a key.
    at_main_menu();
    auto screen = noted("covered");
    screen->control().set_dimensions({1024, 768});
    std::vector<int> keys;
    int went_on = 0;
    gui::InputControl input_control;
    input_control.set_handler([&](int code) { keys.push_back(code); });
    screen->control().add_control(&input_control);
    // Added later, walked first.
    gui::DummyAnyKeyScreenControl any_key(&screen->control());
    any_key.set_handler([&] { ++went_on; });
    controller().push_screen(screen);
    step();
    // The space bar's press is captured by the any-key control. Its release is not, but the input
    // control has no reaction to releases. The letter's press passes the any-key control and is
    // heard.
    for (const int code : {k_space_bar, k_letter_a}) {
        screens().translate(win::WM_KEYDOWN, static_cast<win::WPARAM>(code), 0);
        screens().translate(win::WM_KEYUP, static_cast<win::WPARAM>(code), 0);
    }
    // Four messages were sent, but only the space bar's press counts.
    EXPECT_EQ(went_on, 1);
    // Comparing the whole list also proves that the letter was heard once and that its release
    // added nothing.
    EXPECT_EQ(keys, std::vector<int>{k_letter_a});
    // The screen's control was given the address of a local control, so the screen is popped and a
    // step run while both controls still exist.
    controller().pop_screen();
    step();
}

} // namespace

// The maker's application on the headless backend with the virtual clock: the step length, the
// fixed and variable tick, input delivery inside the steps, the window procedure's queue and
// developer keys, the window position in the registry, the inactive sleep, the frame-rate meter,
// and the orders of initialisation and destruction.
#include "lumo/app/app_fixture.h"

#include "lumo/app/FrameRateMeter.h"
#include "lumo/app/MessageEntry.h"
#include "lumo/controls/Control.h"
#include "lumo/editor/LumoVisualHoldersManager.h"
#include "lumo/properties/PropertyWindow.h"
#include "lumo/properties/fake_property_window.h"
#include "lumo/properties/property_managers.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/properties/property_manager_ids.h"

#include "framework/services/sound/DSoundManager.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/last_error.h"
#include "platform/registry/registry.h"
#include "platform/sys/clock.h"
#include "platform/sys/virtual_clock.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/window_frame.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>

namespace {

using namespace lumo_test;
using zorva::lumo::App_Impl_;
using zorva::lumo::MessageEntry;
namespace key = win::input::key;

// Lies under the current user's hive. The position text is the key's unnamed default value, hence
// the empty value names below.
constexpr char k_position_key[] = "Software\\Zorvaline\\CommonParam\\AppPos";

void advance(win::DWORD milliseconds) {
    win::headless::advance_virtual_time_ms(milliseconds);
}

// Dispatches until the queue is empty, including messages posted by the handlers meanwhile.
// PeekMessage returns at once on an empty queue, so this does not wait.
void pump() {
    win::MSG msg;
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
    }
}

// Creates the key when it is missing and opens it otherwise. A failed assertion leaves this helper
// but not the calling test.
void store_position(const std::string& text) {
    win::HKEY key = nullptr;
    ASSERT_EQ(win::RegCreateKeyExA(win::HKEY_CURRENT_USER, k_position_key, 0, nullptr, 0,
                                   win::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              win::ERROR_SUCCESS);
    win::RegSetValueExA(key, "", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.data()),
                        static_cast<win::DWORD>(text.size()));
    win::RegCloseKey(key);
}

// The stored position text; empty when there is none.
std::string stored_position() {
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, k_position_key, 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS)
        return "";
    // The buffer starts zeroed and the size passed is one less, so up to 63 characters of text
    // stay terminated. A missing value leaves it empty.
    char buffer[64] = {};
    win::DWORD size = sizeof buffer - 1;
    win::RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<win::BYTE*>(buffer), &size);
    win::RegCloseKey(key);
    return buffer;
}

// Screen coordinates of the whole window, frame included, not of its client area.
win::RECT window_rect(win::HWND window) {
    win::RECT rect;
    win::GetWindowRect(window, &rect);
    return rect;
}

using AppTickTest = AppLayerTest;

TEST_F(AppTickTest, StepLengthIsTheConfiguredSecondsRoundedHalfUpAndAtLeastOne) {
    struct Case {
        float seconds;
        // 33.4 rounds down to 33 and 33.5 up to 34. The 0.4 ms row would round to 0, so it is
        // raised to 1 like the zero row; a step of no length could not use up any time.
        std::uint64_t ms;
    } cases[] = {{0.032f, 32}, {0.0334f, 33}, {0.0335f, 34}, {0.0004f, 1}, {0.0f, 1}};
    for (const Case& row : cases)
        EXPECT_EQ(App_Impl_::step_from_seconds(row.seconds), row.ms) << row.seconds;
}

// Drives tick() on an application that was not initialised, so the step length, the screen system
// and the cursor drawer are put in by hand.
TEST_F(AppTickTest, FixedStepsCutTheBacklogToThreeAndCarryTheRest) {
    StepApp app;
    App_Impl_& impl = app.impl();
    impl.configured_step_ms = 32;
    impl.screen_system = app.make_screens();
    app.m_display = new Lumo::DDInterface(&app);
    app.m_display->m_cursor_drawer = std::make_shared<StepDrawer>(&app.m_log, impl.screen_system);

    // Input queued during a frame is delivered by the first step of the next tick, between the
    // cursor's update and the calculate step.
    impl.input_queue.push_back(MessageEntry{win::WM_KEYDOWN, 'A', 1});
    // Three steps use 96 of the 100 ms. The 4 ms beyond the limit of three steps are dropped
    // rather than carried over.
    advance(100);
    impl.tick();
    // The first cursor update still sees the key up, because the input is delivered after it; the
    // later updates see it down.
    EXPECT_EQ(app.take(), (std::vector<std::string>{"cursor 32", "calculate A down",
                                                    "cursor 32 A down", "calculate A down",
                                                    "cursor 32 A down", "calculate A down"}));
    EXPECT_EQ(impl.accumulator_ms, 0u);
    // Asked once per tick, however many steps the tick ran.
    EXPECT_EQ(app.m_quit_asked, 1);

    // 40 ms hold one step of 32 and leave 8 for the next tick.
    advance(40);
    impl.tick();
    EXPECT_EQ(app.take().size(), 2u); // one step
    EXPECT_EQ(impl.accumulator_ms, 8u);

    // A tick without a step delivers nothing; it still asks whether to quit.
    impl.input_queue.push_back(MessageEntry{win::WM_KEYUP, 'A', 0});
    // 8 + 10 = 18 ms is less than a step, so the queued key-up has to wait.
    advance(10);
    impl.tick();
    EXPECT_TRUE(app.take().empty());
    EXPECT_EQ(impl.input_queue.size(), 1u);
    EXPECT_EQ(app.m_quit_asked, 3);
    EXPECT_EQ(app.tick_step_ms(), 32u);

    // No time has passed, so this tick has no step either; the answer alone sets the shutdown
    // flag.
    app.m_quit = true;
    impl.tick();
    EXPECT_TRUE(app.m_shutdown);
}

TEST_F(AppTickTest, VariableStepTakesTheWholeTimeUpToThreeSteps) {
    StepApp app;
    App_Impl_& impl = app.impl();
    impl.configured_step_ms = 32;
    impl.dt_fixed = false;
    impl.screen_system = app.make_screens();
    // The configured length is the minimum here: 20 ms is too short for a step and is kept.
    advance(20);
    impl.tick();
    EXPECT_TRUE(app.take().empty());
    advance(40);
    impl.tick();
    // One step covers the whole 20 + 40 = 60 ms, where the fixed mode would have left 28 over.
    // There is no cursor entry because no display was set.
    EXPECT_EQ(app.take(), std::vector<std::string>{"calculate"});
    EXPECT_EQ(app.tick_step_ms(), 60u);
    // A stall of two seconds is not one huge step.
    advance(2000);
    impl.tick();
    EXPECT_EQ(app.take(), std::vector<std::string>{"calculate"});
    // The cut is at 3 * 32 = 96 ms, and nothing of the rest is carried over.
    EXPECT_EQ(app.tick_step_ms(), 96u);
    EXPECT_EQ(impl.accumulator_ms, 0u);
}

TEST_F(AppTickTest, QueueWithoutAScreenSystemIsDroppedAtTheStep) {
    StepApp app;
    App_Impl_& impl = app.impl();
    impl.configured_step_ms = 32;
    // There is nobody to receive this entry, so the step has to clear it; otherwise the queue
    // would keep growing.
    impl.input_queue.push_back(MessageEntry{win::WM_KEYDOWN, 'A', 1});
    advance(40);
    impl.tick();
    EXPECT_TRUE(impl.input_queue.empty());
    EXPECT_EQ(app.m_quit_asked, 1);
}

// The argument tells whether the application is active. The result turns true once more than five
// seconds have passed since the first inactive call.
TEST_F(AppTickTest, InactiveSleepStartsAfterFiveSecondsAndCountsAfresh) {
    StepApp app;
    App_Impl_& impl = app.impl();
    EXPECT_FALSE(impl.inactive_pass(true));
    EXPECT_FALSE(impl.inactive_pass(false)); // the count starts
    advance(4000);
    EXPECT_FALSE(impl.inactive_pass(false));
    // 4000 + 1001 = 5001 ms, just past the limit.
    advance(1001);
    EXPECT_TRUE(impl.inactive_pass(false));
    EXPECT_TRUE(impl.inactive_pass(false));
    // An active call ends the count, so the next inactive one starts from zero.
    EXPECT_FALSE(impl.inactive_pass(true));
    advance(6000); // active time does not count
    EXPECT_FALSE(impl.inactive_pass(false));
    // Only these 4000 ms count, since the inactive period began with the call above, after the
    // 6000 ms of active time.
    advance(4000);
    EXPECT_FALSE(impl.inactive_pass(false));
}

TEST_F(AppTickTest, FrameRateMeterCountsIntervalsLongerThanHalfASecondAndTheLongestFrame) {
    zorva::lumo::FrameRateMeter meter;
    // A frame's length runs from restart_frame() to the next update(), so the clock has to move
    // between the two.
    auto frame = [&](win::DWORD ms) {
        advance(ms);
        meter.update();
        meter.restart_frame();
    };
    for (int i = 0; i < 5; ++i)
        frame(100);
    EXPECT_EQ(meter.fps(), 0.0f); // 500 ms is not more than half a second
    frame(100);
    // The sixth frame brings the interval to 600 ms: 6 frames in 0.6 s are 10 per second.
    EXPECT_FLOAT_EQ(meter.fps(), 10.0f);
    EXPECT_FLOAT_EQ(meter.min_fps(), 10.0f);
    frame(250);
    // The minimum follows the longest frame, 1000 / 250 = 4, without waiting for an interval to
    // end.
    EXPECT_FLOAT_EQ(meter.min_fps(), 4.0f);
    // Once the two-second window has passed, the longest frame starts again from the current.
    for (int i = 0; i < 12; ++i)
        frame(100);
    // 600 + 250 + 1200 = 2050 ms have passed, so the 250 ms frame is forgotten and 100 ms is the
    // longest again.
    EXPECT_FLOAT_EQ(meter.min_fps(), 10.0f);
}

TEST_F(AppTickTest, MessageEntryWritesItsTextAndItsThreeIntegers) {
    MessageEntry entry{0x200, 1, -65536};
    std::ostringstream text;
    text << entry;
    EXPECT_EQ(text.str(), "{ message = 512, wparam = 1, lparam = -65536 }");

    std::stringbuf buffer;
    zorva::io::OStream out(&buffer);
    out << entry;
    const std::string bytes = buffer.str();
    // Three little-endian 32-bit integers: 512 is 00 02 00 00, and -65536 is 0xFFFF0000, stored as
    // 00 00 FF FF. The explicit length 12 is needed because the literal contains zero bytes.
    EXPECT_EQ(bytes, std::string("\x00\x02\x00\x00\x01\x00\x00\x00\x00\x00\xFF\xFF", 12));
    std::stringbuf source(bytes);
    zorva::io::IStream in(&source);
    MessageEntry read;
    in >> read;
    EXPECT_EQ(read, entry);
}

using AppWindowTest = AppLayerTest;

// A widget that notes, when the application deletes it, what its destruction has done so far.
class OrderWidget : public Lumo::Widget {
public:
    OrderWidget(std::vector<std::string>* order, FakeWindow* property_window, win::HWND window,
                std::string user_file)
        : m_order(order), m_property_window(property_window), m_window(window),
          m_user_file(std::move(user_file)) {}
    // Runs in the middle of the application's destruction and derives the order from what is
    // visible then: calls on the property window, the window's current procedure, the user file on
    // disk and the property manager registry.
    ~OrderWidget() override {
        const std::vector<std::string>& calls = m_property_window->calls;
        const bool released =
            std::find(calls.begin(), calls.end(), "set_callback null") != calls.end();
        const bool procedure_back = win::GetWindowLongPtrW(m_window, win::GWLP_WNDPROC) !=
                                    reinterpret_cast<win::LONG_PTR>(&zorva::lumo::App::window_proc);
        if (released && procedure_back)
            m_order->push_back("widget deleted after the property window and the procedure");
        // The test sets this name in memory before the exit, so its absence from the file means
        // the configuration has not been saved yet.
        if (read_(m_user_file).find("Ann") == std::string::npos)
            m_order->push_back("before the user configuration");
        if (zorva::lumo::property_managers())
            m_order->push_back("with the property managers");
    }

private:
    // A file that cannot be opened gives an empty string, which the destructor counts as not saved
    // yet.
    static std::string read_(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::vector<std::string>* m_order;
    FakeWindow* m_property_window;
    win::HWND m_window;
    std::string m_user_file;
};

TEST_F(AppWindowTest, InitRunsInOrderAndSetsUpWhatTheConfigurationAsks) {
    // 0.0335 s is 33.5 ms, which rounds up to the 34 expected below. The file must be written
    // before init(), which reads it.
    write_app_config("dt=\"0.0335\" dt_fixed=\"false\" use_visual_property_holders=\"true\"");
    auto app = std::make_unique<StepApp>();
    app->m_product_name = "Lumo Test";
    app->set_common_property_file("common.xml");
    app->set_language_property_file("lang.xml");
    app->init();
    // The configuration and the step come before the framework makes the window, the screen
    // system after it.
    EXPECT_EQ(app->take(),
              (std::vector<std::string>{"make window, step 34", "create screen system"}));
    EXPECT_EQ(app->impl().configured_step_ms, 34u);
    EXPECT_FALSE(app->impl().dt_fixed);
    EXPECT_EQ(app->screen_system(), app->m_screens.get());
    EXPECT_EQ(zorva::lumo::LumoVisualHoldersManager::instance(), &app->impl().visual_holders);
    zorva::lumo::PropertyManagerRegistry* registry = zorva::lumo::property_managers();
    ASSERT_EQ(registry, &app->impl().property_managers);
    EXPECT_NE(registry->find(zorva::properties::common_property_manager_id), nullptr);
    EXPECT_NE(registry->find(zorva::properties::lang_property_manager_id), nullptr);
    auto* sound = dynamic_cast<Lumo::DSoundManager*>(app->m_sound_manager);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->cache_folder(), zorva::lumo::product_file_path("cached"));
    EXPECT_EQ(app->resource_manager(), static_cast<void*>(app->m_resource_manager));
    // The window is subclassed.
    EXPECT_EQ(win::GetWindowLongPtrW(app->m_hwnd, win::GWLP_WNDPROC),
              reinterpret_cast<win::LONG_PTR>(&zorva::lumo::App::window_proc));

    // Destruction: the property window goes, the window gets its procedure back, the widgets
    // are deleted, the user configuration is saved, then the registries go.
    FakeWindow property_window;
    property_window.install();
    zorva::lumo::property_window().show();
    // Empties the recorded calls, so a later "set_callback null" can come only from the
    // destruction.
    property_window.take();
    // The handle and the user file's path are taken now, because the application is gone when they
    // are compared.
    win::HWND window = app->m_hwnd;
    zorva::lumo::user_config().set("player/@name", std::string("Ann"));
    const std::string user_file = app->impl().files().user_file;
    std::vector<std::string> order;
    // The widget manager takes the widget over, so its destructor runs as part of app.reset().
    app->m_widget_manager->add_widget(new OrderWidget(&order, &property_window, window, user_file));
    app.reset();
    EXPECT_EQ(order, (std::vector<std::string>{
                         "widget deleted after the property window and the procedure",
                         "before the user configuration", "with the property managers"}));
    EXPECT_NE(m_sandbox->read_file(user_file).find("name=\"Ann\""), std::string::npos);
    // Comes after the reset, since the destruction still calls the property window.
    property_window.uninstall();
    EXPECT_EQ(zorva::lumo::property_managers(), nullptr);
    EXPECT_EQ(zorva::lumo::LumoVisualHoldersManager::instance(), nullptr);
}

TEST_F(AppWindowTest, AnApplicationThatNeverLoadedItsConfigurationLeavesTheUserFileAlone) {
    std::string user_file;
    {
        StepApp app;
        user_file = app.impl().files().user_file;
        // Written after construction and without an init(). Saving on exit would replace it with a
        // configuration that was never read.
        m_sandbox->write_file(user_file, "<root><player name=\"Ann\"/></root>");
    }
    EXPECT_EQ(m_sandbox->read_file(user_file), "<root><player name=\"Ann\"/></root>");
}

// The user file a fuzzer found losing its last element for good: cut inside it. A start and an
// exit keep the file as it was in ".broken", run on what it held before the cut and on the
// defaults for the rest, and leave a whole user file behind.
TEST_F(AppWindowTest, AUserFileCutInsideItsLastElementIsKeptAsBrokenAndTheRestIsDefaults) {
    std::ifstream in(std::string(LUMO_FUZZ_CRASHES_DIR) + "/config_file/cut_user_file.xml",
                     std::ios::binary);
    const std::string cut{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Makes sure the sample is still cut inside the lang element; with another cut the checks
    // below would prove nothing.
    ASSERT_NE(cut.find("<lang id=\"en\""), std::string::npos);
    std::string user_file;
    {
        // The inner scope matters: this application saves the user file on exit, so it has to be
        // gone before the cut text is written.
        auto first = started(); // a first run writes a whole user file
        user_file = first->impl().files().user_file;
    }
    m_sandbox->write_file(user_file, cut);
    {
        auto app = started();
        zorva::lumo::ConfigStore& user = zorva::lumo::user_config();
        // The fallbacks passed here differ from the stored values, so 0.5, 2 and true can come
        // only from the file. For the cut lang element it is the other way round: the fallback
        // "ru" comes back, not the "en" of the damaged text.
        EXPECT_EQ(user.get<float>("sound/@volume", 1.0f), 0.5f);
        EXPECT_EQ(user.get<int>("video/@mode", 0), 2);
        EXPECT_TRUE(user.get<bool>("video/@vsync", false));
        EXPECT_EQ(user.get<std::string>("lang/@id", "ru"), "ru");
    }
    EXPECT_EQ(m_sandbox->read_file(user_file + ".broken"), cut);
    // A separate store reads the file from disk, so values still held by the process-wide one
    // cannot hide a bad save.
    zorva::lumo::ConfigStore after;
    ASSERT_TRUE(after.load(user_file));
    EXPECT_EQ(after.get<std::string>("sound/@volume", ""), "0.5");
    EXPECT_EQ(after.get<std::string>("video/@vsync", ""), "1");
}

TEST_F(AppWindowTest, WindowProcedureQueuesInputAndSwallowsARefusedClose) {
    auto app = started();
    win::HWND window = app->m_hwnd;
    // Drops what the start left there, so that the emptiness check below concerns the close
    // message.
    app->m_deferred_messages.clear();
    app->m_may_close = false;
    EXPECT_EQ(win::SendMessageW(window, win::WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(app->m_deferred_messages.empty()); // the framework never saw it
    // With a wparam of 1 the close goes through to the framework although may_close() still
    // answers false.
    win::SendMessageW(window, win::WM_CLOSE, 1, 0);
    ASSERT_FALSE(app->m_deferred_messages.empty());
    EXPECT_EQ(app->m_deferred_messages.back().message, win::WM_CLOSE);
    app->m_deferred_messages.clear();

    app->impl().input_queue.clear();
    // Holds both ends of the ranges 0x200 to 0x20D and 0x100 to 0x108, and the start of the one
    // from 0x8000. The ignored list has the neighbours just outside: 0x1FF, 0x20E, 0xFF, 0x109 and
    // 0x7FFF.
    const win::UINT queued[] = {0x200, 0x20D, 0x100, 0x108, 0xA0, 0x8000, 0xC123};
    const win::UINT ignored[] = {0x1FF, 0x20E, 0x0FF, 0x109, 0x2A3, 0x7FFF};
    for (win::UINT message : ignored)
        win::SendMessageW(window, message, 0, 0);
    EXPECT_TRUE(app->impl().input_queue.empty());
    for (win::UINT message : queued)
        win::SendMessageW(window, message, 7, 9);
    ASSERT_EQ(app->impl().input_queue.size(), std::size(queued));
    // The last entry shows that the parameters are kept with the message and that the order of
    // arrival is preserved.
    EXPECT_EQ(app->impl().input_queue.back(), (MessageEntry{0xC123, 7, 9}));

    // Nothing while the visual holders are active.
    app->impl().input_queue.clear();
    app->impl().visual_holders.activate();
    // This start's configuration did not ask for visual holders, so the instance is registered by
    // hand.
    zorva::lumo::LumoVisualHoldersManager::set_instance(&app->impl().visual_holders);
    win::SendMessageW(window, win::WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(app->impl().input_queue.empty());
    app->impl().visual_holders.deactivate();
    // The instance is process-wide and points into this application, so it is cleared before the
    // application goes.
    zorva::lumo::LumoVisualHoldersManager::set_instance(nullptr);
}

TEST_F(AppWindowTest, NothingIsQueuedWithoutAScreenSystem) {
    // The application's hook returns null here, so no step could ever deliver the message.
    auto app = started(false);
    win::SendMessageW(app->m_hwnd, win::WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(app->impl().input_queue.empty());
}

TEST_F(AppWindowTest, ARestAfterAMoveHoversOnceStraightIntoTheScreenSystem) {
    auto app = started();
    // A control with a tooltip under the mouse: the hover shows it without waiting for a tick.
    zorva::lumo::Control root;
    root.set_dimensions(zorva::math::Dimensions2<int>(640, 480));
    auto tooltip = std::make_shared<zorva::lumo::Control>(); // any control can be a tooltip
    tooltip->set_dimensions(zorva::math::Dimensions2<int>(10, 10));
    root.set_tooltip(tooltip);
    app->m_widget_manager->add_widget(root.widget());
    // Focus and the messages left from the start are dealt with first, so that they do not mix
    // with the mouse move.
    win::SetFocus(app->m_hwnd);
    pump();
    win::testing::ScriptedInput input(app->m_hwnd);
    input.move(50, 60);
    int hovers = 0;
    // Keeps pumping for a full second rather than stopping at the first hover, so a repeated one
    // would be counted too.
    const win::DWORD start = win::GetTickCount();
    while (win::GetTickCount() - start < 1000) {
        win::MSG msg;
        while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            hovers += msg.message == win::WM_MOUSEHOVER;
            win::TranslateMessage(&msg);
            win::DispatchMessageW(&msg);
        }
    }
    EXPECT_EQ(hovers, 1);
    // No tick ran in the loop, so the tooltip can have come only from the window procedure's
    // direct call.
    EXPECT_EQ(app->screen_system()->tooltip(), tooltip);
    for (const MessageEntry& entry : app->impl().input_queue)
        EXPECT_NE(entry.message, win::WM_MOUSEHOVER);
    // The root and the tooltip handle are destroyed before app, as they were declared after it, so
    // the tooltip is taken down first.
    app->screen_system()->hide_tooltip();
}

TEST_F(AppWindowTest, DeveloperKeysToggleThePropertyWindowAndTheVisualHolders) {
    write_app_config("use_visual_property_holders=\"true\"");
    FakeWindow property_window;
    {
        auto app = started();
        property_window.install(); // in place of the built-in one the start registered
        win::SetFocus(app->m_hwnd);
        pump();
        win::testing::ScriptedInput input(app->m_hwnd);
        input.key(key::f9);
        pump();
        // The callback is set before the window is shown; hiding it later does not touch the
        // callback.
        EXPECT_EQ(property_window.take(),
                  (std::vector<std::string>{"set_callback", "show_window"}));
        input.key(key::f9);
        pump();
        EXPECT_EQ(property_window.take(), std::vector<std::string>{"hide_window"});
        EXPECT_EQ(stored_position(), ""); // kept only when asked to

        auto& holders = app->impl().visual_holders;
        // H without Ctrl must do nothing, as it is an ordinary letter for the game.
        input.key(key::h);
        pump();
        EXPECT_FALSE(holders.is_active());
        input.key_down(key::left_ctrl);
        input.key(key::h);
        pump();
        EXPECT_TRUE(holders.is_active());
        // Ctrl is still held from above, so a second H turns the holders off again.
        input.key(key::h);
        pump();
        EXPECT_FALSE(holders.is_active());
        input.key_up(key::left_ctrl);
        pump();
    }
    // Stands outside the inner scope because the application's destruction still talks to the
    // property window.
    property_window.uninstall();
}

TEST_F(AppWindowTest, StoredPositionMovesTheWindowKeepingItsSize) {
    write_app_config("save_window_pos=\"true\"");
    FakeWindow property_window;
    auto app = started();
    property_window.install(); // in place of the built-in one the start registered
    App_Impl_& impl = app->impl();
    const win::RECT start = window_rect(app->m_hwnd);
    const int width = start.right - start.left;
    const int height = start.bottom - start.top;
    struct Case {
        // The rows depend on their order: the last three are malformed (no separator, no number,
        // nothing after the separator) and must leave the window where the third row put it, at
        // 120, 220.
        std::string text;
        int left, top; // where the window ends up
    } cases[] = {
        {"100; 200", 100, 200}, {"110;210", 110, 210}, {" 120;  220", 120, 220},
        {"130", 120, 220},      {"x; 1", 120, 220},    {"140;", 120, 220},
    };
    for (const Case& row : cases) {
        store_position(row.text);
        impl.read_window_position();
        const win::RECT rect = window_rect(app->m_hwnd);
        EXPECT_EQ(rect.left, row.left) << row.text;
        EXPECT_EQ(rect.top, row.top) << row.text;
        EXPECT_EQ(rect.right - rect.left, width);
        EXPECT_EQ(rect.bottom - rect.top, height);
    }

    // F9 shows the window at the stored place; hiding it stores the place, then fits the window
    // to the work area.
    store_position("100; 200");
    win::SetFocus(app->m_hwnd);
    pump();
    win::testing::ScriptedInput input(app->m_hwnd);
    input.key(win::input::key::f9);
    pump();
    EXPECT_EQ(window_rect(app->m_hwnd).left, 100);
    input.key(win::input::key::f9);
    pump();
    // Stored before the fit moves the window, so the registry keeps the place the user chose and
    // not the fitted one.
    EXPECT_EQ(stored_position(), "100; 200");
    // The work area is 1280 wide, and the fitted window is centred in it.
    EXPECT_EQ(window_rect(app->m_hwnd).left, (1280 - width) / 2);

    // Destroyed while the property window is shown, the application keeps the place.
    input.key(win::input::key::f9);
    pump();
    // Moves the window away from the stored 100; 200, so the 30; 40 below must have been written
    // by the destruction.
    win::MoveWindow(app->m_hwnd, 30, 40, width, height, win::TRUE);
    app.reset();
    EXPECT_EQ(stored_position(), "30; 40");
    property_window.uninstall();
}

// The property files lie in the installation's data: only a designer's run writes them back.
TEST_F(AppWindowTest, ThePropertyFilesAreWrittenOnlyInADesignersRun) {
    // Any one of the three debug attributes is enough to make the property files writable.
    const struct {
        const char* debug;
        bool written;
    } rows[] = {{"", false},
                {"cheating=\"true\"", true},
                {"create_path_in_language_xml=\"true\"", true},
                {"can_edit_text=\"true\"", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.debug);
        // Written directly because the fixture's helper can fill in the app element but not debug.
        m_sandbox->write_file(m_sandbox->program_folder() + "/config/config.cfg.xml",
                              std::string("<root><debug ") + row.debug + "/></root>");
        const std::string file = m_sandbox->temp_folder() + "/common.xml";
        auto app = std::make_unique<StepApp>();
        app->m_product_name = "Lumo Test";
        app->set_common_property_file(file);
        app->init();
        zorva::lumo::LumoPropertyManager* common = zorva::lumo::common_property_manager();
        ASSERT_NE(common, nullptr);
        EXPECT_EQ(common->is_read_only(), !row.written);
        // Gives the manager something to save, so that a missing file means a refused write and
        // not an unchanged manager.
        common->create_properties("registered");
        common->set_modified(true);
        common->save_if_modified();
        EXPECT_EQ(m_sandbox->exists(file), row.written);
        // The application goes before the file is removed, so nothing it does on exit can leave a
        // file behind for the next row.
        app.reset();
        std::remove(file.c_str());
    }
}

TEST_F(AppWindowTest, FittingKeepsTheClientAspectInsideTheWorkArea) {
    auto app = started();
    // A known frame of 10 on each side makes the outer size the client size plus 20 in both
    // directions.
    win::testing::set_window_frame(app->m_hwnd, 10, 10, 10, 10);
    win::MoveWindow(app->m_hwnd, 0, 0, 1300, 980, win::TRUE); // a 1280 x 960 client
    app->impl().fit_to_work_area();
    const win::RECT rect = window_rect(app->m_hwnd);
    // The client keeps its 4:3 shape without the frame: 1260 * 960 / 1280 = 945, plus 20 is 965.
    // Scaling the outer size instead would distort the picture.
    const int height = (1280 - 20) * 960 / 1280 + 20;
    EXPECT_EQ(rect.right - rect.left, 1280);
    EXPECT_EQ(rect.bottom - rect.top, height);
    EXPECT_EQ(rect.left, 0);
    // The 1024 - 965 = 59 rows left over are split, which puts the top at 29.
    EXPECT_EQ(rect.top, (1024 - height) / 2);

    // Too high as well: the height is fitted and the width follows.
    win::MoveWindow(app->m_hwnd, 0, 0, 1020, 1220, win::TRUE); // a 1000 x 1200 client
    app->impl().fit_to_work_area();
    const win::RECT tall = window_rect(app->m_hwnd);
    EXPECT_EQ(tall.bottom - tall.top, 1024);
    // The client height becomes 1004, so the width is 1004 * 1000 / 1200 = 836 in whole numbers,
    // plus 20 is 856.
    EXPECT_EQ(tall.right - tall.left, (1024 - 20) * 1000 / 1200 + 20);
    EXPECT_EQ(tall.top, 0);
}

} // namespace

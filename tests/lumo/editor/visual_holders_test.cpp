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
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <memory>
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
    LoggingListener(std::string name, Calls& log) : m_name(std::move(name)), m_log(log) {}

    void on_key_down(RectanglePropertyHolder*, int key) override {
        m_log.push_back(m_name + " key " + std::to_string(key));
    }
    void on_char(RectanglePropertyHolder*, wchar_t ch) override {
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

class HiddenHolder : public RectanglePropertyHolder {
public:
    using RectanglePropertyHolder::RectanglePropertyHolder;
    bool is_shown() override { return false; }
};

class VisualHoldersTest : public lumo_test::PropertyRegistryTest {
protected:
    void SetUp() override {
        PropertyRegistryTest::SetUp();
        m_app = std::make_unique<lumo_test::TestApp>();
        m_app->m_width = 320;
        m_app->m_height = 200;
        m_manager = std::make_unique<LumoVisualHoldersManager>();
        LumoVisualHoldersManager::set_instance(m_manager.get());
    }
    void TearDown() override {
        zorva::lumo::destroy_property_window();
        m_fake.uninstall();
        m_manager.reset();
        EXPECT_EQ(LumoVisualHoldersManager::instance(), nullptr);
        m_app.reset();
        m_keys.close();
        PropertyRegistryTest::TearDown();
    }

    std::shared_ptr<LoggingListener> listen(RectanglePropertyHolder& holder, const char* name) {
        auto listener = std::make_shared<LoggingListener>(name, m_log);
        m_manager->add_listener(&holder, listener);
        return listener;
    }
    // Keys held down as GetKeyState sees them: through a window's queue.
    win::testing::ScriptedInput keyboard() { return m_keys.keyboard(); }
    static void pump() { lumo_test::KeyWindow::pump(); }
    Calls take() {
        Calls log;
        log.swap(m_log);
        return log;
    }

    std::unique_ptr<lumo_test::TestApp> m_app;
    std::unique_ptr<LumoVisualHoldersManager> m_manager;
    lumo_test::KeyWindow m_keys;
    lumo_test::FakeWindow m_fake;
    Calls m_log;
};

TEST_F(VisualHoldersTest, HoldersJoinOnceAndLeaveWithTheirListeners) {
    auto first = std::make_unique<RectanglePropertyHolder>("a", true);
    RectanglePropertyHolder second("b", true);
    EXPECT_EQ(m_manager->holders(), (std::vector<RectanglePropertyHolder*>{first.get(), &second}));
    m_manager->register_holder(first.get()); // again: to the end, once
    EXPECT_EQ(m_manager->holders(), (std::vector<RectanglePropertyHolder*>{&second, first.get()}));
    std::weak_ptr<LoggingListener> watch = listen(*first, "first");
    first.reset();
    EXPECT_EQ(m_manager->holders(), (std::vector<RectanglePropertyHolder*>{&second}));
    EXPECT_TRUE(watch.expired());
}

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

    m_manager->on_key_down(win::VK_CONTROL);
    EXPECT_TRUE(held->control_down() && free->control_down());
    m_manager->on_key_up(win::VK_CONTROL);
    EXPECT_FALSE(held->control_down() || free->control_down());

    input.key_down(key::left_shift);
    pump();
    m_manager->on_key_down('A');
    EXPECT_TRUE(held->shift_down() && free->shift_down());
    input.key_up(key::left_shift);
    pump();
    m_manager->on_key_down('A');
    EXPECT_FALSE(held->shift_down());
}

TEST_F(VisualHoldersTest, ClicksSelectWithThePropertyWindowAndTellTheListeners) {
    m_fake.install();
    RectanglePropertyHolder a("a", Point(10, 10), Size(50, 50), true);
    RectanglePropertyHolder b("b", Point(100, 10), Size(50, 50), true);
    listen(a, "a");
    listen(b, "b");
    m_manager->on_mouse_down(20, 20, 0);
    m_manager->on_key_down('X');
    m_manager->on_char(L'x');
    m_manager->on_mouse_down(120, 20, 0);
    m_manager->on_mouse_down(5, 5, 1); // not the left button
    EXPECT_EQ(take(), (Calls{"a selected", "a key 88", "a char x", "a deselected", "b selected"}));

    win::testing::ScriptedInput input = keyboard();
    input.key_down(key::left_ctrl);
    pump();
    m_manager->on_mouse_down(30, 30, 0); // with Ctrl: added
    input.key_up(key::left_ctrl);
    pump();
    EXPECT_EQ(take(), (Calls{"b deselected", "a selected", "b selected"}));
    EXPECT_EQ(m_manager->selected_sets().size(), 2u);
    m_manager->on_mouse_down(300, 150, 0); // beside every frame
    EXPECT_EQ(take(), (Calls{"a deselected", "b deselected"}));
    EXPECT_EQ(m_fake.take(),
              (Calls{"set_callback", "select_sets a", "show_sets a at 10,10", "select_sets b",
                     "show_sets b at 100,10", "add_sets a", "clear_selection"}));

    // The window's own selection wins.
    m_fake.selection = {m_common->find_properties("b")};
    m_manager->on_mouse_down(20, 20, 0);
    EXPECT_EQ(take(), (Calls{"b selected"}));
}

TEST_F(VisualHoldersTest, ActivationPutsTheCanvasOverTheScreen) {
    EXPECT_FALSE(LumoVisualHoldersManager::instance_active());
    m_manager->activate();
    EXPECT_TRUE(LumoVisualHoldersManager::instance_active());
    Lumo::WidgetManager* widgets = m_app->m_widget_manager;
    EXPECT_TRUE(widgets->has_widget(m_manager->widget()));
    EXPECT_EQ(widgets->m_focus_widget, m_manager->widget());
    EXPECT_EQ(m_manager->widget()->get_rect(), Lumo::Rect(0, 0, 320, 200));
    m_manager->deactivate();
    EXPECT_FALSE(m_manager->is_active());
    EXPECT_FALSE(widgets->has_widget(m_manager->widget()));
}

// Written for a look: green frames, the selected one red, the hidden holder without one.
TEST_F(VisualHoldersTest, FramesOfTheHoldersOnShow) {
    RectanglePropertyHolder a("a", Point(10, 10), Size(60, 40), true);
    RectanglePropertyHolder b("b", Point(90, 30), Size(100, 120), true);
    HiddenHolder hidden("c", Point(220, 20), Size(50, 50), true);
    m_manager->on_mouse_down(100, 100, 0);
    Lumo::MemoryImage frame;
    frame.Create(320, 200);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(20, 20, 20));
    g.fill_rect(0, 0, 320, 200);
    m_manager->draw(g);
    EXPECT_EQ(g.get_color(), Lumo::Color(20, 20, 20));
    const std::uint32_t* pixels = frame.GetBits();
    auto at = [&](int x, int y) { return Lumo::Color(pixels[y * 320 + x]); };
    const Lumo::Color background(20, 20, 20);
    EXPECT_EQ(at(10, 10), LumoVisualHoldersManager::k_frame_color);
    EXPECT_EQ(at(69, 49), LumoVisualHoldersManager::k_frame_color);
    EXPECT_EQ(at(70, 50), background); // the frame is the holder's size, no more
    EXPECT_EQ(at(40, 30), background);
    EXPECT_EQ(at(90, 100), LumoVisualHoldersManager::k_selected_color);
    EXPECT_EQ(at(220, 20), background);
    EXPECT_TRUE(lumo_test::write_picture("visual_holders.png", frame));
}

// The music interface as the forwarders call it.
class FakeMusic : public Lumo::MusicInterface {
public:
    bool load_music(int id, const std::string& path) override {
        calls.push_back("load " + std::to_string(id) + " " + path);
        return path != "missing.ogg";
    }
    void stop_music(int id) override { calls.push_back("stop " + std::to_string(id)); }
    void unload_music(int id) override { calls.push_back("unload " + std::to_string(id)); }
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
    zorva::lumo::testing::reset_music_ids();
    EXPECT_EQ(zorva::lumo::load_music("a.ogg"), -1); // no application
    zorva::lumo::stop_music(0);
    EXPECT_FALSE(zorva::lumo::is_music_playing(1));
    {
        lumo_test::TestApp app;
        EXPECT_EQ(zorva::lumo::load_music("a.ogg"), -1); // no music interface
        auto* music = new FakeMusic;
        app.m_music_interface = music; // the application deletes it
        EXPECT_EQ(zorva::lumo::load_music("a.ogg"), 0);
        EXPECT_EQ(zorva::lumo::load_music("b.ogg"), 1);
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

} // namespace

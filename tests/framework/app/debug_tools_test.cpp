// The debug keys, the demo dialogs and sound toggle, the video statistics box and the
// screen-saver filter.
#include "framework/app/display_app_fixture.h"

#include "framework/app/overlay_state.h"
#include "framework/display/direct3d/TextureData.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/system/LiveConstants.h"
#include "framework/services/system/os_version.h"
#include "framework/services/timing/Profiler.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/audio/play_sound.h"
#include "platform/core/module.h"
#include "platform/core/version.h"
#include "platform/registry/registry.h"
#include "platform/sys/clock.h"
#include "platform/testing/ControlScript.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lumo_test::AppTest;
using lumo_test::DisplayAppTest;

// Looks like an absolute Windows path, but install_menu_sound puts it below the sandbox's
// "current/" folder, so the tests bring their own copy of the sound.
const char* const k_menu_sound = "c:/windows/media/Windows XP Menu Command.wav";

// A marked live value as the program's data holds it (see the live constants' header).
struct __attribute__((packed)) LiveSite {
    // Packed, so the pointer follows the state byte at offset 1 without padding. AltR hands over
    // only the address of this first byte, so the order and sizes of the members must stay as they
    // are.
    std::uint8_t state;
    void* record;
    // Exactly ten characters with no terminating zero; the text begins directly after the last
    // one.
    char marker[10];
    char text[40];
};
// Not const and of static lifetime, because its address is handed to the live constants as a
// mutable byte pointer. The part of the text up to and including '#' is the file name that the
// Alt+R test writes below "current/".
LiveSite g_key_site = {
    1, nullptr, {'L', 'U', 'M', 'O', 'M', 'O', 'D', 'V', 'A', 'L'}, "live/debug_key.txt#1,1"};

class DebugKeysTest : public AppTest {
protected:
    // The live constants' tables are static and outlast a test, so they are cleared here and again
    // in TearDown; otherwise a site registered by one test would still be there for the next
    // reload.
    void SetUp() override {
        AppTest::SetUp();
        Lumo::LiveConstants::clear_tables();
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_width = 32;
        m_app->m_height = 24;
    }
    void TearDown() override {
        // A null name stops the sound that is playing, so play_sound_playing() in the next test
        // can't report one left over from this one.
        win::PlaySoundA(nullptr, nullptr, 0);
        m_app.reset();
        Lumo::LiveConstants::clear_tables();
        AppTest::TearDown();
    }
    // Copies the beep from the test data to the place where the program looks for the menu sound.
    // Tests that expect a sound must call this before they press the key.
    void install_menu_sound() const {
        std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/sound/beep.wav", std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        m_sandbox->write_file(m_sandbox->path(std::string("current/") + k_menu_sound), bytes);
    }
    // Calls the debug key handler directly, past the message queue. The result tells whether the
    // key was used up (true) or is passed on to the rest of the program (false).
    bool press(int key, bool shift = false, bool control = false, bool alt = false) {
        auto& keys = m_app->m_widget_manager->m_keys_down;
        // Clears the whole key table first, so modifiers from an earlier press don't leak into
        // this one. Tests that need other held keys to survive set the table themselves instead.
        keys.fill(false);
        keys[win::VK_SHIFT] = shift;
        keys[win::VK_CONTROL] = control;
        keys[win::VK_MENU] = alt;
        return m_app->debug_key_down(key);
    }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
};

TEST_F(DebugKeysTest, EachKeyIsUsedUpOrPassedOnAsItsRowSays) {
    // All rows run on one app and their effects add up, so their order matters: the first F2
    // starts the profiler and the second stops it, and F10 and F11 follow their shifted forms.
    const struct {
        const char* name;
        int key;
        bool shift, control, alt;
        bool used;
    } rows[] = {
        {"Alt+R", 'R', false, false, true, false},
        {"F2", win::VK_F2, false, false, false, false},
        {"F2 again", win::VK_F2, false, false, false, false},
        {"Shift+F3", win::VK_F3, true, false, false, false},
        {"F3", win::VK_F3, false, false, false, false},
        {"R", 'R', false, false, false, false},
        {"F5", win::VK_F5, false, false, false, false},
        {"Shift+F8", win::VK_F8, true, false, false, true},
        {"F8", win::VK_F8, false, false, false, true},
        {"Ctrl+F10", win::VK_F10, false, true, false, true},
        {"Shift+F10", win::VK_F10, true, false, false, true},
        {"F10", win::VK_F10, false, false, false, true},
        {"Shift+F11", win::VK_F11, true, false, false, true},
        {"F11", win::VK_F11, false, false, false, true},
        {"Ctrl+Alt+D", 'D', false, true, true, false},
        {"F1", win::VK_F1, false, false, false, false},
        {"Shift+A", 'A', true, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(press(row.key, row.shift, row.control, row.alt), row.used);
    }
}

// Plain F3 flips the overlay and leaves its kind alone. Shift+F3 on a hidden overlay shows it and
// steps the kind from 0 to 1; pressed again it keeps the overlay on and wraps the kind from 1 back
// to 0.
TEST_F(DebugKeysTest, F3TogglesTheOverlayShiftF3StepsItsKindAndBothRedrawEverything) {
    auto widget = std::make_unique<Lumo::Widget>();
    widget->resize(0, 0, 8, 8);
    // The manager gets a plain pointer while the test keeps ownership, so the widget has to be
    // removed again before the unique_ptr goes out of scope.
    m_app->m_widget_manager->add_widget(widget.get());
    const struct {
        const char* name;
        bool shift;
        bool show;
        int kind;
    } rows[] = {
        {"F3 on", false, true, 0},         {"F3 off", false, false, 0},
        {"Shift+F3 on", true, true, 1},    {"Shift+F3 steps", true, true, 0},
        {"F3 off again", false, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both flags are reset in each row, so a row passes only through its own key press and not
        // through what the row before it left behind.
        widget->m_dirty = false;
        Lumo::overlay_state().restart = false;
        press(win::VK_F3, row.shift);
        EXPECT_EQ(m_app->m_show_fps, row.show);
        EXPECT_EQ(m_app->m_fps_overlay_kind, row.kind);
        EXPECT_TRUE(widget->m_dirty);
        // The measurement starts again only when the overlay is now shown.
        EXPECT_EQ(Lumo::overlay_state().restart, row.show);
    }
    // The overlay state is shared by the whole program, so the flag is put back for the tests that
    // follow.
    Lumo::overlay_state().restart = false;
    m_app->m_widget_manager->remove_widget(widget.get());
}

TEST_F(DebugKeysTest, F2StartsTheProfilerAndThenShowsItsResults) {
    // Whether the profiler runs is program-wide state. The test needs it stopped at the start,
    // since the same key both starts and stops it.
    ASSERT_FALSE(Lumo::Profiler::is_running());
    m_app->m_pending_time = 80;
    press(win::VK_F2);
    EXPECT_TRUE(Lumo::Profiler::is_running());
    // Time waiting to be turned into updates is dropped on the start as well as on the stop, which
    // is why 80 is put in again before the second press.
    EXPECT_EQ(m_app->m_pending_time, 0);
    EXPECT_TRUE(boxes().empty());
    m_app->m_pending_time = 80;
    press(win::VK_F2);
    EXPECT_FALSE(Lumo::Profiler::is_running());
    EXPECT_EQ(m_app->m_pending_time, 0);
    // Only the second press opens a box, so the results come exactly once for a start and stop
    // pair.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Perf Results");
    EXPECT_FALSE(boxes()[0].text.empty());
}

TEST_F(DebugKeysTest, F10KeysSetTheMultiplierAndTheStepMode) {
    // Starts from a value that is neither of the two the key switches between: 1.5 goes to 0.25,
    // then 0.25 to 1.0, then 1.0 to 0.25. The earlier 1.5 is not brought back.
    m_app->m_update_multiplier = 1.5;
    press(win::VK_F10, false, true);
    EXPECT_EQ(m_app->m_update_multiplier, 0.25);
    press(win::VK_F10, false, true);
    EXPECT_EQ(m_app->m_update_multiplier, 1.0);
    press(win::VK_F10, false, true);
    EXPECT_EQ(m_app->m_update_multiplier, 0.25);

    press(win::VK_F10);
    EXPECT_EQ(m_app->m_step_mode, Lumo::StepMode::one_step);
    // Set by hand to the state after a finished step, since no update loop runs here that would
    // get there by itself.
    m_app->m_step_mode = Lumo::StepMode::stopped_after_step;
    m_app->m_pending_time = 120;
    // Lets time pass while stopped, so that the check of m_last_time below means something: an old
    // time stamp would now be 300 ms behind.
    win::Sleep(300);
    press(win::VK_F10, true);
    EXPECT_EQ(m_app->m_step_mode, Lumo::StepMode::run);
    EXPECT_EQ(m_app->m_pending_time, 0);
    // Going back to normal running takes the present time as the last one and empties the pending
    // time, so the pause is not caught up with a burst of updates. The comparison is exact and
    // needs the clock to read the same at both calls.
    EXPECT_EQ(m_app->m_last_time, win::timeGetTime());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DebugKeysTest, F5TogglesTheStatisticsAndF11TakesTheScreenshotOrTheDump) {
    press(win::VK_F5);
    EXPECT_TRUE(m_app->m_collect_3d_stats);
    // Shift makes no difference to F5: the shifted key switches the statistics off just as the
    // plain one switched them on.
    press(win::VK_F5, true);
    EXPECT_FALSE(m_app->m_collect_3d_stats);
    press(win::VK_F11);
    // The two F11 keys must not do each other's work: the plain key writes a screenshot and no
    // dump, the shifted key a dump and no second screenshot.
    EXPECT_TRUE(fs::exists(path("_screenshots/image1.png")));
    EXPECT_FALSE(fs::exists(path("_dump")));
    press(win::VK_F11, true);
    EXPECT_TRUE(fs::exists(path("_dump/imagelist.html")));
    EXPECT_FALSE(fs::exists(path("_screenshots/image2.png")));
}

TEST_F(DebugKeysTest, AltRConfirmsAGoodReloadWithTheSoundAndForgetsTheKeysAfterAFailedOne) {
    install_menu_sound();
    // Nothing in use: the reload fails (and says so), the held keys are forgotten.
    auto& keys = m_app->m_widget_manager->m_keys_down;
    // Sets the keys by hand because press() would clear 'Q', and 'Q' is what shows whether the
    // held keys were forgotten.
    keys[win::VK_MENU] = true;
    keys['Q'] = true;
    EXPECT_FALSE(m_app->debug_key_down('R'));
    EXPECT_FALSE(win::play_sound_playing());
    EXPECT_FALSE(keys[win::VK_MENU]);
    EXPECT_FALSE(keys['Q']);
    ASSERT_EQ(boxes().size(), 1u);

    // Now there is a source file and a registered site that names it, so the reload has something
    // to read and succeeds.
    m_sandbox->write_file(m_sandbox->path("current/live/debug_key.txt#"), "x = M(4);\n");
    Lumo::LiveConstants::register_file(reinterpret_cast<std::uint8_t*>(&g_key_site));
    keys[win::VK_MENU] = true;
    keys['Q'] = true;
    EXPECT_FALSE(m_app->debug_key_down('R'));
    EXPECT_TRUE(win::play_sound_playing());
    // The good reload opens no box and so leaves the held keys alone. The sound is its only sign,
    // and the box count stays at the one from the failed attempt.
    EXPECT_TRUE(keys['Q']);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(DebugKeysTest, CtrlAltDAsksForTheMenuCommandSound) {
    install_menu_sound();
    auto& keys = m_app->m_widget_manager->m_keys_down;
    keys[win::VK_CONTROL] = true;
    keys[win::VK_MENU] = true;
    // Takes the way through the deferred messages, unlike the other key tests: debug_key_down
    // itself passes Ctrl+Alt+D on, as its row in the table above shows, so a direct call would not
    // prove that the debug keys get switched on.
    m_app->m_deferred_messages.push_back({nullptr, win::WM_KEYDOWN, 'D', 0});
    m_app->process_deferred_messages(false);
    EXPECT_TRUE(m_app->m_debug_keys_enabled);
    EXPECT_TRUE(win::play_sound_playing());
}

// No init() has run, so there is no display to ask. The expected text goes straight from the
// sounds to the texture memory, while the display test further down has a "Video Memory" line
// between them.
TEST_F(DebugKeysTest, VideoStatsWithoutADisplayLeaveOutTheVideoMemory) {
    m_app->show_video_stats();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Video Stats");
    EXPECT_EQ(boxes()[0].text, "3D-Mode is Off (3D is Recommended on this system)\r\n"
                               "VSyncUpdates is Off\r\n\r\n"
                               "Num Images: " +
                                   std::to_string(m_app->m_memory_images.size()) +
                                   "\r\n"
                                   "Num Sounds: 0\r\n"
                                   "Texture Memory: 0 KB\r\n"
                                   "A8R8G8B8: 0 - 0 KB\r\n"
                                   "A4R4G4B4: 0 - 0 KB\r\n"
                                   "R5G6B5: 0 - 0 KB\r\n"
                                   "Palette8: 0 - 0 KB\r\n");
}

class DisplayDebugTest : public DisplayAppTest {
protected:
    void TearDown() override {
        // The texture data was allocated by add_texture and belongs to the test. It is deleted and
        // the pointer cleared before the image goes, so no image is destroyed while pointing at
        // freed memory; the images in turn go before the app they were created with.
        for (auto& image : m_images) {
            delete image->m_renderer_data;
            image->m_renderer_data = nullptr;
        }
        m_images.clear();
        m_app.reset();
        DisplayAppTest::TearDown();
    }
    // m_want_3d is only a wish, so the mode that init() really reached is checked. The assertion
    // leaves just this helper; the calling test goes on after a failure.
    void start(bool is_3d) {
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_windowed = true;
        m_app->m_want_3d = is_3d;
        m_app->init();
        ASSERT_EQ(m_app->is_3d_accelerated(), is_3d);
    }
    // Gives an image made-up texture data. The byte count is free and has nothing to do with the 4
    // by 4 size, so the tests can pick numbers that show how the report rounds.
    void add_texture(std::int32_t format, std::int32_t bytes) {
        m_images.push_back(std::make_unique<Lumo::MemoryImage>(m_app.get()));
        m_images.back()->Create(4, 4);
        m_images.back()->m_renderer_data = new Lumo::TextureData();
        m_images.back()->m_renderer_data->m_format = format;
        m_images.back()->m_renderer_data->m_texture_memory = bytes;
    }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
    std::vector<std::unique_ptr<Lumo::MemoryImage>> m_images;
};

// Only the 2D display has a DirectDraw object to ask for its video memory.
TEST_F(DisplayDebugTest, VideoStatsListEveryLineWithThousandsSeparators) {
    start(false);
    // Images that init() itself created must carry no texture data, or their bytes would be added
    // to the totals expected below.
    for (Lumo::MemoryImage* image : m_app->m_memory_images)
        ASSERT_EQ(image->m_renderer_data, nullptr);
    // Format 1 gets 2,097,152 + 1,024 bytes, which is 2,049 KB; format 4 gets 10 KB; the 512 bytes
    // of format 2 are cut to 0 KB but still count as one texture. Together they are 2,108,928
    // bytes, or 2,059.5 KB, shown as 2,059.
    add_texture(1, 2 << 20);
    add_texture(1, 1024);
    add_texture(4, 10240);
    add_texture(2, 512);
    // Forgets boxes from the start-up, so that the count and index below refer to the statistics
    // box alone.
    m_box_script->clear();
    auto& keys = m_app->m_widget_manager->m_keys_down;
    keys.fill(false);
    EXPECT_TRUE(m_app->debug_key_down(win::VK_F8));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Video Stats");
    EXPECT_EQ(boxes()[0].text, "3D-Mode is Off (3D is Recommended on this system)\r\n"
                               "VSyncUpdates is Off\r\n\r\n"
                               "Num Images: " +
                                   std::to_string(m_app->m_memory_images.size()) +
                                   "\r\n"
                                   "Num Sounds: 0\r\n"
                                   "Video Memory: 24,576/65,536 KB\r\n"
                                   "Texture Memory: 2,059 KB\r\n"
                                   "A8R8G8B8: 2 - 2,049 KB\r\n"
                                   "A4R4G4B4: 1 - 0 KB\r\n"
                                   "R5G6B5: 1 - 10 KB\r\n"
                                   "Palette8: 0 - 0 KB\r\n");
}

TEST_F(DisplayDebugTest, ShiftF8SwitchesThe3DModeAndSaysWhichItIsNow) {
    start(true);
    m_box_script->clear();
    auto& keys = m_app->m_widget_manager->m_keys_down;
    keys.fill(false);
    keys[win::VK_SHIFT] = true;
    EXPECT_TRUE(m_app->debug_key_down(win::VK_F8));
    EXPECT_FALSE(m_app->is_3d_accelerated());
    EXPECT_FALSE(keys[win::VK_SHIFT]); // the box forgot the held keys
    // The first box cleared the table, so Shift has to be set again; without it the second press
    // would be plain F8 and show the statistics instead of switching back.
    keys[win::VK_SHIFT] = true;
    EXPECT_TRUE(m_app->debug_key_down(win::VK_F8));
    EXPECT_TRUE(m_app->is_3d_accelerated());
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].caption, "Mode Switch");
    EXPECT_EQ(boxes()[0].text, "3D-Mode: OFF");
    EXPECT_EQ(boxes()[1].text, "3D-Mode: ON");
}

// --- The demo dialogs.

class DemoDialogTest : public AppTest {
protected:
    // The numbers make the expected times easy to work out: at 10 ms a frame, 100 updates are one
    // second, so the demo of 10000 updates lasts 100 seconds and stands at second 1.
    void SetUp() override {
        AppTest::SetUp();
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_registry_key = "Maker\\Game";
        m_app->m_demo_length = 10000;
        m_app->m_frame_time = 10;
        m_app->m_update_count = 100;
        m_app->m_demo_target_update = 0;
    }
    void TearDown() override {
        m_app.reset();
        AppTest::TearDown();
    }
    // "#32770" is the window class Windows uses for dialogs, so a plain window with the same title
    // is not found. The result is null when no such dialog is open.
    static win::HWND dialog(const wchar_t* title) { return win::FindWindowW(L"#32770", title); }
    static std::vector<std::wstring> list_items(win::HWND list) {
        std::vector<std::wstring> out;
        auto count = win::SendMessageW(list, win::LB_GETCOUNT, 0, 0);
        for (win::LRESULT i = 0; i < count; ++i) {
            // LB_GETTEXTLEN leaves out the terminating zero that LB_GETTEXT writes, so the buffer
            // has one character more, and that character is taken off again before the text is
            // stored.
            std::wstring text(
                static_cast<std::size_t>(win::SendMessageW(list, win::LB_GETTEXTLEN, i, 0)) + 1,
                L'\0');
            win::SendMessageW(list, win::LB_GETTEXT, static_cast<win::WPARAM>(i),
                              reinterpret_cast<win::LPARAM>(text.data()));
            text.pop_back();
            out.push_back(text);
        }
        return out;
    }
    // Writes the value where the dialog looks for it, below SOFTWARE and the m_registry_key from
    // SetUp. The stored size includes the terminating zero, which matters for the length limits
    // tested below.
    void set_jump_time(const std::string& text) {
        win::HKEY key = nullptr;
        ASSERT_EQ(win::RegCreateKeyExA(win::HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game", 0, nullptr,
                                       0, win::KEY_SET_VALUE, nullptr, &key, nullptr),
                  0);
        win::RegSetValueExA(key, "DemoJumpTime", 0, win::REG_SZ,
                            reinterpret_cast<const win::BYTE*>(text.c_str()),
                            static_cast<win::DWORD>(text.size() + 1));
        win::RegCloseKey(key);
    }
    // The stored text; "(none)" without the value.
    static std::string jump_time() {
        win::HKEY key = nullptr;
        if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game", 0,
                               win::KEY_QUERY_VALUE, &key) != 0)
            return "(none)";
        // The buffer starts zeroed and one byte less than its size is offered, so the text ends
        // properly even if the value was stored without a terminator. A value that doesn't fit
        // makes the query fail and reads as "(none)".
        char text[2000] = {};
        win::DWORD size = sizeof text - 1;
        win::DWORD type = 0;
        long found = win::RegQueryValueExA(key, "DemoJumpTime", nullptr, &type,
                                           reinterpret_cast<win::BYTE*>(text), &size);
        win::RegCloseKey(key);
        return found == 0 ? std::string(text) : "(none)";
    }
    // The dialog as the screen shows it, for a look; its pixels.
    static win::WindowImage save_picture(win::HWND window, const std::string& name) {
        win::WindowImage shown = win::paint_window(window);
        std::unique_ptr<ImageLib::Image> image = ImageLib::Image::create(shown.width, shown.height);
        EXPECT_TRUE(image);
        // EXPECT_TRUE only records the failure and goes on, so the null image needs its own way
        // out before its pixels are written.
        if (!image)
            return shown;
        // The top byte is set to 0xFF to make each pixel opaque in the file. The returned picture
        // keeps its pixels as painted, so the tests below look only at the colour bytes.
        for (std::size_t i = 0; i < shown.pixels.size(); ++i)
            image->m_bits[i] = 0xFF000000u | shown.pixels[i];
        fs::create_directories(LUMO_PICTURES_DIR);
        EXPECT_TRUE(ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/" + name, *image));
        return shown;
    }
    // How many pixels of the rectangle pass the test.
    template <class Test>
    static int count_in(const win::WindowImage& image, int x0, int y0, int width, int height,
                        Test test) {
        // There is no bounds check here: callers first assert that the picture is large enough.
        // For the marker list, 48 + 280 = 328 rows lie within the asserted 330.
        int count = 0;
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x)
                count += test(image.pixels[static_cast<std::size_t>(y * image.width + x)]);
        return count;
    }
    // Each of the three colour bytes has to be below 0x70, so a strong single colour such as the
    // blue of a selection does not count as dark text.
    static bool dark(std::uint32_t pixel) {
        return (pixel >> 16 & 0xFF) < 0x70 && (pixel >> 8 & 0xFF) < 0x70 && (pixel & 0xFF) < 0x70;
    }
    static bool white(std::uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0xFFFFFFu; }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
};

TEST_F(DemoDialogTest, TheMarkerListShowsTheMarkersAheadAndADoubleClickTargetsOne) {
    // The demo stands at update 100, so "start" at 20 and "now" at exactly 100 are left out. The
    // list shows the time left to the end: "intro" has 10000 - 150 = 9850 updates, or 98.5
    // seconds, shown as 1:38; "boss" has 6000, or one minute.
    m_app->m_demo_markers = {{"start", 20}, {"intro", 150}, {"now", 100}, {"boss", 4000}};
    // The steps are queued before the dialog opens and run in their order while show_marker_list()
    // waits. They write to these locals by reference, and the checks read them once the call has
    // returned.
    win::testing::ControlScript script;
    std::vector<std::wstring> shown;
    int extent = 0;
    win::RECT list_place{};
    win::RECT client{};
    win::WindowImage picture;
    script.run([&] {
        // A failed assertion inside a step leaves only the lambda; the double click queued after
        // it still runs and closes the dialog.
        win::HWND box = dialog(L"Marker List");
        ASSERT_NE(box, nullptr);
        win::HWND list = win::GetDlgItem(box, 100);
        shown = list_items(list);
        extent = static_cast<int>(win::SendMessageW(list, win::LB_GETHORIZONTALEXTENT, 0, 0));
        win::GetClientRect(box, &client);
        win::GetClientRect(list, &list_place);
        picture = save_picture(box, "marker_list.png");
    });
    script.double_click_item(L"boss (00:01:00)");
    EXPECT_EQ(m_app->show_marker_list(), win::IDOK);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"intro (00:01:38)", L"boss (00:01:00)"}));
    // Two lines of dark text at the top of the white list, nothing below them.
    ASSERT_GE(picture.width, 330);
    ASSERT_GE(picture.height, 330);
    EXPECT_GT(count_in(picture, 12, 12, 100, 28, dark), 60);
    EXPECT_EQ(count_in(picture, 12, 48, 300, 280, dark), 0);
    // At least nine tenths of the area must be pure white, 75,600 of 84,000 pixels, which leaves
    // some room for other colours without letting a grey or unpainted list pass.
    EXPECT_GT(count_in(picture, 12, 48, 300, 280, white), 300 * 280 * 9 / 10);
    EXPECT_EQ(m_app->m_demo_target_update, 4000);
    EXPECT_GT(extent, 60);
    // Client rectangles start at (0, 0), so right and bottom are sizes: the list is 20 pixels
    // narrower and lower than the dialog around it.
    EXPECT_EQ(list_place.right, client.right - 20);
    EXPECT_EQ(list_place.bottom, client.bottom - 20);
    EXPECT_EQ(dialog(L"Marker List"), nullptr);

    // Closing the window leaves the target alone.
    m_app->m_demo_target_update = 0;
    win::testing::ControlScript closing;
    // Posted and not sent, so the step returns before the dialog handles the close.
    closing.run([&] { win::PostMessageW(dialog(L"Marker List"), win::WM_CLOSE, 0, 0); });
    EXPECT_EQ(m_app->show_marker_list(), win::IDCANCEL);
    EXPECT_EQ(m_app->m_demo_target_update, 0);
}

TEST_F(DemoDialogTest, AJumpTimeIsKeptAndTargetsItsSecondsPlusOneBeforeTheEnd) {
    // The target is the length less (seconds + 1) * 100. "1:30" is 90 seconds, so 10000 - 91 * 100
    // = 900, and "90" or "0:1:30" give the same. An empty text counts as 0 seconds, the "x" in
    // "x:5" as 0 minutes, and a time too large to represent ends at INT_MIN.
    const struct {
        const char* typed;
        int target;
    } rows[] = {
        {"1:30", 10000 - 9100}, {"90", 10000 - 9100}, {"0:1:30", 10000 - 9100},
        {"", 10000 - 100},      {"x:5", 10000 - 600}, {"99999999999999999999999:99:99", INT_MIN},
    };
    // Gives the first row a stored text to replace. After that each row finds the text of the row
    // before it in the field, selected, so typing overwrites it.
    set_jump_time("2:00");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        win::testing::ControlScript script;
        script.type(std::wstring(row.typed, row.typed + std::strlen(row.typed)));
        // Typing nothing would leave the selected old text in place; the backspace deletes it, so
        // the empty row really stores an empty text.
        if (*row.typed == 0)
            script.type(L"\b");
        script.press(L"Ok");
        EXPECT_EQ(m_app->show_jump_to_time(), win::IDOK);
        EXPECT_EQ(m_app->m_demo_target_update, row.target);
        // The text is stored as typed and not in a uniform form: "90" stays "90" and does not
        // become "1:30".
        EXPECT_EQ(jump_time(), row.typed);
    }
}

TEST_F(DemoDialogTest, TheFieldShowsTheStoredTimeSelectedAndCancelStoresNothing) {
    // A missing value leaves the field empty.
    std::wstring shown = L"?";
    win::testing::ControlScript empty;
    // Control 100 is the time field in this dialog, as it is the list in the marker dialog. The
    // step has to read it while the dialog is still open.
    empty.run([&] { shown = win::window_text(win::GetDlgItem(dialog(L"Jump To Time"), 100)); });
    empty.press(L"Cancel");
    EXPECT_EQ(m_app->show_jump_to_time(), win::IDCANCEL);
    EXPECT_EQ(shown, L"");
    // Cancel must not even create the value, so this expects "(none)" and not an empty text.
    EXPECT_EQ(jump_time(), "(none)");
    EXPECT_EQ(m_app->m_demo_target_update, 0);

    set_jump_time("2:00");
    win::testing::ControlScript script;
    win::WindowImage picture;
    script.run([&] {
        win::HWND box = dialog(L"Jump To Time");
        shown = win::window_text(win::GetDlgItem(box, 100));
        picture = save_picture(box, "jump_to_time.png");
    });
    script.type(L"7"); // replaces the selected text
    // Reads the field a second time, after the typing: a plain "7" proves that the old "2:00" was
    // selected as a whole, since otherwise the digit would have been added to it.
    script.run([&] { shown = win::window_text(win::GetDlgItem(dialog(L"Jump To Time"), 100)); });
    script.press(L"Cancel");
    m_app->show_jump_to_time();
    EXPECT_EQ(shown, L"7");
    EXPECT_EQ(jump_time(), "2:00");
    // The stored time selected in the white field (light text on the selection's colour), and
    // the two buttons' captions below it.
    ASSERT_GE(picture.width, 340);
    ASSERT_GE(picture.height, 70);
    EXPECT_GT(count_in(picture, 10, 10, 330, 22, white), 200);
    // Looks for the selection's colour, much blue with little red, which neither the white field
    // nor dark text has.
    EXPECT_GT(
        count_in(picture, 10, 10, 40, 22,
                 [](std::uint32_t p) { return (p & 0xFF) > 0x80 && (p >> 16 & 0xFF) < 0x60; }),
        40);
    EXPECT_GT(count_in(picture, 55, 44, 110, 24, dark), 10);
    EXPECT_GT(count_in(picture, 176, 44, 120, 24, dark), 20);
    EXPECT_EQ(m_app->m_demo_target_update, 0);

    // A stored text beyond the 1000 bytes read leaves the field empty; a long field is stored
    // cut to 500 characters.
    set_jump_time(std::string(1001, '1'));
    win::testing::ControlScript long_text;
    // Runs before the typing, so it sees what the dialog loaded from the registry and not the 600
    // characters that follow.
    long_text.run([&] { shown = win::window_text(win::GetDlgItem(dialog(L"Jump To Time"), 100)); });
    long_text.type(std::wstring(600, L'2'));
    long_text.press(L"Ok");
    m_app->show_jump_to_time();
    EXPECT_EQ(shown, L"");
    EXPECT_EQ(jump_time(), std::string(500, '2'));
    set_jump_time(std::string(999, '3'));
    win::testing::ControlScript longest;
    longest.run([&] { shown = win::window_text(win::GetDlgItem(dialog(L"Jump To Time"), 100)); });
    longest.press(L"Cancel");
    m_app->show_jump_to_time();
    EXPECT_EQ(shown, std::wstring(999, L'3'));
}

// Each volume is toggled by itself: one above zero is saved and silenced, one at zero gets its
// saved value back. A toggle can therefore silence the music and bring back the effects in the
// same call.
TEST_F(DemoDialogTest, TheSoundToggleKeepsMusicAndEffectsApart) {
    m_app->m_music_volume = 0.6;
    m_app->m_sfx_volume = 0.4;
    m_app->toggle_demo_sound();
    EXPECT_EQ(m_app->m_music_volume, 0);
    EXPECT_EQ(m_app->m_sfx_volume, 0);
    // The player turns the music up again in between: only the effects come back.
    m_app->set_music_volume(0.5);
    m_app->toggle_demo_sound();
    // The music was at 0.5 and is silenced again, with 0.5 taking the place of the 0.6 saved
    // before; the effects were at 0 and come back at 0.4. The next toggle swaps the two once more.
    EXPECT_EQ(m_app->m_music_volume, 0);
    EXPECT_EQ(m_app->m_saved_music_volume, 0.5);
    EXPECT_EQ(m_app->m_sfx_volume, 0.4);
    m_app->toggle_demo_sound();
    EXPECT_EQ(m_app->m_music_volume, 0.5);
    EXPECT_EQ(m_app->m_sfx_volume, 0);
    EXPECT_EQ(m_app->m_saved_sfx_volume, 0.4);
}

TEST_F(DemoDialogTest, DuringPlaybackTheJumpMarkerAndSoundKeysReachTheirTools) {
    win::WNDCLASSEXW window_class;
    window_class.lpfnWndProc = Lumo::LumoAppBase::window_proc;
    window_class.lpszClassName = L"DemoKeysTestWindow";
    win::RegisterClassExW(&window_class);
    win::HWND window = win::CreateWindowExW(0, L"DemoKeysTestWindow", L"", win::WS_POPUP, 0, 0, 64,
                                            48, nullptr, nullptr, nullptr, nullptr);
    // The window procedure finds its app through this pointer, so it must be set before the first
    // key is sent. The app doesn't own the window, which is why the test destroys it while the app
    // still exists.
    win::SetWindowLongPtrW(window, win::GWLP_USERDATA,
                           reinterpret_cast<win::LONG_PTR>(m_app.get()));
    m_app->m_hwnd = window;
    m_app->m_playing_demo = true;
    m_app->m_music_volume = 0.7;
    m_app->m_demo_markers = {{"boss", 4000}};
    std::vector<std::wstring> titles;
    win::testing::ControlScript script;
    script.run([&] { titles.push_back(win::window_text(dialog(L"Jump To Time"))); });
    script.press(L"Cancel");
    script.run([&] { titles.push_back(win::window_text(dialog(L"Marker List"))); });
    script.double_click_item(L"boss (00:01:00)");
    // SendMessageW returns only when the key is handled, so 'j' waits until its dialog is
    // cancelled and the script's next steps meet the marker list. The mixed cases show that both
    // small and capital letters are accepted.
    win::SendMessageW(window, win::WM_CHAR, 'j', 0);
    win::SendMessageW(window, win::WM_CHAR, 'L', 0);
    win::SendMessageW(window, win::WM_CHAR, 's', 0);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Jump To Time", L"Marker List"}));
    EXPECT_EQ(m_app->m_demo_target_update, 4000);
    EXPECT_EQ(m_app->m_music_volume, 0);
    EXPECT_EQ(m_app->m_saved_music_volume, 0.7);
    win::DestroyWindow(window);
    win::UnregisterClassW(L"DemoKeysTestWindow", nullptr);
}

// --- The screen-saver filter.

struct PasswordCheck {
    // Handed out from the front, one for each check; once they are used up, the password counts as
    // right.
    std::vector<win::BOOL> answers;
    int calls = 0;
    bool filtered_meanwhile = false; // a message was taken while the check ran
    bool popup_meanwhile = false;
    // The check is called through a plain function pointer that gets only a window, so it reaches
    // the app through this global record.
    Lumo::LumoAppBase* app = nullptr;
};
PasswordCheck g_password;

// Plays the part of the password library's function. While the check is open it sends the filter a
// close command, which a running screen saver would otherwise swallow, and records whether it was
// taken and whether the app was marked as showing a system popup.
win::BOOL verify_password(win::HWND window) {
    ++g_password.calls;
    win::LRESULT result = 5;
    g_password.filtered_meanwhile =
        g_password.app->screensaver_filter(window, win::WM_SYSCOMMAND, win::SC_CLOSE, 0, &result);
    g_password.popup_meanwhile = g_password.app->m_in_system_popup;
    win::BOOL answer = g_password.answers.empty() ? win::TRUE : g_password.answers.front();
    if (!g_password.answers.empty())
        g_password.answers.erase(g_password.answers.begin());
    return answer;
}

class ScreensaverTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The filter's state is static and outlasts the app, so it is reset before and after each
        // test; a screen saver already closing would let everything through in the next one.
        Lumo::LumoAppBase::reset_screensaver_filter();
        Lumo::g_last_monitor_power_request = {};
        g_password = PasswordCheck();
        m_app = std::make_unique<Lumo::LumoAppBase>();
        m_app->m_screensaver_mode = true;
        // m_window is the app's own window. m_other exists only to show that messages for a window
        // the app doesn't own have no effect.
        m_window = win::create_plain_window(0, 0, 64, 48);
        m_other = win::create_plain_window(100, 0, 64, 48);
        m_app->m_hwnd = m_window;
        g_password.app = m_app.get();
        // The mouse tests start from here: a move message to (10, 10) is no real move, and the
        // counted ones go on from (11, 10).
        win::SetCursorPos(10, 10);
    }
    void TearDown() override {
        Lumo::LumoAppBase::reset_screensaver_filter();
        Lumo::g_last_monitor_power_request = {};
        win::reset_reported_version();
        // The version is remembered once it has been asked for, so it must be forgotten whenever
        // the reported one changes; otherwise the change would go unnoticed.
        Lumo::forget_os_version();
        win::register_module("PASSWORD.CPL", {});
        m_app.reset();
        win::destroy_plain_window(m_window);
        win::destroy_plain_window(m_other);
        AppTest::TearDown();
    }
    // Whether the filter took the message, with its result.
    bool filter(win::UINT message, win::WPARAM wparam = 0, win::LPARAM lparam = 0,
                win::LRESULT* result = nullptr, win::HWND window = nullptr) {
        // Serves callers that care only about whether the message was taken and not about the
        // value the filter would answer with.
        win::LRESULT local = 99;
        return m_app->screensaver_filter(window ? window : m_window, message, wparam, lparam,
                                         result ? result : &local);
    }
    // Takes a close the filter posted.
    bool close_posted() {
        // Looks only for WM_CLOSE and only for the app's window, and removes what it finds. A
        // second call therefore reports a new close and never the same one again.
        win::MSG msg;
        return win::PeekMessageW(&msg, m_window, win::WM_CLOSE, win::WM_CLOSE, win::PM_REMOVE);
    }
    bool move(int x, int y) { return filter(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(x, y)); }
    // Sets up all three conditions for a password: a Windows 9x version, the user's setting, and a
    // library that offers the check. The password test takes away first the version and then the
    // library to show that each is needed.
    void enable_password_check() {
        win::set_reported_version(win::VER_PLATFORM_WIN32_WINDOWS, 4, 10);
        Lumo::forget_os_version();
        win::HKEY key = nullptr;
        win::RegCreateKeyExA(win::HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                             win::KEY_SET_VALUE, nullptr, &key, nullptr);
        win::DWORD on = 1;
        win::RegSetValueExA(key, "ScreenSaveUsePassword", 0, win::REG_DWORD,
                            reinterpret_cast<const win::BYTE*>(&on), sizeof on);
        win::RegCloseKey(key);
        win::register_module("PASSWORD.CPL",
                             {{"VerifyScreenSavePwd", win::module_entry(verify_password)}});
    }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
    win::HWND m_window = nullptr;
    win::HWND m_other = nullptr;
};

TEST_F(ScreensaverTest, ThreeSmallMovesKeepItRunningTheFourthEndsItAndThenNothingIsFiltered) {
    EXPECT_FALSE(filter(win::WM_CREATE));
    win::LRESULT result = 7;
    // The cursor already is at this place, so the message is taken with the result 0 but does not
    // count towards the four moves.
    EXPECT_TRUE(filter(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(10, 10), &result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(move(11, 10));
    EXPECT_TRUE(move(11, 10)); // no move: not counted
    EXPECT_TRUE(move(12, 11));
    EXPECT_TRUE(move(13, 11));
    EXPECT_FALSE(close_posted());
    // The fourth real move, after (11, 10), (12, 11) and (13, 11). The message that ends the
    // screen saver is itself passed on, and the close arrives separately through the queue.
    EXPECT_FALSE(move(14, 11));
    EXPECT_TRUE(close_posted());
    // Closing: the program's own handling takes everything from now on.
    EXPECT_FALSE(filter(win::WM_SYSCOMMAND, win::SC_CLOSE));
    EXPECT_FALSE(move(20, 20));
    EXPECT_FALSE(close_posted());
}

TEST_F(ScreensaverTest, RefusedSystemCommandsGiveZeroAndOthersPass) {
    // The low four bits of a system command are used by Windows itself, so SC_CLOSE | 2 is still a
    // close command and must be refused like the plain one.
    for (win::WPARAM command : {win::SC_NEXTWINDOW, win::SC_PREVWINDOW, win::SC_CLOSE,
                                win::SC_SCREENSAVE, win::SC_CLOSE | 2}) {
        win::LRESULT result = 7;
        EXPECT_TRUE(filter(win::WM_SYSCOMMAND, command, 0, &result));
        EXPECT_EQ(result, 0);
    }
    EXPECT_FALSE(filter(win::WM_SYSCOMMAND, win::SC_MINIMIZE));
    EXPECT_FALSE(filter(win::WM_SYSCOMMAND, win::SC_MONITORPOWER));
    EXPECT_FALSE(filter(win::WM_PAINT));
    EXPECT_FALSE(close_posted());
    // Outside the screen-saver mode the filter takes nothing, not even the close command refused
    // above.
    m_app->m_screensaver_mode = false;
    EXPECT_FALSE(filter(win::WM_SYSCOMMAND, win::SC_CLOSE));
}

TEST_F(ScreensaverTest, InputEndsItActivationOnlyWhenLostAndAnotherWindowIsLeftAlone) {
    const struct {
        const char* name;
        // Each message is sent twice, first for the other window and then for the app's own. It is
        // passed on both times; what the rows compare is whether a close was posted.
        win::UINT message;
        win::WPARAM wparam;
        bool ends;
    } rows[] = {
        {"key", win::WM_KEYDOWN, 'A', true},
        {"system key", win::WM_SYSKEYDOWN, win::VK_MENU, true},
        {"left button", win::WM_LBUTTONDOWN, 0, true},
        {"right button", win::WM_RBUTTONDOWN, 0, true},
        {"middle button", win::WM_MBUTTONDOWN, 0, true},
        {"close", win::WM_CLOSE, 0, true},
        {"activated", win::WM_ACTIVATE, win::WA_ACTIVE, false},
        {"deactivated", win::WM_ACTIVATE, win::WA_INACTIVE, true},
        {"app activated", win::WM_ACTIVATEAPP, 1, false},
        {"app deactivated", win::WM_ACTIVATEAPP, 0, true},
        {"frame deactivated", win::WM_NCACTIVATE, 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Once a row has ended the screen saver, the filter lets everything pass without posting
        // again, so each row needs a fresh start.
        Lumo::LumoAppBase::reset_screensaver_filter();
        EXPECT_FALSE(filter(row.message, row.wparam, 0, nullptr, m_other));
        EXPECT_FALSE(close_posted());
        EXPECT_FALSE(filter(row.message, row.wparam));
        EXPECT_EQ(close_posted(), row.ends);
    }
}

TEST_F(ScreensaverTest, TheMonitorWakingUpDoesNotEndItButAKeyDoes) {
    // Marks the monitor request as made just now. For a second after it, lost activation and
    // closes are taken as side effects of the monitor and don't end the screen saver; 900 ms later
    // that still holds.
    Lumo::g_last_monitor_power_request = {true, win::GetTickCount()};
    win::Sleep(900);
    EXPECT_FALSE(filter(win::WM_ACTIVATE, win::WA_INACTIVE));
    EXPECT_FALSE(filter(win::WM_ACTIVATEAPP, 0));
    EXPECT_FALSE(filter(win::WM_CLOSE));
    EXPECT_FALSE(close_posted());
    // A key is real input by the user, so it ends the screen saver even within that second.
    EXPECT_FALSE(filter(win::WM_KEYDOWN, 'A'));
    EXPECT_TRUE(close_posted());

    Lumo::LumoAppBase::reset_screensaver_filter();
    // 900 + 200 ms puts this past the second. The filter's reset left the time of the request
    // alone, so the same message now ends the screen saver.
    win::Sleep(200); // more than a second after the request
    EXPECT_FALSE(filter(win::WM_ACTIVATEAPP, 0));
    EXPECT_TRUE(close_posted());
}

TEST_F(ScreensaverTest, ThePasswordIsAskedOnlyOnWindows9xWithTheSettingAndTheLibrary) {
    enable_password_check();
    // The test poses as a program that is fully started and runs full screen, on top of the three
    // conditions set above.
    m_app->m_initialized = true;
    m_app->m_running_windowed = false;
    EXPECT_FALSE(filter(win::WM_CREATE));
    // The first check is refused and the second accepted, one for the key press and one for the
    // fourth mouse move.
    g_password.answers = {win::FALSE, win::TRUE};
    // Refused: the screen saver goes on, and small moves count from the start again.
    EXPECT_FALSE(filter(win::WM_KEYDOWN, 'A'));
    EXPECT_EQ(g_password.calls, 1);
    // The close command sent during the check was passed on, so the filter does not swallow
    // messages while the password is being asked for.
    EXPECT_FALSE(g_password.filtered_meanwhile);
    EXPECT_FALSE(close_posted());
    EXPECT_FALSE(m_app->m_in_system_popup);
    EXPECT_TRUE(move(11, 10));
    EXPECT_TRUE(move(12, 10));
    EXPECT_TRUE(move(13, 10));
    // Accepted: the close follows, and the library is given back.
    EXPECT_FALSE(move(14, 10));
    EXPECT_EQ(g_password.calls, 2);
    EXPECT_TRUE(close_posted());

    // The same without Windows 9x: no password.
    Lumo::LumoAppBase::reset_screensaver_filter();
    // Only the version changes here; the setting and the library stay, so the unchanged call count
    // below is due to the version alone.
    win::reset_reported_version();
    Lumo::forget_os_version();
    EXPECT_FALSE(filter(win::WM_CREATE));
    EXPECT_FALSE(filter(win::WM_KEYDOWN, 'A'));
    EXPECT_EQ(g_password.calls, 2);
    EXPECT_TRUE(close_posted());

    // Windows 9x without the library: no password either.
    Lumo::LumoAppBase::reset_screensaver_filter();
    win::set_reported_version(win::VER_PLATFORM_WIN32_WINDOWS, 4, 10);
    Lumo::forget_os_version();
    // Now the version is right again and only the library is gone. The key ends the screen saver
    // directly, without a third check.
    win::remove_module("PASSWORD.CPL");
    EXPECT_FALSE(filter(win::WM_CREATE));
    EXPECT_FALSE(filter(win::WM_KEYDOWN, 'A'));
    EXPECT_EQ(g_password.calls, 2);
    EXPECT_TRUE(close_posted());
    // Undoes the removal, so the library's absence doesn't reach into later tests.
    win::restore_modules();
}

TEST_F(ScreensaverTest, TheWindowProcedureHandsEveryMessageToTheFilterFirst) {
    win::WNDCLASSEXW window_class;
    window_class.lpfnWndProc = Lumo::LumoAppBase::window_proc;
    window_class.lpszClassName = L"ScreensaverTestWindow";
    win::RegisterClassExW(&window_class);
    win::HWND window = win::CreateWindowExW(0, L"ScreensaverTestWindow", L"", win::WS_POPUP, 0, 0,
                                            64, 48, nullptr, nullptr, nullptr, nullptr);
    win::SetWindowLongPtrW(window, win::GWLP_USERDATA,
                           reinterpret_cast<win::LONG_PTR>(m_app.get()));
    m_app->m_hwnd = window;
    // Empties the queue of whatever the set-up left, so what is found below comes from the two
    // close commands alone.
    m_app->m_deferred_messages.clear();
    // A refused close command never becomes a close.
    EXPECT_EQ(win::SendMessageW(window, win::WM_SYSCOMMAND, win::SC_CLOSE, 0), 0);
    EXPECT_TRUE(m_app->m_deferred_messages.empty());
    EXPECT_TRUE(win::IsWindow(window));
    // The counter-check: the same command to the same window now gets past the filter and leaves a
    // deferred message, so the empty queue above was the filter's doing.
    m_app->m_screensaver_mode = false;
    win::SendMessageW(window, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    EXPECT_FALSE(m_app->m_deferred_messages.empty());
    // The window holds a plain pointer to the app, so it is destroyed here, before TearDown
    // destroys the app.
    win::DestroyWindow(window);
    win::UnregisterClassW(L"ScreensaverTestWindow", nullptr);
}

} // namespace

// Initialisation on the headless backend: the order of its steps, the start-up exits, the
// window's placement and its activity timer.
#include "framework/app/display_app_fixture.h"

#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/archive/pak_writer.h"
#include "platform/core/module.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/mutex.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using lumo_test::DisplayAppTest;

// Notes the name of each initialisation hook as it is called. The registry and window steps also
// run the base version, as the rest of initialisation needs a real window. The command line step
// does not, so the test runner's own arguments are never read as the program's.
class InitApp : public Lumo::LumoAppBase {
public:
    void on_before_registry_read() override { note("before registry"); }
    void read_registry_settings() override {
        note("registry");
        Lumo::LumoAppBase::read_registry_settings();
    }
    void read_command_line() override { note("command line"); }
    void on_window_classes_made() override { note("classes"); }
    void make_window() override {
        note("make window");
        Lumo::LumoAppBase::make_window();
    }
    void on_before_display_init() override { note("before display"); }
    void on_after_display_init() override { note("after display"); }
    // Returns no music interface, and checks at the moment of the call that the window passed in
    // is the invisible one and not the main window.
    Lumo::MusicInterface* create_music_interface(win::HWND window) override {
        note(window == m_invisible_window ? "music on the hidden window" : "music");
        return nullptr;
    }
    void on_init_done() override { note("done"); }
    void note(const std::string& what) { m_steps.push_back(what); }

    std::vector<std::string> m_steps;
};

using InitTest = DisplayAppTest;

TEST_F(InitTest, StepsRunInOrderAndLeaveAWindowWithADisplayAndATimer) {
    InitApp app;
    app.m_product_name = "Lumo Test";
    app.init();
    // The display starts at once in 3D, on the software Direct3D device.
    EXPECT_EQ(app.m_steps,
              (std::vector<std::string>{"before registry", "registry", "command line", "classes",
                                        "make window", "before display", "after display",
                                        "music on the hidden window", "done"}));
    EXPECT_TRUE(app.m_initialized);
    ASSERT_NE(app.m_display, nullptr);
    EXPECT_TRUE(app.m_display->m_is_3d);
    EXPECT_TRUE(app.m_display->m_d3d->has_device());
    ASSERT_NE(app.m_hwnd, nullptr);
    // The message name is Notify followed by the product name. Registering the same string again
    // returns the same number, so the test can ask for it independently.
    EXPECT_EQ(app.m_notify_message, win::RegisterWindowMessageA("NotifyLumo Test"));
    EXPECT_NE(app.m_invisible_window, nullptr);
    EXPECT_EQ(app.m_viewport.right - app.m_viewport.left, 640);
    EXPECT_EQ(app.m_viewport.left, 0);
    // The activity timer: WM_TIMER 100 every m_frame_time.
    win::headless::advance_virtual_time_ms(static_cast<win::DWORD>(app.m_frame_time));
    win::MSG msg;
    bool timer = false;
    // Takes every waiting message of the window, because others may stand in the queue before the
    // timer's.
    while (win::PeekMessageW(&msg, app.m_hwnd, 0, 0, win::PM_REMOVE))
        timer = timer || (msg.message == win::WM_TIMER && msg.wParam == 100);
    EXPECT_TRUE(timer);
    // KillTimer succeeds only for a timer that exists, so this both confirms the number 100 and
    // cleans up.
    EXPECT_TRUE(win::KillTimer(app.m_hwnd, 100));
}

TEST_F(InitTest, WindowIsCentredAboveTheMiddleOrKeptFourPixelsInside) {
    const int screen_width = static_cast<int>(win::desktop().width);
    const int screen_height = static_cast<int>(win::desktop().height);
    // A preferred position of -1, -1 means none was chosen: the window is centred across and set
    // at 0.382 of the free height, cut to a whole pixel. On a 1024 x 768 desktop that gives x =
    // 192 and y = 110. Positions outside the desktop are pulled back to 4 pixels from the edge,
    // and one that fits is kept.
    struct Row {
        int preferred_x, preferred_y, x, y;
    } rows[] = {
        {-1, -1, (screen_width - 640) / 2, static_cast<int>((screen_height - 480) * 0.382)},
        {-100, -100, 4, 4},
        {5000, 5000, screen_width - 640 - 4, screen_height - 480 - 4},
        {100, 200, 100, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.preferred_x);
        InitApp app;
        app.m_preferred_x = row.preferred_x;
        app.m_preferred_y = row.preferred_y;
        app.init();
        win::WINDOWINFO info;
        ASSERT_TRUE(win::GetWindowInfo(app.m_hwnd, &info));
        EXPECT_EQ(info.rcWindow.left, row.x);
        EXPECT_EQ(info.rcWindow.top, row.y);
        EXPECT_TRUE(app.m_running_windowed);
        win::UnregisterClassW(L"MainWindow", nullptr);
        win::UnregisterClassW(L"InvisWindow", nullptr);
    }
}

TEST_F(InitTest, MissingDirectXExitsWithItsMessage) {
    for (const char* library : {"ddraw.dll", "dsound.dll"}) {
        // Each library is removed in a child process of its own, so neither the other pass nor
        // this process loses it. print_boxes comes before init because the pattern is matched
        // against the child's stderr, where the message box's title and text must appear.
        EXPECT_EXIT(
            {
                print_boxes();
                win::remove_module(library);
                InitApp app;
                app.init();
            },
            ::testing::ExitedWithCode(0),
            "\\[You need DirectX\\] This application requires DirectX to run.");
    }
}

TEST_F(InitTest, SecondInstanceExitsAndABrokenDemoEndsWithItsError) {
    // The mutex is made first and its handle is never closed, so it still exists when init looks
    // for an earlier instance. The pattern is anchored at both ends: if init returned, the extra
    // line would break the match as well as the exit code.
    EXPECT_EXIT(
        {
            print_boxes();
            win::HANDLE first = win::CreateMutexA(nullptr, win::TRUE, "ProductMutex");
            (void)first;
            InitApp app;
            app.init();
            std::fprintf(stderr, "still running\n");
        },
        ::testing::ExitedWithCode(1),
        "^Product is running already: its window comes to the front\\.\n$");
    // The demo file does not exist, so init ends the program with its fatal error. This exit has
    // code 0, unlike the 1 of a second instance, and the text may stand anywhere in the output.
    EXPECT_EXIT(
        {
            print_boxes();
            InitApp app;
            app.m_playing_demo = true;
            app.m_demo_file_name = "missing.dmo";
            app.init();
        },
        ::testing::ExitedWithCode(0), "FATAL ERROR");
}

} // namespace

namespace {

TEST_F(InitTest, RegistersTheArchiveBesideTheProgram) {
    PakInterface archive; // the process's archive interface, as the game makes it
    std::string error;
    // The archive has to be in the program folder before init runs, as init is what registers it
    // with the interface made above.
    ASSERT_TRUE(Lumo::pak_write_archive(m_sandbox->program_folder() + "/main.pak",
                                        {{"data\\hello.txt", "packed", 0}}, &error))
        << error;
    InitApp app;
    app.init();
    // The entry was stored with a backslash and is opened with a forward slash, so the lookup must
    // treat the two as equal.
    PakFileHandle* file = pak_fopen("data/hello.txt", "rb");
    ASSERT_NE(file, nullptr);
    // Seven zeroed bytes for the six that are read, so the text stays terminated for the string
    // comparison.
    char text[7] = {};
    EXPECT_EQ(pak_fread(text, 1, 6, file), 6u);
    pak_fclose(file);
    EXPECT_STREQ(text, "packed");
}

} // namespace

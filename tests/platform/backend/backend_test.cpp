/*
 * Checks how a backend is chosen and swapped, how the headless audio device follows virtual time,
 * and how the DirectDraw call log behaves under a long run of blits. The current backend, the
 * message counter and the call log are shared by the whole process. Tests that change the backend
 * or the log therefore put them back. Window tests register a class, create a window through the
 * backend in use and look at the messages and titles that result. The audio test moves the virtual
 * clock by hand, so its sample counts are exact.
 */
#include "platform/backend/backend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/last_error.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/ddraw/windowed_primary.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace win;

TEST(BackendChoice, AnUnknownNameStopsTheProcessNamingTheAcceptedOnes) {
    // The block below runs in a child process started afresh, so the variable it sets and its exit
    // don't touch this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("LUMO_PLATFORM", "nonsense", 1);
            choose_backend();
        },
        ::testing::ExitedWithCode(2), "LUMO_PLATFORM=nonsense.*\"sdl\".*\"headless\"");
}

// The headless backend with no machine window to give.
class NoWindowBackend : public HeadlessBackend {
public:
    bool open_window(HWND) override { return false; }
};

// Counts what counting_procedure receives. It is set to 0 before the creation that must fail, so
// any message sent on the way would show.
int g_messages = 0;

LRESULT counting_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ++g_messages;
    return DefWindowProcW(window, message, wparam, lparam);
}

TEST(BackendWindow, WithoutAMachineWindowCreateWindowFailsBeforeAnyMessage) {
    WNDCLASSEXW window_class;
    window_class.lpfnWndProc = counting_procedure;
    window_class.lpszClassName = L"BackendTestWindow";
    ASSERT_NE(RegisterClassExW(&window_class), 0);
    NoWindowBackend no_window;
    Backend* previous = use_backend(&no_window);
    g_messages = 0;
    SetLastError(0);
    HWND window = CreateWindowExW(0, L"BackendTestWindow", L"Nowhere", WS_VISIBLE, 0, 0, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
    // The error is read before anything else is called, since another call could replace it.
    const DWORD error = GetLastError();
    // The earlier backend goes back before the checks, and the second half of the test needs it to
    // open a window.
    use_backend(previous);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(error, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(g_messages, 0);
    // The failed creation must not leave a window that can be found by its class.
    EXPECT_EQ(FindWindowW(L"BackendTestWindow", nullptr), nullptr);

    // With the machine's window to be had, the same call makes the window, titled by its text.
    window = CreateWindowExW(0, L"BackendTestWindow", L"First title", WS_VISIBLE, 0, 0, 640, 480,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_GT(g_messages, 0);
    EXPECT_EQ(backend().window_title(), L"First title");
    SetWindowTextW(window, L"Second title");
    EXPECT_EQ(backend().window_title(), L"Second title");
    // The window goes first, because a class can't be unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClassW(L"BackendTestWindow", nullptr);
}

TEST(HeadlessAudio, PullsOnlyAsVirtualTimePassesAndKeepsWhatItPulled) {
    HeadlessAudioDevice device;
    std::size_t calls = 0;
    std::int16_t next = 0;
    ASSERT_TRUE(device.open([&](std::int16_t* samples, std::size_t frames) {
        ++calls;
        // A running number in each sample shows lost or repeated ones: the first pull must run
        // from 0 to 881.
        for (std::size_t i = 0; i < frames * AudioDevice::k_channels; ++i)
            samples[i] = next++;
    }));
    // Real time alone pulls nothing.
    EXPECT_TRUE(device.take_samples().empty());
    headless::advance_virtual_time_ms(10);
    std::vector<std::int16_t> pulled = device.take_samples();
    // 10 milliseconds at 44100 Hz are 441 frames, of two samples each.
    ASSERT_EQ(pulled.size(), 441u * 2);
    EXPECT_EQ(pulled.front(), 0);
    EXPECT_EQ(pulled.back(), 881);
    // A fraction of a frame waits for the next move; the frames add up to the time passed.
    for (int i = 0; i < 1000; ++i)
        headless::advance_virtual_time(10'000); // 10 microseconds: less than half a frame
    // Each step is worth 0.441 of a frame, and 1000 of them make 441 frames. Rounding every step
    // down would give none. The first pull is not counted again, as take_samples handed it over.
    EXPECT_EQ(device.take_samples().size(), 441u * 2);
    device.close();
    const std::size_t calls_at_close = calls;
    headless::advance_virtual_time_ms(100);
    EXPECT_EQ(calls, calls_at_close);
    EXPECT_TRUE(device.take_samples().empty());
}

// The log and the DirectDraw state outlive a test, so both ends reset them, and recording is
// switched off even when a check failed.
class CallLog : public ::testing::Test {
protected:
    void SetUp() override { reset_ddraw(); }
    void TearDown() override {
        record_ddraw_calls(false);
        reset_ddraw();
    }

    // 100,000 Blts onto a windowed primary, each one presented.
    static void blit_and_present() {
        HWND window = create_plain_window(0, 0, 64, 48);
        IDirectDraw* dd = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
        IDirectDrawSurface* primary = platform_test::make_windowed_primary(dd, window);
        ASSERT_NE(primary, nullptr);
        DDSURFACEDESC desc;
        desc.dwSize = k_ddsurfacedesc_size;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = 8;
        desc.dwHeight = 8;
        IDirectDrawSurface* source = nullptr;
        ASSERT_EQ(dd->CreateSurface(&desc, &source, nullptr), DD_OK);
        // The count runs on through the whole process, so only the difference tells what this loop
        // presented.
        const std::int32_t presents_before = presented_frame_count();
        RECT area{0, 0, 8, 8};
        for (int i = 0; i < 100'000; ++i)
            ASSERT_EQ(primary->Blt(&area, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        EXPECT_EQ(presented_frame_count() - presents_before, 100'000);
        // An 8 by 8 blit still presents a frame as wide as the window.
        EXPECT_EQ(presented_frame().width, 64);
        source->Release();
        primary->Release();
        dd->Release();
        destroy_plain_window(window);
    }
};

TEST_F(CallLog, KeepsNothingUnlessSwitchedOnAndStaysWithinItsBoundWhenOn) {
    blit_and_present();
    EXPECT_TRUE(ddraw_calls().empty());

    // The call returns the earlier setting: false here, and true when it is switched off below,
    // which also empties the log.
    EXPECT_FALSE(record_ddraw_calls(true));
    blit_and_present();
    EXPECT_LE(ddraw_calls().size(), k_ddraw_call_log_bound);
    EXPECT_GE(ddraw_calls().size(), k_ddraw_call_log_bound / 2);
    // The newest calls are the ones kept: the set-up calls went first.
    EXPECT_EQ(ddraw_calls().front().name, "IDirectDrawSurface::Blt");
    EXPECT_EQ(ddraw_calls().back().name, "IDirectDrawSurface::Blt");
    EXPECT_TRUE(record_ddraw_calls(false));
    EXPECT_TRUE(ddraw_calls().empty());
}

} // namespace

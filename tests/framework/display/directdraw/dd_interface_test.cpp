/*
 * Checks how a DDInterface comes up and how it puts frames on the screen, against a DirectDraw
 * whose calls are recorded and can be made to fail. A case changes the host or the desktop first
 * and calls init afterwards, since init reads those settings. The first half compares result
 * codes, pixel tables, refresh rate and window geometry. The second half compares the order and
 * rectangles of the blits that redraw issues, including the split copy that follows the monitor's
 * beam. There the log is cleared after init so that only the present is measured.
 */
#include "framework/display/display_fixture.h"

#include "platform/core/debug.h"
#include "platform/sys/clock.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace win;
using Lumo::DDInterface;

// One init attempt: prepare runs after the fixture's SetUp and before init, and windowed picks the
// path. An empty error_text means that init left no text, which holds for success and also for
// result 6.
struct InitCase {
    const char* what;
    std::function<void(Lumo::LumoAppBase&)> prepare;
    bool windowed;
    std::int32_t result;
    std::string error_text;
};

TEST_F(DisplayTest, InitResultCodesAndTheirTexts) {
    const std::vector<InitCase> cases = {
        {"ok", [](Lumo::LumoAppBase&) {}, true, 0, ""},
        {"24-bit desktop", [](Lumo::LumoAppBase&) { set_desktop_format(24); }, true, 6, ""},
        {"full screen at 24 bits", [](Lumo::LumoAppBase& h) { h.m_fullscreen_bits = 24; }, false, 3,
         "CreateSurface FullScreen Primary: DDERR_INVALIDPIXELFORMAT"},
        {"exclusive refused",
         [](Lumo::LumoAppBase&) {
             fail_ddraw_call("IDirectDraw::SetCooperativeLevel", DDERR_EXCLUSIVEMODEALREADYSET);
         },
         false, 4, "SetCooperativeLevel FullScreen: DDERR_EXCLUSIVEMODEALREADYSET"},
        {"mode refused",
         [](Lumo::LumoAppBase&) {
             fail_ddraw_call("IDirectDraw::SetDisplayMode", DDERR_UNSUPPORTEDMODE);
         },
         false, 5, "SetDisplayMode FullScreen: DDERR_UNSUPPORTEDMODE"},
        {"clipper",
         [](Lumo::LumoAppBase&) { fail_ddraw_call("IDirectDraw::CreateClipper", E_OUTOFMEMORY); },
         true, 1, "CreateClipper Windowed: E_OUTOFMEMORY"},
        {"create ex",
         [](Lumo::LumoAppBase&) { fail_ddraw_call("DirectDrawCreateEx", DDERR_GENERIC); }, true, 2,
         "DirectDrawCreateEx: E_FAIL"},
        {"query",
         [](Lumo::LumoAppBase&) { fail_ddraw_call("IDirectDraw7::QueryInterface", E_NOINTERFACE); },
         true, 2, "QueryrInterface IID_IDirectDraw: E_NOINTERFACE"},
        {"create",
         [](Lumo::LumoAppBase&) {
             // Without DirectDrawCreateEx, init falls back to DirectDrawCreate, so the symbol has
             // to go before the armed failure can be reached.
             remove_module_symbol("ddraw.dll", "DirectDrawCreateEx");
             fail_ddraw_call("DirectDrawCreate", DDERR_GENERIC);
         },
         true, 2, "DirectDrawCreate: E_FAIL"},
        {"renderer",
         [](Lumo::LumoAppBase& h) {
             h.m_want_3d = true;
             fail_d3d_call("CreateDevice", D3DERR_NOTAVAILABLE);
         },
         true, 7, "3D init error: CreateDevice: D3DERR_NOTAVAILABLE"},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case on a fresh fixture. SetUp has already run for this test, so TearDown
        // comes first, and the last SetUp is matched by the TearDown that the test framework runs
        // at the end.
        TearDown();
        SetUp();
        c.prepare(*m_host);
        EXPECT_EQ(init(c.windowed), c.result);
        EXPECT_EQ(display().m_error_text, c.error_text);
        EXPECT_EQ(display().m_initialized, c.result == 0);
    }
    EXPECT_EQ(DDInterface::result_name(6), "RESULT_INVALID_COLORDEPTH");
    EXPECT_EQ(DDInterface::result_name(0), "RESULT_OK");
    // init returns 7 when the renderer fails, but result_name has no name of its own for it: 7
    // gets the same text as the out-of-range -1.
    EXPECT_EQ(DDInterface::result_name(7), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::result_name(-1), "RESULT_UNKNOWN");
}

TEST_F(DisplayTest, ThreeDimensionalInitMakesNoDirectDrawObjects) {
    m_host->m_want_3d = true;
    EXPECT_EQ(init(), 0);
    EXPECT_TRUE(ddraw_calls().empty());
    EXPECT_EQ(display().m_dd, nullptr);
    EXPECT_EQ(display().m_primary_surface, nullptr);
    EXPECT_EQ(display().m_old_cursor_area, nullptr);
    EXPECT_EQ(display().m_bit_count, 0xFFFFFFu);
    EXPECT_EQ(display().m_red_mask, 0xFF0000u);
    EXPECT_EQ(display().m_green_mask, 0xFF00u);
    EXPECT_EQ(display().m_blue_mask, 0xFFu);
    ASSERT_NE(display().get_screen_image(), nullptr);
    EXPECT_TRUE(display().get_screen_image()->is_3d_screen());
    // The 3D screen image has no DirectDraw surface behind it, so code that uses m_surface has to
    // allow for null.
    EXPECT_EQ(display().get_screen_image()->m_surface, nullptr);
}

TEST_F(DisplayTest, WithoutDirectDrawCreateExEverySurfaceTakesTheOldDescription) {
    remove_module_symbol("ddraw.dll", "DirectDrawCreateEx");
    ASSERT_EQ(init(), 0);
    EXPECT_EQ(display().m_dd7, nullptr);
    EXPECT_FALSE(ddraw_call_names("IDirectDraw::CreateSurface").empty());
    EXPECT_TRUE(ddraw_call_names("IDirectDraw7::").empty());
    EXPECT_TRUE(display().redraw());
}

TEST_F(DisplayTest, PixelFormatShiftsBitsAndTables) {
    set_desktop_format(16);
    ASSERT_EQ(init(), 0);
    DDInterface& d = display();
    EXPECT_EQ(d.m_bit_count, 16u);
    EXPECT_EQ((std::vector<std::uint32_t>{d.m_red_shift, d.m_green_shift, d.m_blue_shift}),
              (std::vector<std::uint32_t>{11, 5, 0}));
    EXPECT_EQ((std::vector<std::uint32_t>{d.m_red_bits, d.m_green_bits, d.m_blue_bits}),
              (std::vector<std::uint32_t>{5, 6, 5}));
    // Two 6-bit channels add up to at most 63 + 63 = 126, so sums 0 to 126 are checked and the
    // result stops at 63. For the 5-bit red the highest sum is 62 and gives 31.
    for (int i = 0; i < 127; ++i)
        EXPECT_EQ(d.m_green_add_table[i], i < 63 ? i : 63);
    EXPECT_EQ(d.m_red_add_table[62], 31);
    EXPECT_EQ(d.m_red_convert_table[255], 0xF800u);
    // The values fit v * 31 / 255 rounded down, not v >> 3: 254 gives 30, and 30 << 11 is 0xF000;
    // 128 gives 15, which is 0x7800. A shift would give 31 and 16.
    EXPECT_EQ(d.m_red_convert_table[254], 0xF000u);
    EXPECT_EQ(d.m_red_convert_table[128], 0x7800u);
    EXPECT_TRUE(Lumo::g_screen_rgb_order);

    // The reference d is used again after this second init, so init must keep the same display
    // object and rebuild its shifts and tables.
    set_desktop_format(32);
    ASSERT_EQ(init(), 0);
    EXPECT_EQ((std::vector<std::uint32_t>{d.m_red_shift, d.m_green_shift, d.m_blue_shift}),
              (std::vector<std::uint32_t>{16, 8, 0}));
    EXPECT_EQ((std::vector<std::uint32_t>{d.m_red_bits, d.m_green_bits, d.m_blue_bits}),
              (std::vector<std::uint32_t>{8, 8, 8}));
    for (std::uint32_t v = 0; v < 256; ++v) {
        EXPECT_EQ(d.m_red_convert_table[v], v << 16);
        EXPECT_EQ(d.m_green_convert_table[v], v << 8);
        EXPECT_EQ(d.m_blue_convert_table[v], v);
    }
    EXPECT_EQ(d.m_blue_add_table[510], 255);
}

TEST_F(DisplayTest, RefreshRateIsClampedAndMarkedUnreliable) {
    // Rates are held between 60 and 100, and a corrected rate sets the flag. The frame time is
    // 1000 / rate rounded down, so 60 gives 16 and 75 gives 13.
    const struct {
        DWORD reported;
        std::uint32_t rate;
        std::uint32_t millis;
        bool unreliable;
    } cases[] = {{0, 60, 16, true}, {50, 60, 16, true}, {120, 100, 10, true}, {75, 75, 13, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        m_host->m_refresh_rate_unreliable = false;
        desktop().refresh_rate = c.reported;
        ASSERT_EQ(init(), 0);
        EXPECT_EQ(display().m_refresh_rate, c.rate);
        EXPECT_EQ(display().m_millis_per_frame, c.millis);
        EXPECT_EQ(m_host->m_refresh_rate_unreliable, c.unreliable);
    }
    m_host->m_refresh_rate_unreliable = false;
    desktop().refresh_rate = 75;
    // The desktop still reports 75, so getting 60 shows that a failed query is treated like a
    // missing rate.
    desktop().monitor_frequency_result = DDERR_GENERIC;
    ASSERT_EQ(init(), 0);
    EXPECT_EQ(display().m_refresh_rate, 60u);
    EXPECT_TRUE(m_host->m_refresh_rate_unreliable);
}

TEST_F(DisplayTest, HackAspectWidensTheWindowAndCentresTheFrame) {
    destroy_plain_window(m_window);
    m_window = create_plain_window(300, 50, 1024, 768);
    m_host->m_hack_aspect = true;
    m_host->m_aspect_ratio = {16, 9};
    ASSERT_EQ(init(), 0);
    DDInterface& d = display();
    EXPECT_TRUE(d.m_aspect_corrected);
    // 768 * 16 / 9 is 1365 rounded down. The extra 341 pixels are split, 341 / 2 = 170, so the
    // frame begins at 170 and the window's left edge moves from 300 to 130.
    EXPECT_EQ(d.m_display_width, 1365);
    EXPECT_EQ(d.m_display_height, 768);
    EXPECT_EQ(d.m_presentation_rect, Lumo::Rect(170, 0, 1024, 768));
    RECT client;
    POINT origin;
    GetClientRect(m_window, &client);
    ClientToScreen(m_window, &origin);
    EXPECT_EQ(origin.x, 130);
    EXPECT_EQ(client.right, 1365);

    m_host->m_hack_aspect_resize = true;
    ASSERT_EQ(init(), 0);
    // With the resize flag the draw buffer itself takes the wide size, so nothing is left to
    // centre and the frame fills the window.
    EXPECT_EQ(d.m_width, 1365);
    EXPECT_EQ(d.m_height, 768);
    EXPECT_EQ(d.m_presentation_rect, Lumo::Rect(0, 0, 1365, 768));

    // A hack aspect narrower than the request changes nothing.
    m_host->m_width = 1280;
    m_host->m_height = 720;
    m_host->m_hack_aspect_resize = false;
    // 720 * 4 / 3 is 960, less than the requested width of 1280, so no correction applies.
    m_host->m_aspect_ratio = {4, 3};
    // Both the host's pointer and the fixture's own are dropped, so init has to make a new
    // display. The reference d must not be used from here on, hence display() below.
    m_host->m_display = nullptr;
    m_display.reset();
    ASSERT_EQ(init(), 0);
    EXPECT_FALSE(display().m_aspect_corrected);
    EXPECT_EQ(display().m_presentation_rect, Lumo::Rect(0, 0, 1280, 720));
}

TEST_F(DisplayTest, DebuggerOutputAtInit) {
    std::string lines;
    // Puts the earlier sink back on every exit, including an early return from ASSERT_EQ. The
    // guard is declared after lines and so is destroyed first, which keeps the sink from writing
    // to a dead string.
    struct SinkGuard {
        DebugOutputSink previous;
        ~SinkGuard() { set_debug_output_sink(previous); }
    } guard{set_debug_output_sink([&](std::string_view text) { lines += text; })};
    ASSERT_EQ(init(true), 0);
    EXPECT_EQ(lines, "Application requests 1024 x  768 [ 4: 3]\n"
                     "Hack aspect is                   [ 4: 3]\n"
                     "Window is            1024 x  768 [ 4: 3]\n"
                     "Draw buffer is       1024 x  768 [ 4: 3]\n");
    lines.clear();
    ASSERT_EQ(init(false), 0);
    EXPECT_EQ(lines, "Application requests 1024 x  768 [ 4: 3]\n"
                     "Desktop is           1280 x 1024 [ 5: 4]\n"
                     "Display is           1024 x  768 [ 4: 3]\n"
                     "Draw buffer is       1024 x  768 [ 4: 3]\n");
}

// Lists the calls that decide what reaches the screen and when, in call order. The part after "::"
// is joined to the detail by a space, so a call without detail ends in one, as in
// "WaitForVerticalBlank ".
std::vector<std::string> blits_() {
    std::vector<std::string> blits;
    for (const DDrawCall& call : ddraw_calls())
        if (call.name == "IDirectDrawSurface::Blt" || call.name == "IDirectDrawSurface::Flip" ||
            call.name == "IDirectDraw::WaitForVerticalBlank")
            blits.push_back(call.name.substr(call.name.find("::") + 2) + " " + call.detail);
    return blits;
}

TEST_F(DisplayTest, PresentPaths) {
    EXPECT_FALSE(display().redraw());
    EXPECT_TRUE(ddraw_calls().empty());

    ASSERT_EQ(init(true), 0);
    clear_ddraw_calls();
    EXPECT_TRUE(display().redraw());
    EXPECT_EQ(ddraw_call_names("IDirectDrawSurface::Lock"),
              std::vector<std::string>{"IDirectDrawSurface::Lock"});
    EXPECT_EQ(ddraw_calls().front().detail, "system read");
    EXPECT_EQ(blits_(),
              std::vector<std::string>{"Blt primary 100,50-1124,818 <- system 0,0-1024,768"});

    display().set_video_memory(true);
    EXPECT_TRUE(display().get_screen_image()->m_no_lock);
    clear_ddraw_calls();
    EXPECT_TRUE(display().redraw());
    EXPECT_EQ(blits_(),
              std::vector<std::string>{"Blt primary 100,50-1124,818 <- video 0,0-1024,768"});
    // Back to system memory, which the full screen cases below expect as the source of their
    // blits.
    display().set_video_memory(false);

    ASSERT_EQ(init(false), 0);
    clear_ddraw_calls();
    EXPECT_TRUE(display().redraw());
    EXPECT_EQ(blits_(),
              (std::vector<std::string>{"Blt backbuffer 100,50-1124,818 <- system 0,0-1024,768",
                                        "Flip primary"}));

    m_host->m_page_flip = false;
    ASSERT_EQ(init(false), 0);
    EXPECT_FALSE(ddraw_call_names("IDirectDraw::FlipToGDISurface").empty());
    clear_ddraw_calls();
    EXPECT_TRUE(display().redraw());
    EXPECT_EQ(blits_(),
              std::vector<std::string>{"Blt primary 100,50-1124,818 <- system 0,0-1024,768"});

    fail_ddraw_call("IDirectDrawSurface::Blt", DDERR_SURFACELOST);
    EXPECT_FALSE(display().redraw());
    EXPECT_EQ(display().m_error_text, "Redraw FullScreen Blt: DDERR_SURFACELOST");
}

TEST_F(DisplayTest, PresentedFrameShowsTheScreenImage) {
    ASSERT_EQ(init(true), 0);
    Lumo::DDImage* screen = display().get_screen_image();
    screen->fill_rect(Lumo::Rect(0, 0, 1024, 768), Lumo::Color(0, 0, 255), 0);
    // Drawn over the blue fill. It covers 10 to 39 across and 20 to 59 down, so pixel 15, 25 is
    // red while pixel 0 stays blue.
    screen->fill_rect(Lumo::Rect(10, 20, 30, 40), Lumo::Color(255, 0, 0), 0);
    ASSERT_TRUE(display().redraw());
    const PresentedFrame& frame = presented_frame();
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 768);
    // An opaque 32-bit fill writes a full channel as 254.
    EXPECT_EQ(frame.pixels[25 * 1024 + 15], 0xFFFE0000u);
    EXPECT_EQ(frame.pixels[0], 0xFF0000FEu);
}

class TearFree : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        m_host->m_wait_for_vsync = true;
        ASSERT_EQ(init(true), 0);
        clear_ddraw_calls();
    }
};

TEST_F(TearFree, SplitBlitFollowsTheBeam) {
    EXPECT_TRUE(display().redraw());
    EXPECT_EQ(blits_(),
              (std::vector<std::string>{"Blt primary 100,50-1124,434 <- system 0,0-1024,384",
                                        "Blt primary 100,434-1124,818 <- system 0,384-1024,768"}));
    EXPECT_EQ(display().m_scan_line_fails, 0);

    // The vsync-suppressed flag turns the wait off.
    m_host->m_vsync_suppressed = true;
    clear_ddraw_calls();
    EXPECT_TRUE(display().redraw());
    EXPECT_TRUE(ddraw_call_names("IDirectDraw::GetScanLine").empty());
}

TEST_F(TearFree, ThreeFailedWaitsSwitchToTheVerticalBlank) {
    // A failing GetScanLine makes the present wait for the vertical blank and copy the frame in
    // one piece, so redraw still succeeds while the count goes up.
    fail_ddraw_call_always("IDirectDraw::GetScanLine", DDERR_GENERIC);
    for (int i = 1; i <= 3; ++i) {
        clear_ddraw_calls();
        EXPECT_TRUE(display().redraw());
        EXPECT_EQ(display().m_scan_line_fails, i);
        EXPECT_EQ(blits_(),
                  (std::vector<std::string>{"WaitForVerticalBlank ",
                                            "Blt primary 100,50-1124,818 <- system 0,0-1024,768"}));
    }
    // Ends the permanent failure. GetScanLine would work again, so its absence from the log comes
    // from the count of 3 alone.
    fail_ddraw_call("IDirectDraw::GetScanLine", 0, 0);
    clear_ddraw_calls();
    EXPECT_TRUE(display().redraw());
    EXPECT_TRUE(ddraw_call_names("IDirectDraw::GetScanLine").empty());
    EXPECT_EQ(blits_().size(), 2u);
}

TEST_F(TearFree, WaitGivesUpAfterTwoHundredMilliseconds) {
    // The beam never leaves the upper half.
    script_scan_lines(std::vector<ScanLineResult>(1000, ScanLineResult{DD_OK, 10}));
    const DWORD start = GetTickCount();
    EXPECT_TRUE(display().redraw());
    const DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 200u);
    // Then the present waits for the vertical blank: at most one refresh period more.
    EXPECT_LT(waited, 210u + 1000u / desktop().refresh_rate);
    EXPECT_EQ(display().m_scan_line_fails, 1);
    EXPECT_EQ(blits_().size(), 2u);

    // Nor does the second wait run forever when the beam stalls after the split.
    std::vector<ScanLineResult> stall{{DD_OK, 10}, {DD_OK, 500}};
    stall.resize(1000, ScanLineResult{DD_OK, 600});
    script_scan_lines(stall);
    clear_ddraw_calls();
    const DWORD second = GetTickCount();
    EXPECT_TRUE(display().redraw());
    EXPECT_LT(GetTickCount() - second, 210u);
    // A present that gets past its first wait sets the count back from 1 to 0, so only failures in
    // a row add up to the switch.
    EXPECT_EQ(display().m_scan_line_fails, 0);
    EXPECT_EQ(blits_().size(), 2u);
}

} // namespace

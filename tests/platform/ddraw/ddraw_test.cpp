/*
 * Drives the DirectDraw layer through its interfaces and checks the results pixel by pixel on
 * small surfaces, from copies and presents to flips, device contexts and blank waits. The cases on
 * the shared fixture start from a reset layer holding one IDirectDraw, create their surfaces from
 * it, and write and read pixels through whole-surface locks. What reaches the screen is read from
 * presented_frame(), where every pixel carries alpha 255 whatever the surface held in its top
 * byte. The desktop, injected failures, scripted scan lines and the backend are state outside the
 * objects, so a case must set them before the call meant to see them.
 */
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/module.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/ddraw/windowed_primary.h"
#include "platform/sys/clock.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace win;

class DirectDrawLayer : public ::testing::Test {
protected:
    // The reset comes first so that nothing an earlier case left behind reaches this one, and
    // recording starts before DirectDrawCreate. A failed ASSERT here makes gtest skip the test
    // body but still run TearDown.
    void SetUp() override {
        reset_ddraw();
        record_ddraw_calls(true);
        ASSERT_EQ(DirectDrawCreate(nullptr, &m_dd, nullptr), DD_OK);
    }
    void TearDown() override {
        // Null when DirectDrawCreate failed in SetUp. The object goes before the layer is reset
        // beneath it.
        if (m_dd)
            m_dd->Release();
        reset_ddraw();
        record_ddraw_calls(false);
    }

    // Makes an off-screen system-memory surface, 5-6-5 when bits is 16 and 8-8-8 in 32-bit words
    // by default; another depth would get the 8-8-8 masks. The caller owns the reference and must
    // release it. A failed creation is reported but does not stop the test, and the null pointer
    // is returned.
    IDirectDrawSurface* make_surface_(DWORD width, DWORD height, DWORD bits = 32) {
        DDSURFACEDESC desc;
        desc.dwSize = k_ddsurfacedesc_size;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddpfPixelFormat.dwRGBBitCount = bits;
        desc.ddpfPixelFormat.dwRBitMask = bits == 16 ? 0xF800 : 0xFF0000;
        desc.ddpfPixelFormat.dwGBitMask = bits == 16 ? 0x7E0 : 0xFF00;
        desc.ddpfPixelFormat.dwBBitMask = bits == 16 ? 0x1F : 0xFF;
        IDirectDrawSurface* surface = nullptr;
        EXPECT_EQ(m_dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
        return surface;
    }

    // Reads one pixel in the surface's own format, a 16-bit one widened with zeros. The row is
    // found in bytes, as lPitch counts them, before the cast to pixels. Coordinates are not
    // checked, so x and y must lie on the surface; on a windowed primary they are desktop
    // coordinates.
    static DWORD pixel_(IDirectDrawSurface* surface, int x, int y) {
        DDSURFACEDESC desc;
        desc.dwSize = k_ddsurfacedesc_size;
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        const auto* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
        DWORD value = desc.ddpfPixelFormat.dwRGBBitCount == 16
                          ? reinterpret_cast<const WORD*>(row)[x]
                          : reinterpret_cast<const DWORD*>(row)[x];
        surface->Unlock(nullptr);
        return value;
    }

    // Stores the value as it is, with no conversion: the caller passes it in the surface's format,
    // and a 16-bit surface keeps the low word. The ASSERT on Lock leaves this helper alone, so the
    // calling test goes on after a failure.
    static void set_pixel_(IDirectDrawSurface* surface, int x, int y, DWORD value) {
        DDSURFACEDESC desc;
        desc.dwSize = k_ddsurfacedesc_size;
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        auto* row = static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch;
        if (desc.ddpfPixelFormat.dwRGBBitCount == 16)
            reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(value);
        else
            reinterpret_cast<DWORD*>(row)[x] = value;
        surface->Unlock(nullptr);
    }

    IDirectDraw* m_dd = nullptr;
};

// Uses plain TEST because it needs no IDirectDraw: it looks the functions up by name, the way a
// program that loads the library at run time does.
TEST(DirectDrawModule, CreationFunctionsAreSymbolsOfDdrawDll) {
    HMODULE module = LoadLibraryA("ddraw.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "DirectDrawCreate"), nullptr);
    EXPECT_NE(GetProcAddress(module, "DirectDrawCreateEx"), nullptr);
    FreeLibrary(module);
}

// A 2 x 1 source stretched onto 4 x 2 turns each source pixel into a 2 x 2 block. The left one has
// the key colour, so columns 0 and 1 keep the grey already there, while columns 2 and 3 take
// 0x123456 in both rows.
TEST_F(DirectDrawLayer, StretchingBltSkipsTheSourceColourKey) {
    IDirectDrawSurface* source = make_surface_(2, 1);
    IDirectDrawSurface* dest = make_surface_(4, 2);
    set_pixel_(source, 0, 0, 0x00FF00FF);
    set_pixel_(source, 1, 0, 0x00123456);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            set_pixel_(dest, x, y, 0x00777777);
    // Low and high ends are equal, so the key range holds this one colour.
    DDCOLORKEY key{0x00FF00FF, 0x00FF00FF};
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    DDBLTFX fx;
    fx.dwSize = k_ddbltfx_size;
    ASSERT_EQ(dest->Blt(nullptr, source, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, &fx), DD_OK);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(pixel_(dest, 0, y), 0x00777777u);
        EXPECT_EQ(pixel_(dest, 1, y), 0x00777777u);
        EXPECT_EQ(pixel_(dest, 2, y), 0x00123456u);
        EXPECT_EQ(pixel_(dest, 3, y), 0x00123456u);
    }
    // Without the key flag the key colour is copied like any other.
    ASSERT_EQ(dest->Blt(nullptr, source, nullptr, DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(pixel_(dest, 0, 0), 0x00FF00FFu);
    // Between formats the channels are converted.
    IDirectDrawSurface* wide = make_surface_(4, 2, 16);
    ASSERT_EQ(wide->Blt(nullptr, source, nullptr, DDBLT_WAIT, &fx), DD_OK);
    // Red 0xFF becomes 0x1F in the top five bits (0xF800), green stays 0 and blue becomes 0x1F,
    // which together make 0xF81F.
    EXPECT_EQ(pixel_(wide, 0, 0), 0xF81Fu);
    wide->Release();
    source->Release();
    dest->Release();
}

// Rows long enough to be copied by the processor's string moves: an unstretched Blt from an odd
// column, one that repeats each source row (copied from the row above) and whole rows that lie
// end to end on both surfaces (copied as one block, from another surface and within one) give
// the source's pixels exactly, in 32 and 16 bits, and leave the pixels beside them as they were.
TEST_F(DirectDrawLayer, LongRowsOfABltAreCopiedExactly) {
    // Returns the surface's pixels row by row without the padding the pitch may add, so index y *
    // width + x works whatever the pitch. With scramble set it first overwrites every pixel byte
    // with a pattern fixed by row and byte offset; without it the surface is only read.
    auto pixels = [](IDirectDrawSurface* surface, bool scramble) {
        DDSURFACEDESC desc;
        desc.dwSize = k_ddsurfacedesc_size;
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        const DWORD bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
        std::vector<DWORD> all;
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            auto* row = static_cast<BYTE*>(desc.lpSurface) + y * desc.lPitch;
            for (DWORD i = 0; scramble && i < desc.dwWidth * bytes; ++i)
                row[i] = static_cast<BYTE>((y * 7919 + i * 104729 + (i >> 5)) >> 3);
            for (DWORD x = 0; x < desc.dwWidth; ++x)
                all.push_back(bytes == 2 ? reinterpret_cast<const WORD*>(row)[x]
                                         : reinterpret_cast<const DWORD*>(row)[x]);
        }
        surface->Unlock(nullptr);
        return all;
    };
    constexpr LONG k_width = 300;
    for (const DWORD bits : {32u, 16u}) {
        SCOPED_TRACE(bits);
        IDirectDrawSurface* source = make_surface_(k_width, 4, bits);
        IDirectDrawSurface* dest = make_surface_(k_width, 8, bits);
        const std::vector<DWORD> from = pixels(source, true);
        // Same pattern and same row width, so rows 0 to 3 of dest start out equal to the source. A
        // copy that never happened still shows, because every Blt below moves pixels to another
        // column or row.
        std::vector<DWORD> expected = pixels(dest, true);
        // Rows 0 to 3 from the source's columns 3 on at column 1; rows 4 to 7 from source rows 1
        // and 2, each twice.
        RECT plain_to{1, 0, 291, 4};
        // Right and bottom edges are exclusive: columns 3 to 292 go to 1 to 290, a width of 290.
        // Column 0 and columns 291 to 299 of dest must therefore keep their pattern.
        RECT plain_from{3, 0, 293, 4};
        RECT repeated_to{0, 4, 280, 8};
        RECT repeated_from{5, 1, 285, 3};
        for (LONG y = 0; y < 8; ++y) {
            const bool plain = y < 4;
            // Halving repeats the rows: y of 4 and 5 gives source row 1, y of 6 and 7 gives row 2.
            const LONG sy = plain ? y : 1 + (y - 4) / 2;
            const LONG first = plain ? 1 : 0;
            // Source column minus destination column: 3 - 1 for the plain copy, 5 - 0 for the
            // repeated one.
            const LONG shift = plain ? 2 : 5;
            for (LONG x = first; x < first + (plain ? 290 : 280); ++x)
                expected[static_cast<std::size_t>(y * k_width + x)] =
                    from[static_cast<std::size_t>(sy * k_width + x + shift)];
        }
        DDBLTFX fx;
        fx.dwSize = k_ddbltfx_size;
        ASSERT_EQ(dest->Blt(&plain_to, source, &plain_from, DDBLT_WAIT, &fx), DD_OK);
        ASSERT_EQ(dest->Blt(&repeated_to, source, &repeated_from, DDBLT_WAIT, &fx), DD_OK);
        EXPECT_EQ(pixels(dest, false), expected);
        // The source's four rows onto rows 3 to 6; then rows 0 to 5 one row down within dest.
        RECT whole_to{0, 3, k_width, 7};
        RECT whole_from{0, 0, k_width, 4};
        RECT down_to{0, 1, k_width, 7};
        RECT down_from{0, 0, k_width, 6};
        auto at = [](LONG x, LONG y) { return static_cast<std::size_t>(y * k_width + x); };
        // Builds on the result of the two earlier copies: rows 0 to 2 and row 7 stay as those left
        // them.
        for (LONG y = 3; y < 7; ++y)
            for (LONG x = 0; x < k_width; ++x)
                expected[at(x, y)] = from[at(x, y - 3)];
        ASSERT_EQ(dest->Blt(&whole_to, source, &whole_from, DDBLT_WAIT, &fx), DD_OK);
        EXPECT_EQ(pixels(dest, false), expected);
        // Goes from the bottom up so that each row takes its upper neighbour before that one is
        // replaced. From the top down, row 0 would be smeared over all six rows.
        for (LONG y = 6; y >= 1; --y)
            for (LONG x = 0; x < k_width; ++x)
                expected[at(x, y)] = expected[at(x, y - 1)];
        // Source and destination overlap in rows 1 to 5. The copy must act as if the source had
        // been read in full first, which a plain forward block copy does not promise.
        ASSERT_EQ(dest->Blt(&down_to, dest, &down_from, DDBLT_WAIT, &fx), DD_OK);
        EXPECT_EQ(pixels(dest, false), expected);
        source->Release();
        dest->Release();
    }
}
TEST_F(DirectDrawLayer, WindowedPrimaryPresentsTheClientAreaOfTheDesktop) {
    // Set before the primary is made, since the primary takes its format from the desktop, as the
    // checks on its description show.
    set_desktop_format(16);
    HWND window = create_plain_window(10, 20, 4, 2);
    IDirectDrawSurface* primary = platform_test::make_windowed_primary(m_dd, window);
    ASSERT_NE(primary, nullptr);
    DDSURFACEDESC desc;
    desc.dwSize = k_ddsurfacedesc_size;
    ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 1280u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x7E0u);

    IDirectDrawSurface* frame = make_surface_(4, 2, 16);
    set_pixel_(frame, 1, 1, 0xF800);
    // A windowed primary covers the whole desktop, so the rectangle is the client area in desktop
    // coordinates: 10 + 4 and 20 + 2 give the exclusive edges.
    RECT dest{10, 20, 14, 22};
    DDBLTFX fx;
    fx.dwSize = k_ddbltfx_size;
    ASSERT_EQ(primary->Blt(&dest, frame, nullptr, DDBLT_WAIT, &fx), DD_OK);
    const PresentedFrame& shown = presented_frame();
    ASSERT_EQ(shown.width, 4);
    ASSERT_EQ(shown.height, 2);
    EXPECT_EQ(shown.count, 1);
    // Row 1, column 1 of a frame 4 wide. Full 5-bit red, 0xF800, widens to 255, and alpha is set
    // to 255.
    EXPECT_EQ(shown.pixels[1 * 4 + 1], 0xFFFF0000u);
    EXPECT_EQ(shown.pixels[0], 0xFF000000u);
    frame->Release();
    primary->Release();
    destroy_plain_window(window);
}

// The headless backend noting where each frame shown in place lies and what it shows then.
class InPlaceBackend : public HeadlessBackend {
public:
    // Runs during the present, so rows[0] is copied here, while the memory still holds what is
    // being shown. The row pointer is kept just to compare addresses; the primary may change or be
    // released afterwards, so it must not be read through later.
    bool present_rows(const std::uint32_t* rows, std::ptrdiff_t stride, std::int32_t width,
                      std::int32_t height) override {
        m_rows = rows;
        m_stride = stride;
        m_width = width;
        m_height = height;
        m_first = rows[0];
        ++m_count;
        return true;
    }
    const std::uint32_t* m_rows = nullptr;
    // Counted in 32-bit pixels, not bytes, hence the comparison with lPitch / 4.
    std::ptrdiff_t m_stride = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint32_t m_first = 0;
    int m_count = 0;
};

// A 32-bit primary under the whole window is shown from its own memory: a Blt onto it copies its
// rows once. The frame stays the one presented while the primary changes without a present
// (through a lock), after it is released, and when another thread presented it.
TEST_F(DirectDrawLayer, A32BitPrimaryIsShownWhereItLiesAndItsFrameStaysAsPresented) {
    InPlaceBackend backend;
    // Installed before the first present, so that m_count covers them all. The object is local to
    // the test, so the previous backend goes back in at the end, before this one is destroyed.
    Backend* previous = use_backend(&backend);
    HWND window = create_plain_window(10, 20, 4, 2);
    IDirectDrawSurface* primary = platform_test::make_windowed_primary(m_dd, window);
    ASSERT_NE(primary, nullptr);
    IDirectDrawSurface* frame = make_surface_(4, 2);
    set_pixel_(frame, 0, 0, 0x00ABCDEF);
    set_pixel_(frame, 1, 1, 0x7F112233); // the top byte is no alpha
    RECT dest{10, 20, 14, 22};
    DDBLTFX fx;
    fx.dwSize = k_ddbltfx_size;
    ASSERT_EQ(primary->Blt(&dest, frame, nullptr, DDBLT_WAIT, &fx), DD_OK);

    DDSURFACEDESC desc;
    desc.dwSize = k_ddsurfacedesc_size;
    ASSERT_EQ(primary->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    primary->Unlock(nullptr);
    EXPECT_EQ(backend.m_count, 1);
    // The address of desktop pixel (10, 20), the client area's corner: 20 rows down in bytes, then
    // 10 pixels across. Equality proves that the backend was handed the primary's own memory and
    // no copy.
    EXPECT_EQ(backend.m_rows, reinterpret_cast<const std::uint32_t*>(
                                  static_cast<const BYTE*>(desc.lpSurface) + 20 * desc.lPitch) +
                                  10);
    EXPECT_EQ(backend.m_stride, desc.lPitch / 4);
    EXPECT_EQ(backend.m_width, 4);
    EXPECT_EQ(backend.m_height, 2);
    // In place, the backend sees the raw word with top byte 0, while presented_frame() gives the
    // same pixel as 0xFFABCDEF.
    EXPECT_EQ(backend.m_first, 0x00ABCDEFu);
    auto shown = [](int x, int y) {
        const PresentedFrame& f = presented_frame();
        return f.pixels.at(static_cast<std::size_t>(y * f.width + x));
    };

    // Written through a lock, not presented: the frame shown stays.
    set_pixel_(primary, 11, 21, 0x00445566);
    EXPECT_EQ(shown(1, 1), 0xFF112233u);
    EXPECT_EQ(shown(0, 0), 0xFFABCDEFu);
    EXPECT_EQ(presented_frame().count, 1);
    ASSERT_EQ(primary->Blt(&dest, frame, nullptr, DDBLT_WAIT, &fx), DD_OK);
    // Changes client pixel (0, 0) after the second present. It becomes visible with the next
    // present, the one made by the other thread.
    set_pixel_(primary, 10, 20, 0x00000001);

    // Another thread's present is kept for the main thread, which shows it as it was made.
    std::thread other([&] {
        // One pixel at client position (3, 1). The fill still presents the whole client area,
        // which is why the change at (0, 0) appears in the same frame.
        RECT one{13, 21, 14, 22};
        fx.dwFillColor = 0x00C0FFEE;
        EXPECT_EQ(primary->Blt(&one, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    });
    other.join();
    // The second Blt raised this to 2 and the thread's fill did not, so that present never reached
    // the backend in place.
    EXPECT_EQ(backend.m_count, 2);
    // Overwrites the filled pixel before the main thread first asks for the frame. The frame must
    // still show 0xC0FFEE, so its pixels were kept when the fill was made.
    set_pixel_(primary, 13, 21, 0x00000002);
    EXPECT_EQ(presented_frame().count, 3);
    EXPECT_EQ(shown(3, 1), 0xFFC0FFEEu);
    EXPECT_EQ(shown(0, 0), 0xFF000001u);

    // Presented in place again, then released: the frame outlives the primary's memory.
    ASSERT_EQ(primary->Blt(&dest, frame, nullptr, DDBLT_WAIT, &fx), DD_OK);
    // One behind the frame count of 4 checked below, the difference being the other thread's
    // present.
    EXPECT_EQ(backend.m_count, 3);
    primary->Release();
    EXPECT_EQ(presented_frame().count, 4);
    EXPECT_EQ(shown(0, 0), 0xFFABCDEFu);
    EXPECT_EQ(shown(1, 1), 0xFF112233u);
    frame->Release();
    destroy_plain_window(window);
    use_backend(previous);
}

TEST_F(DirectDrawLayer, FullScreenFlipSwapsTheBackBufferOntoTheScreen) {
    HWND window = create_plain_window(0, 0, 8, 8);
    // Changing the mode needs the exclusive level, so the same call is refused here and succeeds
    // after SetCooperativeLevel.
    EXPECT_EQ(m_dd->SetDisplayMode(8, 4, 32), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(m_dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(m_dd->SetDisplayMode(8, 4, 32), DD_OK);
    DDSURFACEDESC desc;
    desc.dwSize = k_ddsurfacedesc_size;
    // No width or height is given: a full-screen primary takes its size from the display mode, 8 x
    // 4, and not from the 8 x 8 window.
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(m_dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
    DDSCAPS caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface* back = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    set_pixel_(back, 7, 3, 0x0000FF00);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // The same interface pointer now shows what was drawn on the back buffer: the flip exchanges
    // the contents behind the surfaces, not the pointers the caller holds.
    EXPECT_EQ(pixel_(primary, 7, 3), 0x0000FF00u);
    EXPECT_EQ(presented_frame().width, 8);
    EXPECT_EQ(presented_frame().pixels[3 * 8 + 7], 0xFF00FF00u);
    back->Release();
    primary->Release();
    destroy_plain_window(window);
}

TEST_F(DirectDrawLayer, InjectedFailuresAndTheCallLog) {
    // An injected failure serves one call: the first CreateClipper fails and leaves the pointer
    // null, the second succeeds. The log lists both, so failed calls are recorded too.
    fail_ddraw_call("IDirectDraw::CreateClipper", DDERR_GENERIC);
    IDirectDrawClipper* clipper = nullptr;
    EXPECT_EQ(m_dd->CreateClipper(0, &clipper, nullptr), DDERR_GENERIC);
    EXPECT_EQ(clipper, nullptr);
    ASSERT_EQ(m_dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    clipper->Release();
    EXPECT_EQ(
        ddraw_call_names("IDirectDraw::"),
        (std::vector<std::string>{"IDirectDraw::CreateClipper", "IDirectDraw::CreateClipper"}));

    // Each pair is a result and a scan line, handed out in order, one per GetScanLine call.
    script_scan_lines({{DD_OK, 5}, {DDERR_VERTICALBLANKINPROGRESS, 0}});
    DWORD line = 0;
    EXPECT_EQ(m_dd->GetScanLine(&line), DD_OK);
    EXPECT_EQ(line, 5u);
    EXPECT_EQ(m_dd->GetScanLine(&line), DDERR_VERTICALBLANKINPROGRESS);
    // Changed after the IDirectDraw was created, so the frequency must be read from the desktop at
    // the time of the call.
    desktop().refresh_rate = 75;
    DWORD rate = 0;
    EXPECT_EQ(m_dd->GetMonitorFrequency(&rate), DD_OK);
    EXPECT_EQ(rate, 75u);
}

} // namespace

TEST_F(DirectDrawLayer, DeviceContextDrawsInsideItsClipAndWritesBackUntouchedPixelsExactly) {
    IDirectDrawSurface* surface = make_surface_(6, 4, 16);
    // Odd 565 values survive the trip through 32 bits and back.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            set_pixel_(surface, x, y, static_cast<DWORD>(0x0841 * (x + 1) + 0x1003 * y));
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    ASSERT_NE(dc, nullptr);
    HDC second = nullptr;
    EXPECT_EQ(surface->GetDC(&second), DDERR_DCALREADYCREATED);
    // Covers columns 2 and 3 of rows 1 and 2. SelectClipRgn works on a copy of the region, so
    // deleting it right afterwards leaves the clip in force.
    HRGN region = CreateRectRgn(2, 1, 4, 3);
    EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
    EXPECT_TRUE(DeleteObject(region));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // The rectangle spans the whole surface, and its outline runs along rows 0 and 3 and columns 0
    // and 5, all outside the clip. What gets through is the white interior, 0xFFFF in 5-6-5.
    EXPECT_TRUE(Rectangle(dc, 0, 0, 6, 4));
    // A handle that is not the surface's context is refused and leaves the real one out, so the
    // ReleaseDC that follows still succeeds.
    EXPECT_EQ(surface->ReleaseDC(reinterpret_cast<HDC>(surface)), DDERR_NODC);
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(pixel_(surface, x, y),
                      inside ? 0xFFFFu : static_cast<DWORD>(0x0841 * (x + 1) + 0x1003 * y))
                << x << "," << y;
        }
    // Released, a context can be had again; an injected failure gives none.
    fail_ddraw_call("IDirectDrawSurface::GetDC", DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->GetDC(&dc), DDERR_SURFACEBUSY);
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    surface->Release(); // with its context still out
}

// The wait ends where the simulated beam enters the blank below the desktop's last line, within
// one refresh period, and the scan line read there says so.
TEST_F(DirectDrawLayer, WaitForVerticalBlankWaitsForTheBeamToReachTheBlank) {
    const DWORD height = desktop().height;
    // Nanoseconds, added to wherever the previous wait ended, since the virtual clock is not set
    // back between passes. The later passes thus start 3 ms and 16.5 ms after the start of a
    // blank.
    for (const ULONGLONG offset : {0ull, 3'000'000ull, 16'500'000ull}) {
        SCOPED_TRACE(offset);
        headless::advance_virtual_time(offset);
        const ULONGLONG before = headless::virtual_time_ns();
        ASSERT_EQ(m_dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
        const ULONGLONG after = headless::virtual_time_ns();
        // One period in nanoseconds, rounded down; a rate of 60 would give 16,666,666.
        EXPECT_LE(after - before, 1'000'000'000ull / desktop().refresh_rate);
        // Visible lines run from 0 to height - 1, so line number height is the first one of the
        // blank.
        EXPECT_EQ(ddraw_detail::beam_line(after, height), height);
        // A time exactly at the start of a blank counts as its own next blank, so the wait ended
        // neither early nor late.
        EXPECT_EQ(ddraw_detail::next_blank_ns(after, height), after);
    }
    fail_ddraw_call("IDirectDraw::WaitForVerticalBlank", DDERR_GENERIC);
    const ULONGLONG before = headless::virtual_time_ns();
    EXPECT_EQ(m_dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DDERR_GENERIC);
    // A failed wait returns at once, without moving the virtual clock.
    EXPECT_EQ(headless::virtual_time_ns(), before);
}

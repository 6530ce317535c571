/*
 * Sets up the display for a window, either on DirectDraw surfaces or through the 3D renderer, and
 * presents finished frames. Initialization tears down the previous state, creates the primary
 * surface and then the others, derives the channel tables from the pixel masks, builds the screen
 * image and starts the renderer last. A redraw then copies or flips the surface behind that screen
 * image to the primary, adding the cursor on the way, or lets the renderer present. Setup, redraw,
 * cleanup and the image set share one lock, which the same thread must be able to take again,
 * since initialization calls other methods that lock. Images register themselves here without
 * being owned, and are detached when the display is destroyed.
 */
#include "framework/display/directdraw/DDInterface.h"

#include "framework/app/LumoAppBase.h"
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/directdraw/CursorDrawer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/services/system/directx_error.h"
#include "framework/services/text/format.h"
#include "platform/core/module.h"
#include "platform/sys/clock.h"
#include "platform/win32/window_geometry.h"

#include <atomic>
#include <cstring>

namespace Lumo {

// True when the primary surface's masks rise from blue through green to red. It is refreshed by
// create_surface and stays false until a primary exists.
bool g_screen_rgb_order = false;

namespace {

using namespace win;

// Atomic because add_image reads it without holding the display's lock; the release store in the
// setter pairs with the acquire load there.
std::atomic<testing::ImageMadeObserver> g_image_made_observer{nullptr};

// How long the tear-free blit waits for the beam, each of its two waits.
constexpr DWORD k_beam_wait_ms = 200;

// DirectDraw checks dwSize and reads only the fields that flags announce, so the zero width and
// height defaults have no effect without DDSD_WIDTH and DDSD_HEIGHT.
DDSURFACEDESC2 make_desc_(DWORD flags, DWORD caps, DWORD width = 0, DWORD height = 0) {
    DDSURFACEDESC2 desc;
    desc.dwSize = k_ddsurfacedesc2_size;
    desc.dwFlags = flags;
    desc.ddsCaps.dwCaps = caps;
    desc.dwWidth = width;
    desc.dwHeight = height;
    return desc;
}

DDBLTFX blt_fx_() {
    DDBLTFX fx;
    fx.dwSize = k_ddbltfx_size;
    return fx;
}

// Takes the pointer by reference and clears it, so releasing the same member twice does nothing
// the second time.
template <class T>
void release_(T*& pointer) {
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

// Finds a channel's lowest bit and its width: 0x07E0 gives shift 5 and 6 bits. A zero mask must
// return early, since the search for a set bit would never end within 32 positions.
void shift_and_bits_(std::uint32_t mask, std::uint32_t& shift, std::uint32_t& bits) {
    shift = 0;
    bits = 0;
    if (mask == 0)
        return;
    while (!(mask & (1u << shift)))
        ++shift;
    // The last offset at which the shifted mask is still nonzero marks the top bit. The second
    // bound keeps the shift count below 32, where shifting a 32-bit value is defined.
    for (std::uint32_t i = 0; i < 32 && shift + i < 32; ++i)
        if (mask >> (shift + i))
            bits = i + 1;
}

// Builds a lookup that clamps the sum of two channel values. With 5 bits the maximum is 31 and the
// table has 63 entries, for sums 0 to 62, so 20 + 20 reads entry 40 and gives 31. The caller owns
// the array and frees it with delete[].
std::int32_t* make_add_table_(std::uint32_t bits) {
    const std::int32_t max = static_cast<std::int32_t>((1u << bits) - 1);
    auto* table = new std::int32_t[2 * max + 1];
    for (std::int32_t i = 0; i <= 2 * max; ++i)
        table[i] = i < max ? i : max;
    return table;
}

// Maps an 8-bit channel value to its place in a pixel. Dividing by 255 makes 255 give the whole
// mask; for mask 0xF800, 128 gives 31868 (0x7C7C), cut to 0x7800. The product is 64-bit because a
// mask in the top byte would overflow 32 bits.
void make_convert_table_(std::uint32_t* table, std::uint32_t mask) {
    for (std::uint32_t v = 0; v < 256; ++v)
        table[v] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) * mask / 255) & mask;
}

} // namespace

// The renderer object is created whatever mode is used later, because cleanup calls it without a
// test. The two DirectDraw entry points are looked up at run time, and GetProcAddress gives null
// for a missing export, which initialization checks for.
DDInterface::DDInterface(LumoAppBase* app) : m_app(app) {
    m_d3d = new D3DInterface();
    if (g_ddraw_module) {
        m_direct_draw_create = reinterpret_cast<LPDIRECTDRAWCREATE>(
            reinterpret_cast<void (*)()>(GetProcAddress(g_ddraw_module, "DirectDrawCreate")));
        m_direct_draw_create_ex = reinterpret_cast<LPDIRECTDRAWCREATEEX>(
            reinterpret_cast<void (*)()>(GetProcAddress(g_ddraw_module, "DirectDrawCreateEx")));
    }
}

DDInterface::~DDInterface() {
    delete[] m_red_add_table;
    delete[] m_green_add_table;
    delete[] m_blue_add_table;
    m_red_add_table = m_green_add_table = m_blue_add_table = nullptr;
    // Must run while m_d3d still exists, because cleanup calls into it.
    cleanup();
    delete m_d3d;
    // The forwarding methods at the end test this pointer, so calls that arrive during the rest of
    // the teardown do nothing.
    m_d3d = nullptr;
    m_cursor_drawer.reset();
    CriticalSectionLock guard(m_lock);
    // Images that outlive the display must not call back into it.
    for (DDImage* image : m_images)
        image->m_display = nullptr;
    m_images.clear();
}

std::string DDInterface::result_name(std::int32_t result) {
    switch (result) {
    case RESULT_OK:
        return "RESULT_OK";
    case RESULT_FAIL:
        return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL:
        return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL:
        return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL:
        return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL:
        return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH:
        return "RESULT_INVALID_COLORDEPTH";
    default:
        return "RESULT_UNKNOWN";
    }
}

// Returns true on failure, the reverse of the usual sense, and records the context with the
// error's name. Any non-negative HRESULT counts as success and leaves the earlier error text in
// place.
bool DDInterface::check_result(HRESULT result, const char* context) {
    if (result >= 0)
        return false;
    m_error_text = format_string("%s: %s", context, directx_error_name(result).c_str());
    return true;
}

std::int32_t DDInterface::init(HWND window, bool windowed) {
    CriticalSectionLock guard(m_lock);
    return init_locked_(window, windowed);
}

// Expects m_lock to be held. m_initialized stays false until the last step, so redraw refuses to
// work after a failed attempt. An early return leaves whatever was already created in the members,
// to be released by the next cleanup.
std::int32_t DDInterface::init_locked_(HWND window, bool windowed) {
    m_initialized = false;
    cleanup();
    m_is_3d = m_app->m_want_3d;

    // Kept for later: a failure on the older path is reported only after the window and size
    // members have been filled in. In 3D mode no DirectDraw object is made and this stays DD_OK.
    HRESULT create_result = DD_OK;
    if (!m_is_3d) {
        if (m_direct_draw_create_ex) {
            void* created = nullptr;
            HRESULT hr = m_direct_draw_create_ex(nullptr, &created, IID_IDirectDraw7, nullptr);
            m_dd7 = static_cast<IDirectDraw7*>(created);
            if (check_result(hr, "DirectDrawCreateEx"))
                return RESULT_DD_CREATE_FAIL;
            // Two references to the same object are kept: m_dd7 creates surfaces, while m_dd
            // serves the cooperative level, display mode, clipper and timing calls.
            void* first = nullptr;
            hr = m_dd7->QueryInterface(IID_IDirectDraw, &first);
            m_dd = static_cast<IDirectDraw*>(first);
            if (check_result(hr, "QueryrInterface IID_IDirectDraw"))
                return RESULT_DD_CREATE_FAIL;
        } else if (m_direct_draw_create) {
            create_result = m_direct_draw_create(nullptr, &m_dd, nullptr);
        } else {
            create_result = DDERR_GENERIC;
        }
    }

    m_is_3d = m_app->m_want_3d;

    RECT client;
    GetClientRect(window, &client);
    m_hwnd = window;
    m_width = m_app->m_width;
    m_height = m_app->m_height;
    m_aspect.set(m_width, m_height);
    m_desktop_width = static_cast<std::uint32_t>(GetSystemMetrics(SM_CXSCREEN));
    m_desktop_height = static_cast<std::uint32_t>(GetSystemMetrics(SM_CYSCREEN));
    m_desktop_aspect.set(static_cast<std::int32_t>(m_desktop_width),
                         static_cast<std::int32_t>(m_desktop_height));

    // The display size starts equal to the drawing size; only the aspect correction makes them
    // differ.
    m_display_width = m_width;
    m_display_height = m_height;
    m_display_aspect = m_aspect;
    m_presentation_rect = Rect(0, 0, m_width, m_height);
    m_app->m_presentation_rect = RECT{0, 0, m_width, m_height};
    m_fullscreen_bits = static_cast<std::uint32_t>(m_app->m_fullscreen_bits);
    m_is_windowed = windowed;
    m_cursor_drawn = false;

    output_debug(L"Application requests %4lu x %4lu [%2d:%2d]\n",
                 static_cast<unsigned long>(m_width), static_cast<unsigned long>(m_height),
                 m_aspect.m_numerator, m_aspect.m_denominator);

    if (check_result(create_result, "DirectDrawCreate"))
        return RESULT_DD_CREATE_FAIL;

    if (windowed) {
        output_debug(L"Hack aspect is                   [%2d:%2d]\n", m_app->m_aspect_ratio.first,
                     m_app->m_aspect_ratio.second);
        // Comes before the surfaces are created because it may change m_width and m_height, which
        // size the draw surface.
        apply_hack_aspect_();
        output_debug(L"Window is            %4lu x %4lu [%2d:%2d]\n",
                     static_cast<unsigned long>(m_display_width),
                     static_cast<unsigned long>(m_display_height), m_display_aspect.m_numerator,
                     m_display_aspect.m_denominator);
        if (m_dd) {
            m_dd->SetCooperativeLevel(window, DDSCL_NORMAL);
            DDSURFACEDESC2 primary = make_desc_(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
            // The primary has to be the first surface. Its pointer goes straight into
            // m_primary_surface, so the check at the end of create_surface finds it set.
            HRESULT hr = create_surface(&primary, &m_primary_surface);
            // Tested ahead of the general check so that an unsupported colour depth gets its own
            // result code.
            if (hr == DDERR_INVALIDPIXELFORMAT)
                return RESULT_INVALID_COLORDEPTH;
            if (check_result(hr, "CreateSurface Windowed Primary"))
                return RESULT_SURFACE_FAIL;
            DDSURFACEDESC2 draw = make_desc_(
                DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY,
                static_cast<DWORD>(m_width), static_cast<DWORD>(m_height));
            if (check_result(create_surface(&draw, &m_draw_surface),
                             "CreateSurface Windowed DrawSurface"))
                return RESULT_SURFACE_FAIL;
            if (!create_clipper_("CreateClipper Windowed"))
                return RESULT_FAIL;
        }
    } else {
        output_debug(L"Desktop is           %4lu x %4lu [%2d:%2d]\n",
                     static_cast<unsigned long>(m_desktop_width),
                     static_cast<unsigned long>(m_desktop_height), m_desktop_aspect.m_numerator,
                     m_desktop_aspect.m_denominator);
        output_debug(L"Display is           %4lu x %4lu [%2d:%2d]\n",
                     static_cast<unsigned long>(m_display_width),
                     static_cast<unsigned long>(m_display_height), m_display_aspect.m_numerator,
                     m_display_aspect.m_denominator);
        if (m_dd) {
            // DirectDraw allows a full-screen flip chain only to a window with exclusive access,
            // so this precedes the mode change and the surfaces.
            if (check_result(m_dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
                             "SetCooperativeLevel FullScreen"))
                return RESULT_EXCLUSIVE_FAIL;
            if (check_result(m_dd->SetDisplayMode(static_cast<DWORD>(m_display_width),
                                                  static_cast<DWORD>(m_display_height),
                                                  m_fullscreen_bits),
                             "SetDisplayMode FullScreen"))
                return RESULT_DISPCHANGE_FAIL;
            DDSURFACEDESC2 primary =
                make_desc_(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                           DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
            // One back buffer makes a two-surface flip chain; the back surface is then fetched
            // from the primary, not created separately.
            primary.dwBackBufferCount = 1;
            if (check_result(create_surface(&primary, &m_primary_surface),
                             "CreateSurface FullScreen Primary"))
                return RESULT_SURFACE_FAIL;
            DDSCAPS back_caps;
            back_caps.dwCaps = DDSCAPS_BACKBUFFER;
            // The returned surface carries its own reference, which cleanup releases. With
            // m_back_surface set, set_video_memory does not create another.
            if (check_result(m_primary_surface->GetAttachedSurface(&back_caps, &m_back_surface),
                             "GetAttachedSurface"))
                return RESULT_SURFACE_FAIL;
        }
        if (m_aspect_corrected) {
            // Both pointers are null when there is no DirectDraw object, and clear_surface accepts
            // that.
            clear_surface(m_primary_surface);
            clear_surface(m_back_surface);
        }
        if (m_dd) {
            DDSURFACEDESC2 draw = make_desc_(
                DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY,
                static_cast<DWORD>(m_width), static_cast<DWORD>(m_height));
            if (check_result(create_surface(&draw, &m_draw_surface),
                             "CreateSurface FullScreen DrawSurface"))
                return RESULT_SURFACE_FAIL;
            if (!create_clipper_("CreateClipper FullScreen"))
                return RESULT_FAIL;
            // Without page flipping, frames are copied to the primary, so the surface GDI draws on
            // is made the visible one.
            if (!m_app->m_page_flip)
                m_dd->FlipToGDISurface();
        }
    }

    output_debug(L"Draw buffer is       %4lu x %4lu [%2d:%2d]\n",
                 static_cast<unsigned long>(m_width), static_cast<unsigned long>(m_height),
                 m_aspect.m_numerator, m_aspect.m_denominator);

    if (m_dd) {
        DWORD frequency = 0;
        // A failed query or a rate under 60 falls back to 60 and is flagged to the application as
        // unreliable.
        if (m_dd->GetMonitorFrequency(&frequency) < 0 || frequency < 60) {
            m_app->m_refresh_rate_unreliable = true;
            frequency = 60;
        }
        m_refresh_rate = frequency;
    }
    // Also covers 3D mode, where no monitor was queried. The rate ends up between 60 and 100,
    // which also keeps the division below away from zero.
    if (m_refresh_rate < 60) {
        m_app->m_refresh_rate_unreliable = true;
        m_refresh_rate = 60;
    } else if (m_refresh_rate > 100) {
        m_app->m_refresh_rate_unreliable = true;
        m_refresh_rate = 100;
    }
    // Whole milliseconds, rounded down: 60 gives 16, 75 gives 13 and 100 gives 10.
    m_millis_per_frame = 1000 / m_refresh_rate;

    // Two small system memory surfaces, each wrapped in an image, for the old and new cursor
    // areas. They are created after the primary, as create_surface requires.
    if (!m_is_3d) {
        DDSURFACEDESC2 area = make_desc_(
            DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY,
            static_cast<DWORD>(m_cursor_area_width), static_cast<DWORD>(m_cursor_area_height));
        if (check_result(create_surface(&area, &m_old_cursor_area), "CreateSurface OldCursorArea"))
            return RESULT_SURFACE_FAIL;
        if (check_result(create_surface(&area, &m_new_cursor_area), "CreateSurface NewCursorArea"))
            return RESULT_SURFACE_FAIL;
        m_old_cursor_area_image = new DDImage(this);
        m_old_cursor_area_image->set_surface(m_old_cursor_area);
        m_old_cursor_area_image->set_image_mode(false, false);
        m_new_cursor_area_image = new DDImage(this);
        m_new_cursor_area_image->set_surface(m_new_cursor_area);
        m_new_cursor_area_image->set_image_mode(false, false);
    }

    // The primary decides the pixel layout for software drawing. In 3D mode there is none, so
    // fixed masks with eight bits per channel are used.
    if (!m_is_3d && m_primary_surface) {
        DDSURFACEDESC desc;
        desc.dwSize = k_ddsurfacedesc_size;
        desc.dwFlags = DDSD_PIXELFORMAT;
        m_primary_surface->GetSurfaceDesc(&desc);
        const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
        if (bits != 16 && bits != 32)
            return RESULT_INVALID_COLORDEPTH;
        m_bit_count = bits;
        m_red_mask = desc.ddpfPixelFormat.dwRBitMask;
        m_green_mask = desc.ddpfPixelFormat.dwGBitMask;
        m_blue_mask = desc.ddpfPixelFormat.dwBBitMask;
    } else {
        m_bit_count = 0xFFFFFF;
        m_red_mask = 0xFF0000;
        m_green_mask = 0xFF00;
        m_blue_mask = 0xFF;
    }
    // Needs the three masks just set, and must precede the screen image and the renderer, which
    // are given this display.
    setup_pixel_format_();

    // Passes the current setting back in to build the screen image; the call may turn the setting
    // off if no video memory surface can be made.
    set_video_memory(m_video_memory);

    // The renderer starts last because it receives this object and can then find its size, masks
    // and screen image in place.
    if (m_is_3d && !m_d3d->init(this)) {
        m_error_text = "3D init error: " + m_d3d->m_error_text;
        return RESULT_RENDERER_FAIL;
    }

    ++m_init_count;
    m_initialized = true;
    return RESULT_OK;
}

// Widens the window when the application asks for a wider aspect than its drawing size has. For a
// 640 x 480 drawing at 4:3 and a requested 16:9, the display becomes 480 * 16 / 9 = 853 wide and
// keeps its height. Zero denominators return before the divisions.
void DDInterface::apply_hack_aspect_() {
    const std::int32_t hn = m_app->m_aspect_ratio.first;
    const std::int32_t hd = m_app->m_aspect_ratio.second;
    const std::int32_t rn = m_aspect.m_numerator;
    const std::int32_t rd = m_aspect.m_denominator;
    if (!m_app->m_hack_aspect || hd == 0 || rd == 0)
        return;
    // Both tests ask whether the drawing is narrower than requested, with different integer
    // rounding. For 4:3 against 16:9, 4 * 9 / 3 = 12 is below 16, so the correction goes on; equal
    // or narrower requests return here.
    if (!((rn * hd) / rd < hn || rn < (hn * rd) / hd))
        return;
    m_aspect_corrected = true;
    m_display_width = m_height * hn / hd;
    m_display_height = m_height;
    m_display_aspect.set(hn, hd);

    WINDOWINFO info;
    GetWindowInfo(m_hwnd, &info);
    RECT client;
    GetClientRect(m_hwnd, &client);
    POINT origin;
    ClientToScreen(m_hwnd, &origin);
    RECT place;
    // Moves the client area left and up by half of its growth so it stays centred: from 640 to 853
    // that is 106 pixels to the left.
    place.left = origin.x - (m_display_width - m_width) / 2;
    place.top = origin.y - (m_display_height - m_height) / 2;
    place.right = place.left + m_display_width;
    place.bottom = place.top + m_display_height;
    // Turns the client rectangle into the outer window rectangle, which is what MoveWindow takes.
    AdjustWindowRectEx(&place, info.dwStyle, FALSE, info.dwExStyle);
    const LONG width = place.right - place.left;
    const LONG height = place.bottom - place.top;
    // The size was taken beforehand, so holding the corner at zero moves the window without
    // shrinking it.
    MoveWindow(m_hwnd, place.left < 0 ? 0 : place.left, place.top < 0 ? 0 : place.top, width,
               height, FALSE);

    // Either the drawing itself grows to the display size, or it keeps its size and is centred:
    // 640 in 853 starts at x = 106, leaving a bar on each side.
    if (m_app->m_hack_aspect_resize) {
        m_width = m_display_width;
        m_height = m_display_height;
        m_aspect = m_display_aspect;
        m_presentation_rect = Rect(0, 0, m_display_width, m_display_height);
    } else {
        m_presentation_rect = Rect((m_display_width - m_width) / 2, 0, m_width, m_height);
    }
}

// Derives the shifts, bit counts and tables from the current masks. The add tables depend on each
// channel's width, so they are freed and built anew; a 6-bit green needs 127 entries, a 5-bit red
// 63. Code that copied the table pointers, as channels_of does, must not use them after this runs.
void DDInterface::setup_pixel_format_() {
    shift_and_bits_(m_red_mask, m_red_shift, m_red_bits);
    shift_and_bits_(m_green_mask, m_green_shift, m_green_bits);
    shift_and_bits_(m_blue_mask, m_blue_shift, m_blue_bits);
    delete[] m_red_add_table;
    delete[] m_green_add_table;
    delete[] m_blue_add_table;
    m_red_add_table = make_add_table_(m_red_bits);
    m_green_add_table = make_add_table_(m_green_bits);
    m_blue_add_table = make_add_table_(m_blue_bits);
    make_convert_table_(m_red_convert_table, m_red_mask);
    make_convert_table_(m_green_convert_table, m_green_mask);
    make_convert_table_(m_blue_convert_table, m_blue_mask);
}

// Attaches a clipper so that blits to the primary stay within the window's visible area. It needs
// both m_dd and the primary surface.
bool DDInterface::create_clipper_(const char* context) {
    IDirectDrawClipper* clipper = nullptr;
    if (check_result(m_dd->CreateClipper(0, &clipper, nullptr), context))
        return false;
    if (clipper->SetHWnd(0, m_hwnd) >= 0)
        m_primary_surface->SetClipper(clipper);
    // SetClipper took its own reference, so dropping this one leaves the clipper owned by the
    // primary surface.
    clipper->Release();
    return true;
}

// Creates a surface through the newer interface when there is one, else through the older, and
// hands back the older surface type in both cases. The new surface is kept only if a primary
// exists with 16 or 32 bits per pixel; otherwise it is released, *out becomes null and an error is
// returned.
HRESULT DDInterface::create_surface(DDSURFACEDESC2* desc, IDirectDrawSurface** out) {
    CriticalSectionLock guard(m_lock);
    HRESULT hr;
    if (m_dd7) {
        IDirectDrawSurface7* surface7 = nullptr;
        hr = m_dd7->CreateSurface(desc, &surface7, nullptr);
        if (hr < 0)
            return hr;
        void* first = nullptr;
        hr = surface7->QueryInterface(IID_IDirectDrawSurface, &first);
        // The queried interface holds its own reference, so the object survives this release.
        surface7->Release();
        *out = static_cast<IDirectDrawSurface*>(first);
        if (hr < 0)
            return hr;
    } else {
        if (!m_dd)
            return DDERR_INVALIDOBJECT;
        // The older call expects the older structure with its own size, so the fields are copied
        // one by one.
        DDSURFACEDESC old;
        old.dwSize = k_ddsurfacedesc_size;
        old.dwFlags = desc->dwFlags;
        old.dwHeight = desc->dwHeight;
        old.dwWidth = desc->dwWidth;
        old.lPitch = desc->lPitch;
        old.dwBackBufferCount = desc->dwBackBufferCount;
        old.dwRefreshRate = desc->dwRefreshRate;
        old.dwAlphaBitDepth = desc->dwAlphaBitDepth;
        old.dwReserved = desc->dwReserved;
        old.lpSurface = desc->lpSurface;
        old.ddpfPixelFormat = desc->ddpfPixelFormat;
        old.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
        hr = m_dd->CreateSurface(&old, out, nullptr);
        if (hr < 0)
            return hr;
    }
    if (!m_primary_surface) {
        release_(*out);
        return DDERR_INVALIDOBJECT;
    }
    DDSURFACEDESC primary;
    primary.dwSize = k_ddsurfacedesc_size;
    primary.dwFlags = DDSD_PIXELFORMAT;
    m_primary_surface->GetSurfaceDesc(&primary);
    const DDPIXELFORMAT& pf = primary.ddpfPixelFormat;
    // Holds for 565, where 0x001F < 0x07E0 < 0xF800; a layout with red in the low bits gives
    // false.
    g_screen_rgb_order = pf.dwBBitMask < pf.dwGBitMask && pf.dwGBitMask < pf.dwRBitMask;
    if (pf.dwRGBBitCount != 16 && pf.dwRGBBitCount != 32) {
        release_(*out);
        return DDERR_INVALIDPIXELFORMAT;
    }
    return hr;
}

// Fills a surface with zero bytes. A null surface or a failed lock leaves things as they are.
void DDInterface::clear_surface(IDirectDrawSurface* surface) {
    if (!surface)
        return;
    DDSURFACEDESC desc;
    desc.dwSize = k_ddsurfacedesc_size;
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) < 0)
        return;
    // Only the visible part of each row is written, 1280 bytes for 640 pixels at 16 bits, while
    // the step between rows is the pitch, which may be larger.
    const std::size_t row = desc.ddpfPixelFormat.dwRGBBitCount / 8 * desc.dwWidth;
    auto* bytes = static_cast<std::uint8_t*>(desc.lpSurface);
    for (DWORD y = 0; bytes && y < desc.dwHeight; ++y)
        std::memset(bytes + static_cast<std::size_t>(y) * desc.lPitch, 0, row);
    surface->Unlock(nullptr);
}

// Chooses the surface the screen image draws on and replaces that image. Pointers to the previous
// screen image are invalid afterwards, so it has to be fetched again.
void DDInterface::set_video_memory(bool video_memory) {
    CriticalSectionLock guard(m_lock);
    m_video_memory = video_memory;
    if (!m_is_3d) {
        // A full-screen flip chain has already supplied a back surface, so this serves the
        // windowed mode. If creation fails, drawing falls back to the system memory surface.
        if (!m_back_surface) {
            DDSURFACEDESC2 desc =
                make_desc_(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_VIDEOMEMORY,
                           static_cast<DWORD>(m_width), static_cast<DWORD>(m_height));
            if (create_surface(&desc, &m_back_surface) < 0) {
                m_back_surface = nullptr;
                m_video_memory = false;
            }
        }
        delete m_screen_image;
        m_screen_image = new DDImage(this);
        // redraw looks at the same flag to pick the surface it copies from, so the flag and this
        // choice must stay in step.
        m_screen_image->set_surface(m_video_memory ? m_back_surface : m_draw_surface);
        m_screen_image->m_no_lock = m_video_memory;
        m_screen_image->m_video_memory = m_video_memory;
        m_screen_image->set_image_mode(false, false);
    } else {
        delete m_screen_image;
        m_screen_image = new DDImage(this);
        m_screen_image->Create(m_width, m_height);
        m_screen_image->m_no_lock = true;
        m_screen_image->m_video_memory = true;
        m_screen_image->set_image_mode(false, false);
    }
}

// Presents the drawing, or only rect when one is given and no aspect correction is active. Returns
// false when nothing could be presented or the final call failed.
bool DDInterface::redraw(const Rect* rect) {
    CriticalSectionLock guard(m_lock);
    if (!m_initialized)
        return false;
    if (m_is_3d && m_d3d->has_device()) {
        // A recorded renderer error switches 3D mode off for good until the next initialization;
        // as that mode made no DirectDraw surfaces, later calls stop at the surface check below.
        if (!m_d3d->m_error_text.empty()) {
            m_is_3d = false;
            return false;
        }
        if (m_cursor_drawer) {
            Graphics g(m_screen_image);
            m_cursor_drawer->draw(&g, m_cursor_x, m_cursor_y);
        }
        return m_d3d->present();
    }
    if (!m_draw_surface || !m_primary_surface)
        return false;
    m_in_redraw = true;
    RECT source;
    RECT dest;
    // With aspect correction the drawing sits at an offset in the window, so a partial rectangle
    // would not have equal source and destination coordinates; the whole frame is sent.
    if (!rect || m_aspect_corrected) {
        source = RECT{0, 0, m_width, m_height};
        dest = RECT{m_presentation_rect.m_x, m_presentation_rect.m_y,
                    m_presentation_rect.m_x + m_presentation_rect.m_width,
                    m_presentation_rect.m_y + m_presentation_rect.m_height};
    } else {
        source = RECT{rect->m_x, rect->m_y, rect->m_x + rect->m_width, rect->m_y + rect->m_height};
        dest = source;
    }
    // The primary surface covers the desktop, so the destination is moved from window to screen
    // coordinates.
    POINT origin;
    ClientToScreen(m_hwnd, &origin);
    dest.left += origin.x;
    dest.right += origin.x;
    dest.top += origin.y;
    dest.bottom += origin.y;

    DDSURFACEDESC flush;
    flush.dwSize = k_ddsurfacedesc_size;
    // No pixel is read here: with DDLOCK_WAIT the lock is retried while a blit keeps the surface
    // busy, so the copy starts after pending work on it.
    if (m_draw_surface->Lock(nullptr, &flush, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) >= 0)
        m_draw_surface->Unlock(nullptr);

    DDBLTFX fx = blt_fx_();
    const bool vsync = m_app->m_wait_for_vsync && !m_app->m_vsync_suppressed;
    HRESULT hr;
    const char* context;
    if (m_is_windowed && !m_video_memory) {
        m_cursor_drawn_x = m_cursor_x;
        m_cursor_drawn_y = m_cursor_y;
        draw_cursor(m_draw_surface, false);
        if (vsync)
            hr = tear_free_blit_(source, dest);
        else
            hr = m_primary_surface->Blt(&dest, m_draw_surface, &source, DDBLT_WAIT, &fx);
        // The draw surface is also what the application keeps drawing on, so the cursor is taken
        // out again after the copy. The flag is then set back to true because the presented frame
        // still shows it.
        if (m_cursor_drawn) {
            erase_cursor(m_draw_surface, false);
            m_cursor_drawn = true;
        }
        context = "Redraw Windowed";
    } else if (m_is_windowed) {
        if (vsync)
            m_dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        m_cursor_drawn_x = m_cursor_x;
        m_cursor_drawn_y = m_cursor_y;
        draw_cursor(m_back_surface, false);
        hr = m_primary_surface->Blt(&dest, m_back_surface, &source, DDBLT_WAIT, &fx);
        context = "Redraw Windowed";
    } else if (!m_app->m_in_system_popup && m_app->m_page_flip) {
        // With a video memory screen image the frame is already in the back surface; otherwise it
        // is copied there first. The cursor goes on after that copy, which would overwrite it.
        if (!m_video_memory)
            m_back_surface->Blt(&dest, m_draw_surface, &source, DDBLT_WAIT, &fx);
        m_cursor_drawn_x = m_cursor_x;
        m_cursor_drawn_y = m_cursor_y;
        draw_cursor(m_back_surface, true);
        hr = m_primary_surface->Flip(nullptr, DDFLIP_WAIT);
        context = "Redraw FullScreen Flip";
    } else {
        hr = m_primary_surface->Blt(&dest, m_draw_surface, &source, DDBLT_WAIT, &fx);
        context = "Redraw FullScreen Blt";
    }
    m_in_redraw = false;
    return !check_result(hr, context);
}

HRESULT DDInterface::tear_free_blit_(RECT& source, RECT& dest) {
    DDBLTFX fx = blt_fx_();
    // After three failed waits in a row the beam is no longer polled and every frame uses the
    // vertical blank instead; a successful wait resets the count.
    bool failed = m_scan_line_fails >= 3;
    bool wait_failed = false;
    bool ready = false;
    DWORD scan_line = 0x7FFFFFFF;
    const LONG half = m_app->m_height / 2;
    const LONG split = dest.top + half;
    const LONG bottom = dest.top + m_height;
    if (!failed) {
        const LONG screen_height = GetSystemMetrics(SM_CYSCREEN);
        bool seen_above = false;
        const DWORD start = GetTickCount();
        for (;;) {
            const HRESULT hr = m_dd->GetScanLine(&scan_line);
            if (hr >= 0) {
                const LONG line = static_cast<LONG>(scan_line);
                // The beam must first be seen above the split, so that ready means a fresh
                // crossing and not a beam already far down the frame.
                if (split - line > 0 && line < screen_height) {
                    seen_above = true;
                } else if (seen_above) {
                    ready = true;
                    break;
                }
            } else if (hr == DDERR_VERTICALBLANKINPROGRESS) {
                // The beam went from above the split into the blank between two polls, so it has
                // passed the split as well.
                if (seen_above) {
                    ready = true;
                    break;
                }
            } else {
                wait_failed = true;
                break;
            }
            // The unsigned difference stays right when the tick counter wraps around.
            if (GetTickCount() - start >= k_beam_wait_ms) {
                wait_failed = true;
                break;
            }
        }
    }
    if (ready) {
        m_scan_line_fails = 0;
        RECT top_source{source.left, source.top, source.right, half};
        RECT top_dest{dest.left, dest.top, dest.right, split};
        m_primary_surface->Blt(&top_dest, m_draw_surface, &top_source, DDBLT_WAIT, &fx);
        // Wait for the beam to leave the frame, bounded as the first wait is.
        const DWORD remembered = scan_line;
        const DWORD start = GetTickCount();
        for (;;) {
            DWORD line = 0;
            // A line smaller than the remembered one means the beam has started again from the
            // top; otherwise it must have reached the frame's bottom edge. During the blank the
            // call fails and polling goes on.
            if (m_dd->GetScanLine(&line) >= 0 &&
                (line < remembered || bottom - static_cast<LONG>(line) <= 0))
                break;
            if (GetTickCount() - start >= k_beam_wait_ms)
                break;
        }
        RECT bottom_source{source.left, half, source.right, source.bottom};
        RECT bottom_dest{dest.left, split, dest.right, dest.bottom};
        return m_primary_surface->Blt(&bottom_dest, m_draw_surface, &bottom_source, DDBLT_WAIT,
                                      &fx);
    }
    // Not counted when polling was skipped, so the count stops at three.
    if (wait_failed)
        ++m_scan_line_fails;
    m_dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    return m_primary_surface->Blt(&dest, m_draw_surface, &source, DDBLT_WAIT, &fx);
}

// Releases everything initialization made and can be run repeatedly, as each pointer is cleared.
// Images are deleted before the surfaces they were given, and the primary goes after the other
// surfaces.
void DDInterface::cleanup() {
    CriticalSectionLock guard(m_lock);
    m_initialized = false;
    m_d3d->cleanup();
    delete m_old_cursor_area_image;
    m_old_cursor_area_image = nullptr;
    delete m_new_cursor_area_image;
    m_new_cursor_area_image = nullptr;
    release_(m_old_cursor_area);
    release_(m_new_cursor_area);
    delete m_screen_image;
    m_screen_image = nullptr;
    release_(m_draw_surface);
    release_(m_back_surface);
    release_(m_primary_surface);
    if (m_dd) {
        // Gives up exclusive access while the object still exists to take the call.
        m_dd->SetCooperativeLevel(m_hwnd, DDSCL_NORMAL);
        release_(m_dd);
    }
    release_(m_dd7);
}

// The observer runs before this call takes the lock and before the image joins the set. The set
// holds plain pointers and does not own the images.
void DDInterface::add_image(DDImage* image) {
    if (testing::ImageMadeObserver observer = g_image_made_observer.load(std::memory_order_acquire))
        observer(*image);
    CriticalSectionLock guard(m_lock);
    m_images.insert(image);
}

namespace testing {

// Passing null switches the observer off, since add_image tests the pointer before calling it.
void set_image_made_observer(ImageMadeObserver observer) {
    g_image_made_observer.store(observer, std::memory_order_release);
}

} // namespace testing

// An image has to be removed before its memory goes away, because the destructor writes to each
// image still in the set.
void DDInterface::remove_image(DDImage* image) {
    CriticalSectionLock guard(m_lock);
    m_images.erase(image);
}

void DDInterface::forget_image_texture(MemoryImage* image) {
    if (m_d3d)
        m_d3d->remove_image(image);
}

// Gives false when there is no renderer object, the same answer as a failed read.
bool DDInterface::read_back_image(MemoryImage* image) {
    return m_d3d && m_d3d->read_back_image(image);
}

void DDInterface::release_textures() {
    if (m_d3d)
        m_d3d->release_textures();
}

} // namespace Lumo

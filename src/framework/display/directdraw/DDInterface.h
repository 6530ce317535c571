// The framework's display: DirectDraw set up for the game window, windowed or full screen, the
// screen's pixel format and colour tables for the software drawing code, the screen image the
// game draws into and the present of each frame. In 3D the frame goes to the renderer instead.
// One per application, owned by it; the cursor thread comes in through the cursor operations.
#pragma once

#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/NativeDisplay.h"
#include "framework/services/values/CriticalSection.h"
#include "framework/services/values/Ratio.h"
#include "platform/ddraw/ddraw.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Lumo {

class BaseCursorDrawer;
class D3DInterface;
class DDImage;
class Image;
class LumoAppBase;
class MemoryImage;

// True when the primary's masks satisfy blue < green < red; set by every surface creation.
extern bool g_screen_rgb_order;

class DDInterface : public NativeDisplay {
public:
    enum Result : std::int32_t {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_RENDERER_FAIL = 7,
    };

    explicit DDInterface(LumoAppBase* app);
    ~DDInterface() override;
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;

    std::int32_t init(win::HWND window, bool windowed);
    // With no rectangle the whole draw buffer goes to the presentation rectangle.
    bool redraw(const Rect* rect = nullptr);
    void cleanup();
    void set_video_memory(bool video_memory);
    DDImage* get_screen_image() { return m_screen_image; }
    static std::string result_name(std::int32_t result);
    // True for a failure, whose text it stores.
    bool check_result(win::HRESULT result, const char* context);
    win::HRESULT create_surface(win::DDSURFACEDESC2* desc, win::IDirectDrawSurface** out);
    void clear_surface(win::IDirectDrawSurface* surface);
    void add_image(DDImage* image);
    void remove_image(DDImage* image);
    void forget_image_texture(MemoryImage* image);
    // The renderer fills the image's new bits from its textures; false when it cannot.
    bool read_back_image(MemoryImage* image);
    void release_textures();
    // The software cursor. A new drawer replaces the current one under the display lock; true
    // when it was not the current one.
    bool set_cursor_drawer(std::shared_ptr<BaseCursorDrawer> drawer);
    // A new image drawer (no image draws nothing); always true.
    bool set_cursor_image(Image* image);
    // The current drawer, for the application layer's tick to advance; empty when none.
    std::shared_ptr<BaseCursorDrawer> get_cursor_drawer();
    // From the cursor thread: during a present only stored (the present draws the cursor there),
    // otherwise the cursor moves on the primary at once.
    void set_cursor_pos(std::int32_t x, std::int32_t y);
    // The screen flag moves every rectangle on the destination by the client origin.
    // Saves the background under the drawn point and draws the cursor there.
    void draw_cursor(win::IDirectDrawSurface* surface, bool screen_coordinates);
    // Puts the saved background back.
    void erase_cursor(win::IDirectDrawSurface* surface, bool screen_coordinates);
    // Moves a drawn cursor to (x, y) without its vanishing and without a trace, also where the
    // old and new places overlap.
    void move_cursor(win::IDirectDrawSurface* surface, bool screen_coordinates, std::int32_t x,
                     std::int32_t y);

    LumoAppBase* m_app = nullptr;         // not owned
    D3DInterface* m_d3d = nullptr;        // owned
    bool m_is_3d = false;                 // presents through the renderer
    CriticalSection m_lock;               // the display lock
    std::atomic<bool> m_in_redraw{false}; // written by the main thread, read by the cursor thread
    win::IDirectDraw* m_dd = nullptr;     // every call but surface creation
    win::IDirectDraw7* m_dd7 = nullptr;   // surface creation, when DirectDrawCreateEx exists
    win::IDirectDrawSurface* m_primary_surface = nullptr;
    // Full screen: the attached back buffer; windowed: the optional video-memory frame.
    win::IDirectDrawSurface* m_back_surface = nullptr;
    win::IDirectDrawSurface* m_draw_surface = nullptr; // the system-memory frame drawn into
    std::int32_t m_width = 0;                          // the draw buffer
    std::int32_t m_height = 0;
    Ratio m_aspect;
    std::uint32_t m_desktop_width = 0;
    std::uint32_t m_desktop_height = 0;
    Ratio m_desktop_aspect;
    bool m_aspect_corrected = false;  // the hack aspect widened the display area
    std::int32_t m_display_width = 0; // the client area, or the full-screen mode
    std::int32_t m_display_height = 0;
    Ratio m_display_aspect;
    Rect m_presentation_rect; // where the draw buffer lands in the display area
    std::uint32_t m_fullscreen_bits = 0;
    std::uint32_t m_refresh_rate = 60;       // kept within 60..100
    std::uint32_t m_millis_per_frame = 16;   // 1000 / refresh rate
    std::int32_t m_scan_line_fails = 0;      // consecutive failed tear-free waits
    std::int32_t* m_red_add_table = nullptr; // 2 · max + 1 entries: saturating channel sums
    std::int32_t* m_green_add_table = nullptr;
    std::int32_t* m_blue_add_table = nullptr;
    std::uint32_t m_red_convert_table[256] = {}; // 8-bit value to masked screen value
    std::uint32_t m_green_convert_table[256] = {};
    std::uint32_t m_blue_convert_table[256] = {};
    bool m_initialized = false;
    win::HWND m_hwnd = nullptr;
    bool m_is_windowed = false;
    DDImage* m_screen_image = nullptr; // owned
    std::set<DDImage*> m_images;       // every live surface image
    bool m_video_memory = false;       // the frame is drawn in video memory
    std::int32_t m_init_count = 0;
    std::int32_t m_cursor_area_width = 64;
    std::int32_t m_cursor_area_height = 64;
    std::atomic<std::int32_t> m_cursor_x{0}; // asked for by the cursor thread
    std::atomic<std::int32_t> m_cursor_y{0};
    std::int32_t m_cursor_drawn_x = 0;
    std::int32_t m_cursor_drawn_y = 0;
    std::shared_ptr<BaseCursorDrawer> m_cursor_drawer;
    bool m_cursor_drawn = false; // the cursor is on the screen, its background saved
    win::IDirectDrawSurface* m_old_cursor_area = nullptr;
    win::IDirectDrawSurface* m_new_cursor_area = nullptr;
    DDImage* m_old_cursor_area_image = nullptr; // owned
    DDImage* m_new_cursor_area_image = nullptr; // owned
    std::string m_error_text;

private:
    std::int32_t init_locked_(win::HWND window, bool windowed);
    void apply_hack_aspect_();
    void setup_pixel_format_();
    bool create_clipper_(const char* context);
    win::HRESULT tear_free_blit_(win::RECT& source, win::RECT& dest);
    // A cursor area's visible part at a point: inside the area, and on the destination.
    struct CursorPlace {
        win::RECT source;
        win::RECT target;
    };
    CursorPlace cursor_place_(std::int32_t x, std::int32_t y, bool screen_coordinates) const;
    // The primary's whole rectangle; false without a primary.
    bool screen_rect_(win::RECT& screen) const;
    // Copies the destination's background into a save area, once more clipped to the screen
    // when the first copy fails.
    bool save_cursor_background_(win::IDirectDrawSurface* area, win::IDirectDrawSurface* surface,
                                 const CursorPlace& place, const win::RECT& screen);
    void draw_cursor_into_(DDImage* image, std::int32_t x, std::int32_t y);

    win::LPDIRECTDRAWCREATE m_direct_draw_create = nullptr;
    win::LPDIRECTDRAWCREATEEX m_direct_draw_create_ex = nullptr;
};

namespace testing {
// Told of every image given to a display, on the thread that made the image; null for none.
using ImageMadeObserver = void (*)(const DDImage& image);
void set_image_made_observer(ImageMadeObserver observer);
} // namespace testing

} // namespace Lumo
